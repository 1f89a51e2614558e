// Rigid bodies, colliders, trigger reports and ray casts of the physics world.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Counts the trigger reports its object hears, by the other collider's object name.
class TriggerLog : public Behaviour {
public:
    // Holds enters and leaves in the order they came. Stays are only counted, so a test can
    // compare the whole list however many steps the overlap lasted.
    std::vector<std::string> events;
    int enters = 0, stays = 0, leaves = 0;
    void TriggerEnter(Collider& c) override {
        ++enters;
        events.push_back("enter " + c.Object().Name());
    }
    void TriggerStay(Collider&) override { ++stays; }
    void TriggerLeave(Collider& c) override {
        ++leaves;
        events.push_back("leave " + c.Object().Name());
    }
};

struct PhysicsTest : ::testing::Test {
    World world;
    // Bound to the world above, so it must stay declared after it: members are initialised in the
    // order of declaration.
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    // The box is 1 m thick, so its centre lies half a metre below the surface asked for: top 0
    // puts it at -0.5.
    SceneObject& Ground(float top = 0) {
        SceneObject& g = world.CreateObject("Ground");
        g.transform.localPosition = {0, top - 0.5f, 0};
        g.AddComponent<BoxCollider>().size = {200, 1, 200};
        return g;
    }
    // Keeps the default box, a unit cube, so a crate at rest on ground at 0 has its centre at 0.5.
    SceneObject& Crate(Vec3 at, float mass = 10) {
        SceneObject& o = world.CreateObject("Crate");
        o.transform.localPosition = at;
        o.AddComponent<BoxCollider>();
        o.AddComponent<RigidBody>().mass = mass;
        return o;
    }
    // Each frame lasts exactly one fixed step, so n frames are n physics steps and tests can work
    // out times and distances from the count.
    void Steps(int n) { world.RunFrames(n, world.GetTime().fixedDeltaTime); }
    // Throws instead of following a null pointer, so a missing body shows up as a failed test with
    // the object's name.
    static RigidBody& Body(const SceneObject& o) {
        RigidBody* b = o.GetComponent<RigidBody>();
        if (!b) throw std::logic_error(o.Name() + " has no rigid body");
        return *b;
    }
};

TEST_F(PhysicsTest, BoxFallsAndRestsOnGround) {
    Ground();
    SceneObject& crate = Crate({0, 3, 0});
    // 150 steps of 0.02 s are three seconds, enough to drop 2.5 m and come to rest.
    Steps(150);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(Body(crate).Velocity()), 0.05f);
}

