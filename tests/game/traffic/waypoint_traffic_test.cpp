// The wheel-driven traffic: the forward ray and its braking, waypoints routing and holding cars,
// lights and the junction timer.
#include <cmath>
#include <map>

#include "engine/core/Random.h"
#include "game/traffic/IntersektieSemafoareKontroller.h"
#include "game/traffic/SemforKontroller.h"
#include "game/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

using game::PathKarKontroller;
using game::SemaforEnum;
using game::SemforKontroller;
using game::TraffikKarKontroller;

// Positive angles above 180 come out negative, as 190 gives -170, while negative ones only lose
// whole turns: -370 gives -10, but -190 stays -190 and is not turned into 170.
TEST(TraffikKarKontroller, WrapAngleKeepsTheSignOfItsOperand) {
    struct Case {
        float in, out;
    } cases[] = {{0, 0},     {20, 20}, {180, 180}, {190, -170},  {340, -20}, {360, 0},
                 {540, 180}, {725, 5}, {-30, -30}, {-190, -190}, {-370, -10}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TraffikKarKontroller::WrapAngle(c.in), c.out) << c.in;
}

// The three pairs of throttle and brake that a car can be asked for: throttle 1 with no brake, no
// throttle with brake 0.5, and no throttle with brake 1.
enum class Inputs { Accelerate, Half, Full };

// Turns the car's two inputs back into one name. A pair that matches none of the three fails the
// expectations here and still returns Full, so the caller's comparison may fail as well.
Inputs Read(const TraffikKarKontroller& k) {
    if (k.input == 1 && k.inputBrake == 0) return Inputs::Accelerate;
    if (k.input == 0 && k.inputBrake == 0.5f) return Inputs::Half;
    EXPECT_EQ(k.input, 0);
    EXPECT_EQ(k.inputBrake, 1);
    return Inputs::Full;
}

// Each case puts the car into a known input, runs one step and reads the input again. Where
// `before` differs from `after`, the step must have changed it; a held car with Half on both sides
// shows that a ray that meets nothing leaves the input alone.
TEST(TraffikKarKontroller, RayLengthBySteeringAngleDecidesTheBraking) {
    struct Case {
        float steer;     // degrees, positive right
        float distance;  // from the ray's origin to the obstacle; 0: none
        int layer;
        bool held;  // a red waypoint holds the car
        Inputs before, after;
    } cases[] = {
        // Straight road: ray of 15, graded at 7 and 4.
        {0, 10, 10, false, Inputs::Full, Inputs::Accelerate},
        {0, 5, 10, false, Inputs::Accelerate, Inputs::Half},
        {0, 3, 10, false, Inputs::Accelerate, Inputs::Full},
        {0, 14.5f, 10, true, Inputs::Half, Inputs::Full},
        {0, 20, 10, true, Inputs::Half, Inputs::Half},
        {0, 20, 10, false, Inputs::Full, Inputs::Accelerate},
        // Right turn of 20: ray of 8; an obstacle at 7.5 is seen but too far to brake for.
        {20, 7.5f, 10, false, Inputs::Full, Inputs::Accelerate},
        {20, 7.5f, 10, true, Inputs::Half, Inputs::Full},
        {20, 9, 10, true, Inputs::Half, Inputs::Half},
        // Sharp right turn: ray of 4.
        {50, 3.5f, 10, false, Inputs::Accelerate, Inputs::Full},
        {50, 5, 10, true, Inputs::Half, Inputs::Half},
        // Left turns keep the straight-road length.
        {-50, 10, 10, true, Inputs::Half, Inputs::Full},
        {-50, 5, 10, false, Inputs::Accelerate, Inputs::Half},
        // Held with nothing ahead keeps the full brake; other layers count as nothing.
        {0, 0, 10, true, Inputs::Full, Inputs::Full},
        {0, 3, 0, false, Inputs::Full, Inputs::Accelerate},
        {0, 3, 0, true, Inputs::Full, Inputs::Full},
    };
    for (const auto& c : cases) {
        TrafficWorld t;
        auto& far = t.Waypoint("Far", {0, 0, 200});
        auto& car = t.WaypointCar({0, 0, 0}, far, false);
        // The box is 0.1 thick, so the extra 0.05 puts its near face exactly `distance` from the
        // ray's origin: for 3 the centre is at 5.55 and the face at 5.5, which is 2.5 + 3.
        if (c.distance > 0)
            t.Box("Obstacle", {0, 0.6f, 2.5f + c.distance + 0.05f}, {2, 2, 0.1f}, c.layer);
        t.Steps(1);  // first frame: the layer is looked up
        // The ray's length depends on the front right wheel's yaw, so turning that wheel by hand
        // picks the case without a real bend in the road.
        car.frontRight->transform.localRotation = engine::Euler(0, c.steer, 0);
        car.isSemaforInput = c.held;
        if (c.before == Inputs::Accelerate) car.Accelereaza();
        if (c.before == Inputs::Half) car.FraneazaJumate();
        if (c.before == Inputs::Full) car.Franeaza();
        t.Steps(1);
        SCOPED_TRACE(testing::Message() << "steer " << c.steer << " distance " << c.distance
                                        << " layer " << c.layer << " held " << c.held);
        // Confirms that the step worked with the angle set above, since the target straight ahead
        // would by itself call for no steering.
        EXPECT_NEAR(car.SteeringAngle(), c.steer, 1e-3);
        EXPECT_EQ(Read(car), c.after);
    }
}

