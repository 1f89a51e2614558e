// The slot traffic: a car's speed, its rays, positions with lights, continuations and respawns.
#include "game/traffic/TrafficFixture.h"

namespace traffictest {
namespace {

using game::TrafficCarController;
using game::TrafficController;
using game::TrafficLightController;
using game::TrafficPositionController;

TEST(TrafficCarController, AcceleratesAndSlowsToACrawl) {
    struct Case {
        bool decelerate;
        float start;
        int steps;  // of 0.02 s
        float low, high;
    } cases[] = {
        {false, 0, 75, 1.49f, 1.51f},   // 1 per second
        {false, 0, 149, 2.97f, 2.99f},  // not yet at the limit after 2.98 s
        {false, 0, 400, 3.0f, 3.021f},  // stops within one step past the limit
        {true, 3, 100, 0.59f, 0.61f},   // 1.2 per second
        {true, 3, 105, 0.47f, 0.5f},    // at the crawl after about 2.1 s
        {true, 3, 1000, 0.47f, 0.5f},   // and crawls on, never stopping
        {true, 0.3f, 100, 0.3f, 0.3f},  // below the crawl it neither slows nor speeds up
    };
    for (const auto& c : cases) {
        TrafficWorld t;
        auto& car = t.SlotCar({0, 0, 0}, nullptr);
        SceneObject& far = t.world.CreateObject("Far");
        far.transform.localPosition = {0, 0, 5000};
        car.destination = &far;
        t.Steps(1);
        car.movementSpeed = c.start;
        car.decelerate = c.decelerate;
        t.Steps(c.steps);
        SCOPED_TRACE(testing::Message() << "decelerate " << c.decelerate << " from " << c.start
                                        << " for " << c.steps << " steps");
        EXPECT_GE(car.movementSpeed, c.low);
        EXPECT_LE(car.movementSpeed, c.high);
        // The car went the distance its speeds add up to, straight on.
        EXPECT_NEAR(car.GetTransform().Position().x, 0, 1e-4);
        EXPECT_GT(car.GetTransform().Position().z, 0);
    }
}

TEST(TrafficCarController, RaysOnTheTrafficLayerStopIt) {
    struct Case {
        float x;         // across the car's nose: 0 the centre ray, 0.7 a side ray
        float distance;  // ahead of the rays' origins
        int layer;
        bool stops;
    } cases[] = {
        {0, 1.9f, 10, true},     {0, 2.2f, 10, false},    {0.7f, 1.2f, 10, true},
        {0.7f, 1.5f, 10, false}, {-0.7f, 1.2f, 10, true}, {0, 1, 0, false},
    };
    for (const auto& c : cases) {
        TrafficWorld t;
        auto& car = t.SlotCar({0, 0, 0}, nullptr);
        SceneObject& far = t.world.CreateObject("Far");
        far.transform.localPosition = {0, 0, 5000};
        car.destination = &far;
        // A narrow post so that only the ray it stands before can see it.
        t.Box("Post", {c.x, 0.6f, 1.85f + c.distance + 0.05f}, {0.2f, 2, 0.1f}, c.layer);
        t.Steps(2);
        car.movementSpeed = 2;
        t.Steps(2);
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " distance " << c.distance << " layer " << c.layer);
        EXPECT_EQ(!car.canMove, c.stops);
        EXPECT_EQ(car.movementSpeed == 0, c.stops);
    }
}

// A straight chain of positions ten metres apart, the car at the first, one light on each
// position that asks for one.
struct Chain {
    TrafficWorld t;
    SceneObject& cars = t.world.CreateObject("Cars");
    SceneObject& positions = t.world.CreateObject("Positions");
    SceneObject& lights = t.world.CreateObject("Lights");
    TrafficController& controller =
        t.world.CreateObject("Traffic").AddComponent<TrafficController>();
    std::vector<TrafficPositionController*> p;
    TrafficCarController* car = nullptr;