TEST_F(PhysicsTest, MovedTransformTeleportsBody) {
    Ground();
    SceneObject& crate = Crate({0, 0.5f, 0});
    Steps(10);
    // The transform is written between two steps. The next step must move the body there, not put
    // the transform back to where the body was.
    crate.transform.SetPosition({5, 0.5f, 5});
    Steps(1);
    EXPECT_NEAR(crate.transform.Position().x, 5, 1e-3f);
    EXPECT_NEAR(crate.transform.Position().z, 5, 1e-3f);
    // The ground is still under it after the jump.
    Steps(20);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ForcesAndImpulsesChangeVelocityByMass) {
    // Without gravity the push is the only thing that changes the velocity.
    physics.SetGravity({0, 0, 0});
    // The modes differ in whether mass and step time count. Impulse divides by mass: 20 / 10 = 2.
    // Acceleration multiplies by the step alone: 100 * 0.02 = 2, whatever the 7 kg. Force uses
    // both, and VelocityChange neither.
    struct Case {
        ForceMode mode;
        Vec3 push;
        float mass;
        Vec3 expected;  // velocity after one step
    } cases[] = {
        {ForceMode::Impulse, {20, 0, 0}, 10, {2, 0, 0}},
        {ForceMode::Force, {0, 0, 500}, 10, {0, 0, 1}},  // 500 N for 0.02 s on 10 kg
        {ForceMode::VelocityChange, {0, 3, 0}, 50, {0, 3, 0}},
        {ForceMode::Acceleration, {100, 0, 0}, 7, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& o = Crate({0, 0, 0}, c.mass);
        Body(o).angularDrag = 0;
        Steps(1);
        Body(o).AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_TRUE(ApproxEqual(Body(o).Velocity(), c.expected, 1e-3f)) << "mode " << int(c.mode);
        // The next crate starts at the same place, so this one has to be gone before it appears.
        world.Destroy(o);
        Steps(1);
    }
}

TEST_F(PhysicsTest, ForceOffCentreSpinsTheBody) {
    physics.SetGravity({0, 0, 0});
    SceneObject& o = Crate({0, 0, 0});
    RigidBody& body = Body(o);
    Steps(1);
    // The turning effect is offset cross force: (1, 0, 0) x (0, 0, 10) = (0, -10, 0), which is
    // where the negative yaw comes from.
    body.AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    // A push forward on the right side turns the nose left: negative yaw about +Y.
    EXPECT_LT(body.AngularVelocity().y, -0.1f);
}

TEST_F(PhysicsTest, TorqueModesTurnTheBody) {
    physics.SetGravity({0, 0, 0});
    SceneObject& o = Crate({0, 0, 0}, 10);
    RigidBody& body = Body(o);
    body.angularDrag = 0;
    Steps(1);
    body.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().y, 2, 1e-3f) << "a velocity change whatever the inertia";
    // Takes the first turn back, so the impulse below starts from a body that is not spinning and
    // its effect can be read alone.
    body.AddTorque({0, -2, 0}, ForceMode::VelocityChange);
    Steps(1);
    // A unit cube of 10 kg has inertia 10/6 about each axis, a little more with the collision
    // margin Bullet pads it by: 1 N·m·s gives a little under 0.6 rad/s.
    body.AddTorque({1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().x, 0.56f, 0.05f);
    EXPECT_NEAR(body.AngularVelocity().y, 0, 1e-3f);
}

TEST_F(PhysicsTest, AMeshOnAMovingBodyIsReportedOnce) {
    SceneObject& o = Crate({0, 5, 0});
    o.AddComponent<MeshCollider>().builtInMesh = "ramp";
    // Several steps give the message the chance to repeat, and the count below must still be one.
    Steps(3);
    int lines = 0;
    for (const std::string& l : world.GetLog().Lines())
        lines += l.find("MeshCollider on Crate") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

// The cubes start with a 1 m gap between their faces. The pusher covers 60 * 0.05 = 3 m, so it
// touches the crate after about 20 moves and has 2 m left to shove it. The crate need only have
// moved half a metre, which leaves room for contact effects.
TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    Ground();
    SceneObject& pusher = Crate({0, 0.5f, 0}, 100);
    Body(pusher).isKinematic = true;
    SceneObject& crate = Crate({2, 0.5f, 0});
    Steps(5);
    const float startX = crate.transform.Position().x;
    for (int i = 0; i < 60; ++i) {
        // The kinematic body is driven by its transform alone, one small move before each step.
        pusher.transform.Translate({0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform.Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher.transform.Position().y, 0.5f, 1e-4f);  // no gravity on it
    EXPECT_GT(crate.transform.Position().x, startX + 0.5f);
}

TEST_F(PhysicsTest, CentreOfMassSetsWhereTheBodyTips) {
    // A tall box standing on a narrow base: with the mass low it stays up, high and
    // off to one side it falls over.
    struct Case {
        // Relative to the middle of the post, which is 2 m tall and 0.5 m wide. At -0.9 the mass
        // is 0.1 m above the base. At 0.4 sideways it is beyond the half width of 0.25, so nothing
        // under it can hold the post up.
        Vec3 com;
        bool falls;
    } cases[] = {{{0, -0.9f, 0}, false}, {{0.4f, 0.9f, 0}, true}};
    for (const Case& c : cases) {
        // A new world for each case, so the first post cannot get in the way of the second.
        World w;
        PhysicsWorld::Of(w);
        SceneObject& g = w.CreateObject("Ground");
        g.transform.localPosition = {0, -0.5f, 0};
        g.AddComponent<BoxCollider>().size = {50, 1, 50};
        SceneObject& post = w.CreateObject("Post");
        post.transform.localPosition = {0, 1.0f, 0};
        // A start 3 degrees off upright gives the low post something to recover from.
        post.transform.localRotation = Euler(0, 0, 3);
        post.AddComponent<BoxCollider>().size = {0.5f, 2, 0.5f};
        RigidBody& b = post.AddComponent<RigidBody>();
        b.mass = 20;
        b.centerOfMass = c.com;
        w.RunFrames(150, 0.02);
        // The angle between the post's own up and the world's, in degrees, so the direction of the
        // fall does not matter.
        const float tilt = Angle(post.transform.Up(), axis::Up);
        if (c.falls) {
            EXPECT_GT(tilt, 45) << c.com.x;
        } else {
            EXPECT_LT(tilt, 10) << c.com.x;
        }
    }
}

TEST_F(PhysicsTest, BodiesSwitchBetweenKinematicAndSimulated) {
    Ground();
    SceneObject& crate = Crate({0, 5, 0});
    Steps(10);
    Body(crate).isKinematic = true;
    Steps(1);
    // Read one step after the switch, when the body is already kinematic. The height is wherever
    // ten steps of falling had brought it.
    const float held = crate.transform.Position().y;
    Steps(30);
    EXPECT_NEAR(crate.transform.Position().y, held, 1e-4f) << "kinematic: gravity lets go";
    Body(crate).isKinematic = false;
    Steps(100);
    EXPECT_NEAR(crate.transform.Position().y, 0.5f, 0.03f) << "simulated again: falls";
}

TEST_F(PhysicsTest, ChangedShapesAreBuiltAgain) {
    SceneObject& wall = world.CreateObject("Wall");
    BoxCollider& box = wall.AddComponent<BoxCollider>();
    RaycastHit hit;
    // The near face of the unit cube is at z -0.5. No step has run yet: a ray finds a new static
    // collider at once.
    ASSERT_TRUE(physics.Raycast({0, 0, -10}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    box.size = {1, 1, 4};
    // Writing the size is followed by this call, which makes the new shape count. The box is now 4
    // m deep, so its near face moves to -2.
    box.ShapeChanged();
    ASSERT_TRUE(physics.Raycast({0, 0, -10}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.point.z, -2.0f, 1e-4f);
    box.isTrigger = true;
    box.ShapeChanged();
    // The box is a trigger by now, and with this setting off the ray passes through it.
    physics.queriesHitTriggers = false;
    EXPECT_FALSE(physics.Raycast({0, 0, -10}, {0, 0, 1}, hit, 20));

    // On a body too: the compound is built again.
    physics.SetGravity({0, 0, 0});
    SceneObject& crate = Crate({5, 0, 0});
    Steps(1);
    BoxCollider& shell = *crate.GetComponent<BoxCollider>();
    shell.size = {3, 3, 3};
    // For a collider on a body the rebuild also shows without another step: half of 3 m puts the
    // top at 1.5.
    shell.ShapeChanged();
    ASSERT_TRUE(physics.Raycast({5, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);

    // A collider on a child, moved against its body, moves with it at the next step.
    SceneObject& arm = world.CreateObject("Arm", &crate);
    arm.AddComponent<BoxCollider>();
    // The crate's box now reaches z 1.5 and the arm covers 2.5 to 3.5, so a ray at z 3 can meet
    // only the arm.
    arm.transform.localPosition = {0, 0, 3};
    Steps(1);
    ASSERT_TRUE(physics.Raycast({5, 10, 3}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->Object().Name(), "Arm");
    // No ShapeChanged here: a step is enough to pick up a moved child. The arm then covers 5.5 to
    // 6.5 and the ray at z 3 finds nothing.
    arm.transform.localPosition = {0, 0, 6};
    Steps(1);
    EXPECT_FALSE(physics.Raycast({5, 10, 3}, {0, -1, 0}, hit, 20));
    ASSERT_TRUE(physics.Raycast({5, 10, 6}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->Object().Name(), "Arm");
}

// ---- Triggers

struct TriggerTest : PhysicsTest {
    // Set by Build and null until then. The world owns the objects and their logs, so a pointer is
    // of no use once its object has been destroyed.
    SceneObject* zone = nullptr;
    TriggerLog* zoneLog = nullptr;
    SceneObject* mover = nullptr;
    TriggerLog* moverLog = nullptr;

    // A 4 m trigger box at z 10 and a 1 m body gliding along +Z at 5 m/s without gravity: it
    // starts to overlap after about 1.1 s and is clear of it after about 2.1 s.
    void Build(bool bodyOnChild = false) {
        physics.SetGravity({0, 0, 0});
        zone = &world.CreateObject("Zone");
        zone->transform.localPosition = {0, 0, 10};
        BoxCollider& box = zone->AddComponent<BoxCollider>();
        box.size = {4, 4, 4};
        box.isTrigger = true;
        zoneLog = &zone->AddComponent<TriggerLog>();
        mover = &world.CreateObject("Car");
        RigidBody& body = mover->AddComponent<RigidBody>();
        body.angularDrag = 0;
        // At 0.02 s a step this is 0.1 m per step, the figure the step counts in the tests rest
        // on.
        body.SetVelocity({0, 0, 5});
        moverLog = &mover->AddComponent<TriggerLog>();
        // The collider may sit on a child while the body and the log stay on the parent. Reports
        // then name the child, but the parent must still hear them.
        if (bodyOnChild)
            world.CreateObject("Shell", mover).AddComponent<BoxCollider>();
        else
            mover->AddComponent<BoxCollider>();
    }
};

TEST_F(TriggerTest, DrivingThroughGivesOneEnterStaysAndOneLeave) {
    for (bool onChild : {false, true}) {
        // Each case in a world of its own.
        struct Local : TriggerTest {
            // The fixture is created by hand here, not by the test framework, and its base class
            // is abstract until this function exists.
            void TestBody() override {}
        } t;
        t.Build(onChild);
        int enterStep = -1, leaveStep = -1;
        // 200 steps carry the body 20 m, well past the far side of the zone.
        for (int step = 0; step < 200; ++step) {
            // Counts taken before the step show which reports that single step added.
            int before = t.zoneLog->stays;
            int enters = t.zoneLog->enters, leaves = t.zoneLog->leaves;
            t.Steps(1);
            if (t.zoneLog->enters > enters) enterStep = step;
            if (t.zoneLog->leaves > leaves) leaveStep = step;
            // Leaves out the step of the enter and the step of the leave, which bring no stay of
            // their own.
            if (enterStep >= 0 && leaveStep < 0 && step > enterStep) {
                EXPECT_EQ(t.zoneLog->stays, before + 1) << "a stay on every step inside";
            }
        }
        const std::string other = onChild ? "Shell" : "Car";
        EXPECT_EQ(t.zoneLog->events,
                  (std::vector<std::string>{"enter " + other, "leave " + other}));
        // The body's object hears too, also about a collider on its child.
        EXPECT_EQ(t.moverLog->events, (std::vector<std::string>{"enter Zone", "leave Zone"}));
        // Both sides of the pair must hear the same number of stays.
        EXPECT_EQ(t.moverLog->stays, t.zoneLog->stays);
        // Inside for about one second (5 m of overlap at 5 m/s): 50 steps, give or take.
        EXPECT_NEAR(leaveStep - enterStep, 50, 3);
        // If the enter came on step 75 and the leave on step 125, the steps between would give 49
        // stays.
        EXPECT_EQ(t.zoneLog->stays, leaveStep - enterStep - 1);
    }
}

// Switches off the moving body first and the zone second. The side that stays on must hear one
// leave, and the side that went off none.
TEST_F(TriggerTest, DeactivatingEitherSideInsideSendsLeaveOnce) {
    for (int side : {0, 1}) {
        struct Local : TriggerTest {
            void TestBody() override {}
        } t;
        t.Build();
        // 80 steps of 0.1 m bring the centre to z 8, the near face of the zone, so half of the
        // cube is inside.
        t.Steps(80);  // well inside
        ASSERT_EQ(t.zoneLog->enters, 1);
        SceneObject* gone = side == 0 ? t.mover : t.zone;
        TriggerLog* stays = side == 0 ? t.zoneLog : t.moverLog;
        gone->SetActive(false);
        // Checked before another step runs: the leave is sent during SetActive itself.
        EXPECT_EQ(stays->leaves, 1) << "side " << side;
        const int staysBefore = stays->stays;
        // Further steps must neither repeat the leave nor add stays for a pair that has ended.
        t.Steps(10);
        EXPECT_EQ(stays->leaves, 1);
        EXPECT_EQ(stays->stays, staysBefore);
        // The inactive side heard nothing while it was off.
        TriggerLog* off = side == 0 ? t.moverLog : t.zoneLog;
        EXPECT_EQ(off->leaves, 0);
    }
}

TEST_F(TriggerTest, DestroyingTheBodyInsideSendsLeave) {
    Build();
    Steps(80);
    world.Destroy(*mover);
    // As with switching off, the leave arrives during the call. The mover's own log went with it,
    // so only the zone's is read from here on.
    EXPECT_EQ(zoneLog->leaves, 1);
    Steps(5);
    EXPECT_EQ(zoneLog->leaves, 1);
    EXPECT_EQ(zoneLog->enters, 1);
}

TEST_F(TriggerTest, ReactivatedInsideEntersAgain) {
    Build();
    Steps(80);
    mover->SetActive(false);
    // With the speed gone the body is still inside the zone when it is switched on again.
    Body(*mover).SetVelocity({0, 0, 0});
    mover->SetActive(true);
    Steps(1);
    // Being switched off ended the first overlap, so the same place counts as a second enter, not
    // as more stays.
    EXPECT_EQ(zoneLog->enters, 2);
}

TEST_F(TriggerTest, AKinematicBodyMovedByItsTransformReportsToo) {
    Build();
    RigidBody& body = Body(*mover);
    body.isKinematic = true;
    for (int i = 0; i < 200; ++i) {
        // The same 0.1 m per step as the gliding body, so the 5 m of overlap last about 50 steps,
        // and more than 40 stays leaves a margin.
        mover->transform.Translate({0, 0, 0.1f});
        Steps(1);
    }
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter Car", "leave Car"}));
    EXPECT_GT(zoneLog->stays, 40);
}

TEST_F(PhysicsTest, StaticPairsAndSolidPairsReportNothing) {
    // A static trigger overlapping a static wall, and away from both a crate landing on
    // the ground.
    SceneObject& zone = world.CreateObject("Zone");
    zone.transform.localPosition = {10, 0, 0};
    BoxCollider& t = zone.AddComponent<BoxCollider>();
    t.isTrigger = true;
    TriggerLog& log = zone.AddComponent<TriggerLog>();
    // The object stays at the origin and the collider's own centre moves the box into the zone.
    world.CreateObject("Wall").AddComponent<BoxCollider>().center = {10, 0.2f, 0};
    SceneObject& rock = Crate({-10, 5, 0});
    TriggerLog& rockLog = rock.AddComponent<TriggerLog>();
    // Its surface at -1 is half a metre below the zone, whose box ends at -0.5, so the ground does
    // not touch the trigger.
    Ground(-1);
    Steps(100);  // the crate falls onto the static wall: a solid pair
    EXPECT_EQ(log.enters, 0);
    EXPECT_EQ(rockLog.enters, 0);
}

// ---- Ray casts

struct RayTest : PhysicsTest {
    // Three walls across the +Z axis at z 2 (layer 0), z 4 (a trigger, layer 0) and z 6
    // (layer 5), and one at z 1 on the ignore-ray-cast layer.
    void Build() {
        // The walls are 0.2 m thick, so a ray along +Z meets each one 0.1 m before its z.
        auto wall = [&](const char* name, float z, int layer, bool trigger) {
            SceneObject& o = world.CreateObject(name);
            o.transform.localPosition = {0, 0, z};
            o.SetLayer(layer);
            BoxCollider& b = o.AddComponent<BoxCollider>();
            b.size = {4, 4, 0.2f};
            b.isTrigger = trigger;
        };
        wall("Ignored", 1, kIgnoreRaycastLayer, false);
        wall("Near", 2, 0, false);
        wall("Trigger", 4, 0, true);
        wall("Far", 6, 5, false);
    }
};

TEST_F(RayTest, LayerMaskAndTriggerSettingChooseTheHit) {
    Build();
    // All rays start in front of the four walls, so the answer is the nearest wall the mask lets
    // through. The default mask skips Ignored although it is closest. Taking layer 0 out of it
    // removes both Near and Trigger, which leaves Far.
    struct Case {
        uint32_t mask;
        bool hitTriggers;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {kDefaultRaycastLayers, true, "Near"},
        {kAllLayers, true, "Ignored"},
        {LayerBit(kIgnoreRaycastLayer), true, "Ignored"},
        {LayerBit(5), true, "Far"},
        {~LayerBit(0) & kDefaultRaycastLayers, true, "Far"},
        {kDefaultRaycastLayers & ~LayerBit(5), true, "Near"},
        {LayerBit(3), true, nullptr},
    };
    for (const Case& c : cases) {
        physics.queriesHitTriggers = c.hitTriggers;
        RaycastHit hit;
        bool got = physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(got) << std::hex << c.mask;
            continue;
        }
        ASSERT_TRUE(got) << std::hex << c.mask;
        EXPECT_EQ(hit.collider->Object().Name(), c.expected) << std::hex << c.mask;
    }
}

TEST_F(RayTest, TriggersStopRaysOnlyWhenTheSettingSaysSo) {
    Build();
    for (bool hitTriggers : {true, false}) {
        physics.queriesHitTriggers = hitTriggers;
        RaycastHit hit;
        // Starts between Near and Trigger, so the trigger is the first thing ahead and the setting
        // alone decides the answer.
        ASSERT_TRUE(physics.Raycast({0, 0, 3}, {0, 0, 1}, hit, 100));
        EXPECT_EQ(hit.collider->Object().Name(), hitTriggers ? "Trigger" : "Far");
        auto all = physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
        // All layers are asked for, so the ignored wall counts too: four hits, or three without
        // the trigger.
        EXPECT_EQ(all.size(), hitTriggers ? 4u : 3u);
    }
}

TEST_F(RayTest, HitGivesPointNormalDistanceAndLength) {
    Build();
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in metres, 2 - 0.1 =
    // 1.9, and not in multiples of the direction.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f);
    EXPECT_TRUE(ApproxEqual(hit.point, {0, 0, 1.9f}, 1e-3f));
    EXPECT_TRUE(ApproxEqual(hit.normal, {0, 0, -1}, 1e-3f));
    // The walls are static colliders, so there is no body to report.
    EXPECT_FALSE(hit.rigidBody);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.5f));  // too short
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 10));    // no direction
}

TEST_F(PhysicsTest, RaysFindEachShapeWhereItIs) {
    SceneObject& ball = world.CreateObject("Ball");
    ball.transform.localPosition = {10, 0, 0};
    ball.AddComponent<SphereCollider>().radius = 1;
    SceneObject& pill = world.CreateObject("Pill");
    pill.transform.localPosition = {20, 0, 0};
    CapsuleCollider& cap = pill.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 4;  // along y: top at 2
    SceneObject& ramp = world.CreateObject("Ramp");
    ramp.transform.localPosition = {30, 0, 0};
    MeshCollider& mesh = ramp.AddComponent<MeshCollider>();
    mesh.builtInMesh = "ramp";
    mesh.size = {4, 2, 10};  // rises 2 m over 10 m along +Z
    SceneObject& scaled = world.CreateObject("Scaled");
    scaled.transform.localPosition = {40, 0, 0};
    scaled.transform.localScale = {1, 3, 1};
    BoxCollider& offset = scaled.AddComponent<BoxCollider>();
    offset.center = {0, 1, 0};  // a 1 m box lifted 1 m, then scaled: top at 4.5

    // Off-centre on the ball, 0.6 m to the side, the height is sqrt(1 - 0.36) = 0.8. The ramp's
    // low edge is at its origin, so 9 m along it is 9 / 10 * 2 = 1.8 high. The scale works on
    // centre and size together: (1 + 0.5) * 3 = 4.5.
    struct Case {
        Vec3 from;
        float expectedY;  // height of the hit, straight down from y 10
    } cases[] = {
        {{10, 10, 0}, 1.0f}, {{10.6f, 10, 0}, 0.8f},  // sphere: top and off-centre
        {{20, 10, 0}, 2.0f},                          // capsule top
        {{30, 10, 5}, 1.0f}, {{30, 10, 9}, 1.8f},     // halfway and near the top of the ramp
        {{40, 10, 0}, 4.5f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(c.from, {0, -1, 0}, hit, 20)) << c.from.x << "," << c.from.z;
        EXPECT_NEAR(hit.point.y, c.expectedY, 0.02f) << c.from.x << "," << c.from.z;
    }
}

TEST_F(PhysicsTest, RaysSeeBodiesWhereTheyMovedAndReportThem) {
    Ground();
    SceneObject& crate = Crate({0, 5, 0});
    Steps(100);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    // The top of the crate where it came to rest, half a metre above its centre, not where it was
    // created.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
    EXPECT_EQ(hit.rigidBody.Get(), crate.GetComponent<RigidBody>());
    // The body leaves the queries at once: with no step in between, the same ray goes through to
    // the ground.
    crate.SetActive(false);
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, SphereCastsMeetWhatTheBallWouldTouch) {
    auto wall = [&](const char* name, Vec3 at, Vec3 size, bool trigger = false) {
        SceneObject& o = world.CreateObject(name);
        o.transform.localPosition = at;
        BoxCollider& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
    };
    wall("Edge", {0, 0, 5}, {2, 2, 0.2f});    // front face at z 4.9, sides at x ±1
    wall("Back", {20, 0, 5}, {20, 2, 0.2f});  // x 10 to 30
    wall("Zone", {15, 0, 3}, {2, 2, 0.2f}, true);
    RigidBody& crate = Body(Crate({25, 0, 3}));  // a 1 m box, faces at z 2.5
    struct Case {
        const char* name;
        Vec3 from;
        float maxDistance;
        TriggerQuery triggers;
        const RigidBody* ignore;
        const char* want;  // nullptr: no hit
        float wantDistance;
    };
    const Case cases[] = {
        {"straight at a wall", {0, 0, 0}, 10, TriggerQuery::Ignore, nullptr, "Edge", 4.4f},
        // The ball's side catches the corner 0.4 m ahead of its centre.
        {"past the edge, where a ray misses",
         {1.3f, 0, 0},
         10,
         TriggerQuery::Ignore,
         nullptr,
         "Edge",
         4.5f},
        {"clear of the edge", {1.6f, 0, 0}, 10, TriggerQuery::Ignore, nullptr, nullptr, 0},
        {"too short", {0, 0, 0}, 4, TriggerQuery::Ignore, nullptr, nullptr, 0},
        {"through a zone", {15, 0, 0}, 10, TriggerQuery::Ignore, nullptr, "Back", 4.4f},
        {"stopped by a zone", {15, 0, 0}, 10, TriggerQuery::Collide, nullptr, "Zone", 2.4f},
        {"stopped by a body", {25, 0, 0}, 10, TriggerQuery::Ignore, nullptr, "Crate", 2.0f},
        {"past a body left out", {25, 0, 0}, 10, TriggerQuery::Ignore, &crate, "Back", 4.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = physics.SphereCast(c.from, 0.5f, {0, 0, 2}, hit, c.maxDistance,
                                            kDefaultRaycastLayers, c.triggers, c.ignore);
        ASSERT_EQ(got, c.want != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->Object().Name(), c.want);
        EXPECT_NEAR(hit.distance, c.wantDistance, 0.02f);
        EXPECT_LT(hit.normal.z, -0.7f);  // back towards the caster
        EXPECT_EQ(hit.rigidBody.Get(), c.want == std::string("Crate") ? &crate : nullptr);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, hit, 10));  // no direction
}

TEST_F(PhysicsTest, LayerNamesAreLookedUp) {
    physics.SetLayerName(10, "TrafficCollider");
    EXPECT_EQ(physics.NameToLayer("TrafficCollider"), 10);
    // An unknown name gives -1, which is not a layer, so check it before making a mask from it.
    EXPECT_EQ(physics.NameToLayer("Nothing"), -1);
}

TEST_F(PhysicsTest, WorldTeardownWithLiveBodiesIsClean) {
    // Objects are freed before the service; nothing may reach a freed component.
    auto w = std::make_unique<World>();
    PhysicsWorld::Of(*w);
    SceneObject& g = w->CreateObject("G");
    g.AddComponent<BoxCollider>().isTrigger = true;
    SceneObject& c = w->CreateObject("C");
    c.AddComponent<BoxCollider>();
    c.AddComponent<RigidBody>();
    // The two boxes overlap at the origin, so after these steps the world is torn down with a
    // trigger pair still active.
    w->RunFrames(3, 0.02);
    w.reset();
    // There is nothing to compare: getting past the teardown without a crash is the result.
    SUCCEED();
}

}  // namespace

TEST_F(PhysicsTest, StaticCollidersMovedByGameCodeAreWhereTheyMovedAtTheNextStep) {
    // A box with no body, under a parent, starts at the world's origin and is moved to x 10 one
    // way or another: after one step rays and a falling crate find it there, and nothing where
    // it was.
    struct Case {
        const char* name;
        Vec3 parentAt, boxAt;  // local positions at the start
        void (*move)(SceneObject& parent, SceneObject& box);
    };
    const Case cases[] = {
        {"own field",
         {0, 0, 0},
         {0, 0, 0},
         [](SceneObject&, SceneObject& box) { box.transform.localPosition.x = 10; }},
        {"own world position",
         {3, 0, 0},
         {-3, 0, 0},
         [](SceneObject&, SceneObject& box) {
             box.transform.SetPosition({10, 0, 0});
         }},
        {"parent moved",
         {0, 0, 0},
         {0, 0, 0},
         [](SceneObject& parent, SceneObject&) { parent.transform.localPosition.x = 10; }},
        {"parent turned",
         {5, 0, 0},
         {-5, 0, 0},
         [](SceneObject& parent, SceneObject&) {
             parent.transform.localRotation = Euler(0, 180, 0);
         }},
    };
    for (const Case& c : cases) {
        struct Local : PhysicsTest {
            void TestBody() override {}
        } t;
        SceneObject& parent = t.world.CreateObject("Rack");
        parent.transform.localPosition = c.parentAt;
        SceneObject& box = t.world.CreateObject("Shelf", &parent);
        box.transform.localPosition = c.boxAt;
        box.AddComponent<BoxCollider>().size = {2, 1, 2};
        t.Steps(5);
        ASSERT_TRUE(t.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10)) << c.name;
        c.move(parent, box);
        t.Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(t.physics.Raycast({10, 5, 0}, {0, -1, 0}, hit, 10)) << c.name;
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f) << c.name;
        EXPECT_FALSE(t.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10)) << c.name;
        SceneObject& crate = t.Crate({10, 2, 0});
        t.Steps(100);
        EXPECT_NEAR(crate.transform.Position().y, 1.0f, 0.03f) << c.name << ": landed on it";
    }
}

TEST_F(PhysicsTest, RestingCollidersAddedInBatchesAreFoundAndFollowedWhenMoved) {
    // A first row of posts while the world runs, then a second, larger one, then one post of
    // each row destroyed: after every change each post is where rays look for it, and a post
    // moved afterwards is found where it went and not where it stood.
    std::vector<SceneObject*> posts;
    auto row = [&](int count, float z) {
        for (int i = 0; i < count; ++i) {
            SceneObject& p = world.CreateObject("Post");
            p.transform.localPosition = {float(i) * 3, 0, z};
            p.AddComponent<BoxCollider>().size = {1, 2, 1};
            posts.push_back(&p);
        }
        Steps(3);
    };
    auto foundAt = [&](Vec3 at) { return physics.Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10); };
    row(8, 0);
    row(60, 20);
    for (size_t i = 0; i < posts.size(); ++i)
        ASSERT_TRUE(foundAt(posts[i]->transform.Position())) << "post " << i;
    world.Destroy(*posts[2]);
    world.Destroy(*posts[30]);
    Steps(2);
    EXPECT_FALSE(foundAt({6, 0, 0}));
    for (size_t i : {size_t(5), size_t(40)}) {
        const Vec3 from = posts[i]->transform.Position();
        posts[i]->transform.localPosition.y = 50;
        Steps(1);
        EXPECT_FALSE(foundAt(from)) << "post " << i;
        EXPECT_TRUE(physics.Raycast(from + Vec3(0, 60, 0), {0, -1, 0}, 10)) << "post " << i;
    }
}