// The car has no body here, so it stays where it was put and the angle can be worked out from
// fixed points. Two steps are needed: the wheel is aimed in one and the steering follows in the
// next.
TEST(TraffikKarKontroller, SteersAtTheAimPointsAndDrivesWithItsPower) {
    TrafficWorld t;
    auto& target = t.Waypoint("Target", {10, 0, 10});
    auto& car = t.WaypointCar({0, 0, 0}, target, false);
    t.Steps(2);
    // The right wheel faces its aim point; the next frame steers the wheels by that yaw.
    Vec3 aim = target.RPoint->transform.Position() - car.frontRight->transform.Position();
    // The right aim point is at (10.8, 12) in x and z and the wheel at (0.8, 1.3), so the yaw is
    // atan2(10, 10.7), about 43 degrees. Taking x first measures the angle from +Z, positive to
    // the right.
    float yaw = std::atan2(aim.x, aim.z) * 180 / 3.14159265f;
    EXPECT_NEAR(car.SteeringAngle(), yaw, 0.5);
    // The first two wheels are the front ones and take the yaw; the rear ones stay straight.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(car.allWheels[i]->steerAngle, i < 2 ? yaw : 0, 0.5) << "wheel " << i;
    // Full throttle of 1 times the fixture's engine power of 400.
    for (auto& w : car.motricWheels) EXPECT_EQ(w->motorTorque, 400);
}

// A kinematic car parked at z -50, clear of the waypoints the tests add, and heading for a
// waypoint at 300 that it never reaches. A test knows that a visit rerouted the car when its
// target is no longer `far`.
struct WaypointRig {
    TrafficWorld t;
    PathKarKontroller& far = t.Waypoint("Far", {0, 0, 300});
    TraffikKarKontroller* car = nullptr;

    WaypointRig() {
        car = &t.WaypointCar({0, 0, -50}, far, true);
        t.Steps(1);
    }
    // Puts the car into a waypoint and back out again, so each call is one entry.
    void Visit(PathKarKontroller& w) {
        // The car has no parent, so the waypoint's world position can be used as its local one.
        car->Object().transform.localPosition = w.GetTransform().Position();
        t.Steps(1);
        car->Object().transform.localPosition = {0, 0, -50};
        t.Steps(1);
    }
};

// The draw happens on entry, so 1500 visits give 1500 draws. About 500 are expected for each
// option; the tolerance of 0.05 allows 425 to 575, some four standard deviations.
TEST(PathKarKontroller, ChoosesAmongThreeSuccessorsEvenly) {
    WaypointRig rig;
    auto& fork = rig.t.Waypoint("Fork", {0, 0, 20});
    PathKarKontroller* options[] = {&rig.t.Waypoint("A", {-30, 0, 60}),
                                    &rig.t.Waypoint("B", {0, 0, 60}),
                                    &rig.t.Waypoint("C", {30, 0, 60})};
    for (auto* o : options) fork.listOfOptions.emplace_back(o);
    rig.t.world.GetRandom().Seed(7);
    std::map<PathKarKontroller*, int> chosen;
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
        rig.Visit(fork);
        ++chosen[rig.car->pathToGo.Get()];
    }
    // Had the first visit failed to route the car, `far` would be in the map as a fourth key.
    ASSERT_EQ(chosen.size(), 3u);
    for (auto* o : options) EXPECT_NEAR(chosen[o] / double(n), 1.0 / 3, 0.05) << o->Object().Name();
}