    explicit Chain(int n) {
        controller.cars = &cars;
        controller.positions = &positions;
        controller.traficLights = &lights;
        for (int i = 1; i <= n; ++i)
            p.push_back(&t.Position(i, {0, 0, 10.0f * (i - 1)}, &positions));
        car = &t.SlotCar({0, 0, -3}, &cars);
        car->tc = &controller;
        car->destination = &p[0]->Object();
        car->maximumMovementSpeed = 6;
        car->coeficientAccelerare = 4;
    }
    TrafficLightController& Light(TrafficPositionController& at, bool pass) {
        SceneObject& o = t.world.CreateObject("Light", &lights);
        o.SetTag("trafficLight");
        auto& l = o.AddComponent<TrafficLightController>();
        l.green = &t.world.CreateObject("Green", &o);
        l.red = &t.world.CreateObject("Red", &o);
        l.tpc = &at;
        l.pass = pass;
        return l;
    }
    float Z() const { return car->Object().transform.Position().z; }
};

TEST(TrafficPositionController, ARedLightStopsTheArrivingCarOnItsCentre) {
    Chain c(3);
    auto& light = c.Light(*c.p[1], true);  // flipped red on its first frame
    c.controller.countingLimit = 1e9f;     // the test flips it
    c.t.Steps(1);
    EXPECT_FALSE(light.pass);
    EXPECT_TRUE(light.red->ActiveSelf());
    EXPECT_FALSE(light.green->ActiveSelf());
    EXPECT_TRUE(c.p[1]->decelerateCar);
    c.t.Steps(1500);
    EXPECT_NEAR(c.Z(), 10, 1e-3) << "stopped on the red position";
    EXPECT_EQ(c.car->destination.Get(), &c.p[1]->Object());
    EXPECT_TRUE(c.car->decelerate);
    EXPECT_TRUE(c.car->brakeLights[0]->ActiveSelf());
    EXPECT_EQ(c.p[1]->currentCar.Get(), c.car);
    light.SetTraficPositionStatus();  // green
    EXPECT_FALSE(c.car->decelerate);
    EXPECT_FALSE(c.car->brakeLights[0]->ActiveSelf());
    EXPECT_EQ(c.car->destination.Get(), &c.p[2]->Object());
    c.t.Steps(500);
    EXPECT_NEAR(c.Z(), 20, 1e-3) << "on to the next number, and it stops at the chain's end";
}

TEST(TrafficPositionController, RedOnAnOccupiedPositionStopsTheCarAtOnce) {
    Chain c(3);
    auto& light = c.Light(*c.p[1], false);  // starts green
    c.controller.countingLimit = 1e9f;
    c.t.Steps(1);
    EXPECT_TRUE(light.pass);
    // Run until the car is inside position 2's volume but short of its centre.
    int guard = 0;
    while ((c.p[1]->currentCar.Get() != c.car || c.Z() > 9.5f) && guard++ < 1000) c.t.Steps(1);
    ASSERT_EQ(c.p[1]->currentCar.Get(), c.car);
    float z = c.Z();
    light.SetTraficPositionStatus();  // red
    EXPECT_EQ(c.car->movementSpeed > 0, true);
    c.t.Steps(1);
    EXPECT_EQ(c.car->movementSpeed, 0);
    c.t.Steps(200);
    EXPECT_NEAR(c.Z(), z, 0.05f) << "held where it stood";
    light.SetTraficPositionStatus();  // green again
    c.t.Steps(400);
    EXPECT_NEAR(c.Z(), 20, 1e-3);
}

TEST(TrafficPositionController, ContinuationAndRespawnLoopTheChain) {
    struct Case {
        bool respawn;
        float zAfterArrival;  // where the car is a few steps after reaching the last position
    } cases[] = {{false, 20}, {true, 0}};
    for (const auto& k : cases) {
        Chain c(3);
        c.p[2]->positionToContinue = c.p[0];
        c.p[2]->isRespawn = k.respawn;
        c.t.Steps(1);
        int guard = 0;
        while (c.p[2]->currentCar.Get() != c.car && guard++ < 2000) c.t.Steps(1);
        ASSERT_LT(guard, 2000);
        SCOPED_TRACE(k.respawn ? "respawn" : "continuation");
        EXPECT_EQ(c.car->destination.Get(), &c.p[0]->Object());
        if (k.respawn) {
            EXPECT_NEAR(c.Z(), k.zAfterArrival, 1e-4) << "put on its destination at once";
        } else {
            EXPECT_GT(c.Z(), 15);
        }
        // Either way it keeps going round: position 2 sees it again.
        c.p[1]->currentCar.Reset();
        guard = 0;
        while (c.p[1]->currentCar.Get() != c.car && guard++ < 3000) c.t.Steps(1);
        EXPECT_LT(guard, 3000);
    }
}

TEST(TrafficPositionController, AMissingNextNumberLeavesTheDestination) {
    Chain c(2);
    c.t.Steps(800);
    EXPECT_EQ(c.car->destination.Get(), &c.p[1]->Object());
    EXPECT_NEAR(c.Z(), 10, 1e-3);
}

TEST(TrafficController, FlipsEveryLightTogetherOnGameTime) {
    Chain c(4);
    auto& a = c.Light(*c.p[2], true);   // red after its first frame
    auto& b = c.Light(*c.p[3], false);  // green after its first frame
    c.t.Steps(1);
    ASSERT_EQ(c.controller.availableTrafficLights.size(), 2u);
    ASSERT_EQ(c.controller.availablePositions.size(), 4u);
    ASSERT_EQ(c.controller.availableCars.size(), 1u);
    std::vector<double> flips;
    bool last = a.pass;
    for (int i = 0; i < 1000; ++i) {  // 20 s of steps
        c.t.Steps(1);
        EXPECT_NE(a.pass, b.pass);
        if (a.pass != last) flips.push_back(c.t.world.GetTime().time);
        last = a.pass;
    }
    ASSERT_EQ(flips.size(), 3u);
    EXPECT_NEAR(flips[0], 6.0, 0.05);
    EXPECT_NEAR(flips[1] - flips[0], 10 / 1.5, 0.05);
    EXPECT_NEAR(flips[2] - flips[1], 10 / 1.5, 0.05);
}

TEST(TrafficPositionController, ACarLeavingDoesNotFreeThePositionOfAnother) {
    TrafficWorld t;
    auto& p = t.Position(1, {0, 0, 0}, nullptr);
    auto& a = t.SlotCar({30, 0, 0}, nullptr);
    auto& b = t.SlotCar({-30, 0, 0}, nullptr);
    a.destination = &a.Object();  // standing still: the test moves them
    b.destination = &b.Object();
    t.Steps(1);
    auto place = [&](game::TrafficCarController& car, Vec3 at) {
        car.Object().transform.localPosition = at;
        t.Steps(1);
    };
    place(a, {0, 0, 0.5f});
    EXPECT_EQ(p.currentCar.Get(), &a);
    place(b, {0, 0, -0.5f});
    EXPECT_EQ(p.currentCar.Get(), &b);
    place(a, {30, 0, 0});
    EXPECT_EQ(p.currentCar.Get(), &b) << "the car still inside is the position's car";
    p.DecelerateCar(true, false);  // what a light turning red does
    EXPECT_FALSE(b.canMove);
    EXPECT_TRUE(b.decelerate);
    place(b, {-30, 0, 0});
    EXPECT_EQ(p.currentCar.Get(), nullptr);
}

}  // namespace
}  // namespace traffictest