// A needless draw would shift the random sequence for everything else that uses the world's
// generator.
TEST(PathKarKontroller, OneOptionTakesItWithoutADraw) {
    WaypointRig rig;
    auto& w = rig.t.Waypoint("W", {0, 0, 20});
    auto& next = rig.t.Waypoint("Next", {0, 0, 60});
    w.listOfOptions.emplace_back(&next);
    // Seeded after the rig is built, so that only the visit could use up a value.
    rig.t.world.GetRandom().Seed(99);
    rig.Visit(w);
    EXPECT_EQ(rig.car->pathToGo.Get(), &next);
    // A fresh generator with the same seed gives its first value, which equals the world's next
    // one only if the visit drew none.
    engine::Random same(99);
    EXPECT_EQ(rig.t.world.GetRandom().Value(), same.Value());
}

// The factors multiply into the car's own power and are not reset between waypoints: 400 becomes
// 200 at the first and 100 at the second.
TEST(PathKarKontroller, SpeedFactorsCompoundIntoPowerAndBrakes) {
    WaypointRig rig;
    auto& a = rig.t.Waypoint("A", {0, 0, 20});
    auto& b = rig.t.Waypoint("B", {20, 0, 20});
    a.procentajViteza = 0.5f;
    b.procentajViteza = 0.5f;
    a.listOfOptions.emplace_back(&b);
    b.listOfOptions.emplace_back(&rig.far);
    rig.Visit(a);
    EXPECT_EQ(rig.car->pathToGo.Get(), &b);
    // Hold the car on the second one: it brakes with a quarter of its torque.
    b.semafor = SemaforEnum::rosu;
    // Placed by hand and not with Visit, because the car has to stay inside to be held.
    rig.car->Object().transform.localPosition = b.GetTransform().Position();
    rig.t.Steps(2);
    // Two steps inside still give 100 and not 50: the factor is applied on entry, not on every
    // step of contact.
    EXPECT_FLOAT_EQ(rig.car->enginePower, 100);
    EXPECT_TRUE(rig.car->isSemaforInput);
    for (auto& w : rig.car->allWheels) EXPECT_FLOAT_EQ(w->brakeTorque, 100);
    for (auto& w : rig.car->motricWheels) EXPECT_FLOAT_EQ(w->motorTorque, 0);
    // Green releases it while it is still inside.
    b.semafor = SemaforEnum::verde;
    rig.t.Steps(2);
    // The car neither left nor entered again, so its release comes from the waypoint's new state
    // alone, and its power is still 100.
    EXPECT_FALSE(rig.car->isSemaforInput);
    for (auto& w : rig.car->motricWheels) EXPECT_FLOAT_EQ(w->motorTorque, 100);
}

// Every row makes one visit to a waypoint with a single option, so the car either takes `next` or
// keeps `far`. The rows fix the order of the steps on entry: the flag is cleared or set first, and
// only then is it asked whether the car may be rerouted.
TEST(PathKarKontroller, ForcedDirectionKeepsItsRouteUntilCleared) {
    struct Case {
        bool carForced, modifier, invert, add;
        bool routed, forcedAfter;
    } cases[] = {
        {false, false, false, false, true, false},
        {true, false, false, false, false, true},  // an ordinary waypoint does not reroute
        {true, true, false, false, true, true},    // a modifier routes even forced cars
        {true, false, true, false, true, false},   // inverting clears the flag and routes
        {false, false, false, true, false, true},  // adding sets it before the choice
    };
    for (const auto& c : cases) {
        WaypointRig rig;
        auto& w = rig.t.Waypoint("W", {0, 0, 20});
        auto& next = rig.t.Waypoint("Next", {0, 0, 60});
        w.listOfOptions.emplace_back(&next);
        w.forceDirectionModifier = c.modifier;
        w.invertForceDirection = c.invert;
        w.addForceDirection = c.add;
        rig.car->forceDirection = c.carForced;
        rig.Visit(w);
        SCOPED_TRACE(testing::Message() << "forced " << c.carForced << " modifier " << c.modifier
                                        << " invert " << c.invert << " add " << c.add);
        EXPECT_EQ(rig.car->pathToGo.Get() == &next, c.routed);
        EXPECT_EQ(rig.car->forceDirection, c.forcedAfter);
    }
}

// The flag is set by the choice of the next waypoint, before the car gets there: the visits touch
// only the fork, never the modifier itself.
TEST(PathKarKontroller, DrawingAModifierWaypointForcesTheCar) {
    WaypointRig rig;
    auto& fork = rig.t.Waypoint("Fork", {0, 0, 20});
    auto& plain = rig.t.Waypoint("Plain", {-30, 0, 60});
    auto& modifier = rig.t.Waypoint("Modifier", {30, 0, 60});
    modifier.forceDirectionModifier = true;
    fork.listOfOptions = {&plain, &modifier};
    int forcedOnModifier = 0, visits = 0;
    while (visits < 40) {
        // Cleared before each visit, because the fork is an ordinary waypoint and would not
        // reroute a car that is still forced.
        rig.car->forceDirection = false;
        rig.Visit(fork);
        ++visits;
        // Checked both ways: drawing the plain waypoint must leave the flag clear.
        EXPECT_EQ(rig.car->forceDirection, rig.car->pathToGo.Get() == &modifier);
        forcedOnModifier += rig.car->forceDirection;
    }
    // Guards against a run in which the modifier was never drawn and the check above proved only
    // half of the rule.
    EXPECT_GT(forcedOnModifier, 0);
}

// With no options there is nowhere to send a car. The waypoint starts green and turns red on
// contact, and it stays red long after the car has gone.
TEST(PathKarKontroller, ADeadEndTurnsRedForGoodAtTheFirstContact) {
    WaypointRig rig;
    auto& end = rig.t.Waypoint("End", {0, 0, 20});
    EXPECT_EQ(end.semafor, SemaforEnum::verde);
    rig.Visit(end);
    EXPECT_EQ(end.semafor, SemaforEnum::rosu);
    rig.t.Steps(100);
    EXPECT_EQ(end.semafor, SemaforEnum::rosu);
}

// Lights with three real lamp objects, so tests can check what a player would see as well as the
// state. Lamps are active when created, until the light's state switches them.
struct LightRig {
    TrafficWorld t;
    SemforKontroller& Light(const std::string& name, SemaforEnum start,
                            PathKarKontroller* governed = nullptr) {
        SceneObject& o = t.world.CreateObject(name);
        o.SetTag("SemaforKontroller");
        auto& s = o.AddComponent<SemforKontroller>();
        s.rosu = &t.world.CreateObject("Red", &o);
        s.galben = &t.world.CreateObject("Yellow", &o);
        s.verde = &t.world.CreateObject("Green", &o);
        s.semafor = start;
        // A governed waypoint takes over the light's state, which is how a light holds cars.
        if (governed) s.carPaths.emplace_back(governed);
        return s;
    }
    // Lit lamps as letters in the order red, yellow, green with a dash for a dark one, so "-Y-" is
    // yellow alone.
    static std::string Lamps(const SemforKontroller& s) {
        return std::string(s.rosu->ActiveSelf() ? "R" : "-") +
               (s.galben->ActiveSelf() ? "Y" : "-") + (s.verde->ActiveSelf() ? "G" : "-");
    }
};

TEST(SemforKontroller, ChangesThroughYellowForPointEightSeconds) {
    struct Case {
        SemaforEnum start, end;
        const char *lampsBefore, *lampsAfter;
    } cases[] = {{SemaforEnum::verde, SemaforEnum::rosu, "--G", "R--"},
                 {SemaforEnum::rosu, SemaforEnum::verde, "R--", "--G"}};
    for (const auto& c : cases) {
        LightRig rig;
        auto& w = rig.t.Waypoint("W", {0, 0, 0});
        auto& light = rig.Light("Light", c.start, &w);
        // Lets the starting state reach the lamps and the waypoint before it is checked.
        rig.t.world.RunFrames(2);
        EXPECT_EQ(LightRig::Lamps(light), c.lampsBefore);
        EXPECT_EQ(w.semafor, c.start);
        light.SetSemaforState();
        rig.t.world.RunFrames(1);
        EXPECT_EQ(LightRig::Lamps(light), "-Y-");
        EXPECT_EQ(w.semafor, SemaforEnum::galben);
        rig.t.world.RunFrames(46);  // 0.78 s after the change
        EXPECT_EQ(light.semafor, SemaforEnum::galben);
        // At 60 frames a second this makes 51 frames, 0.85 s since the change, just past the 0.8 s
        // of yellow.
        rig.t.world.RunFrames(4);
        EXPECT_EQ(light.semafor, c.end);
        // The state has changed already; one more frame lets the lamps and the waypoint follow it.
        rig.t.world.RunFrames(1);
        EXPECT_EQ(LightRig::Lamps(light), c.lampsAfter);
        EXPECT_EQ(w.semafor, c.end);
    }
}

TEST(SemforKontroller, AnUnsetOrYellowLightIgnoresAChange) {
    LightRig rig;
    auto& unset = rig.Light("Unset", static_cast<SemaforEnum>(0));
    auto& yellow = rig.Light("Yellow", SemaforEnum::galben);
    // Red and green lit without yellow is a pattern that no state shows, so finding it again at
    // the end proves that the lamps were not touched.
    unset.galben->SetActive(false);
    rig.t.world.RunFrames(1);
    unset.SetSemaforState();
    yellow.SetSemaforState();
    // Two seconds, well beyond the yellow phase, so a change wrongly begun would have ended and
    // shown.
    rig.t.world.RunFrames(120);
    EXPECT_EQ(static_cast<int>(unset.semafor), 0);
    EXPECT_EQ(LightRig::Lamps(unset), "R-G");  // lamps left as the scene made them
    EXPECT_EQ(yellow.semafor, SemaforEnum::galben);
}

TEST(IntersektieSemafoareKontroller, FlipsAllLightsTogetherByFrameCount) {
    // The timer counts frames: a slower frame rate changes nothing about when it fires.
    for (double frameTime : {1.0 / 60, 1.0 / 20}) {
        // A new world for each frame rate, so that no light or timer carries over.
        LightRig rig;
        auto& green = rig.Light("A", SemaforEnum::verde);
        auto& red = rig.Light("B", SemaforEnum::rosu);
        auto& timer =
            rig.t.world.CreateObject("Timer").AddComponent<game::IntersektieSemafoareKontroller>();
        timer.timeLeft = 0.1f;  // fifty frames
        // One frame short of the fifty, so nothing may have changed yet. The two frames that
        // follow leave room for rounding in the countdown.
        rig.t.world.RunFrames(49, frameTime);
        EXPECT_EQ(green.semafor, SemaforEnum::verde);
        EXPECT_EQ(red.semafor, SemaforEnum::rosu);
        rig.t.world.RunFrames(2, frameTime);
        EXPECT_EQ(green.semafor, SemaforEnum::galben);
        EXPECT_EQ(red.semafor, SemaforEnum::galben);
        // The timer may have counted one frame since its reset, hence a tolerance just over one
        // frame's 0.002.
        EXPECT_NEAR(timer.timeLeft, 5, 0.0021) << "reset to the default";
        int frames = 0;
        // The limit ends the loop if yellow never does; yellow should take about 48 frames at 60 a
        // second and 16 at 20.
        while (green.semafor == SemaforEnum::galben && frames < 200) {
            rig.t.world.RunFrames(1, frameTime);
            ++frames;
            // Both lights must leave yellow in the same frame.
            EXPECT_EQ(red.semafor == SemaforEnum::galben, green.semafor == SemaforEnum::galben);
        }
        EXPECT_EQ(green.semafor, SemaforEnum::rosu);
        EXPECT_EQ(red.semafor, SemaforEnum::verde);
        // Unlike the timer, yellow runs on game time: 0.8 s at either rate. The count can be off
        // by one frame, since the change may have come in either of the two frames run before it.
        EXPECT_NEAR(frames * frameTime, 0.8, frameTime + 1e-6);
    }
}

}  // namespace
}  // namespace traffictest
