// The vehicle catalogue as the game ships it (data/scenes/vehicles.json): every template is a
// whole vehicle, and the garage's ratings tell the truth about how each one drives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/vehicle/CarAttachmentsController.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/CarUIController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleWheel.h"

using namespace game;
using engine::SceneObject;
using vehiclekit::VehicleController;

namespace {

// Loads the shipped vehicles into a world of its own. The template pointers belong to that world,
// so they are good only while the Catalogue lives. A failed load records a test failure but does
// not stop the caller, and without the holder object the list stays empty.
struct Catalogue {
    engine::World world;
    std::vector<SceneObject*> templates;

    Catalogue() {
        engine::SceneLoader& loader = world.Service<engine::SceneManager>().Loader();
        // The folder has to be set first, because the scene's path on the next line is built from
        // DataFolder().
        loader.SetDataFolder(std::string(DS_SOURCE_DIR) + "/data");
        engine::SceneBuild b = loader.LoadAdditive(loader.DataFolder() / "scenes/vehicles.json");
        EXPECT_TRUE(b.Ok()) << b.error;
        if (SceneObject* holder = world.Find("@vehicles"))
            for (SceneObject* t : holder->Children()) templates.push_back(t);
    }
};

// An unset reference counts as outside, and the vehicle's root object counts as inside.
bool Inside(const engine::Ref<SceneObject>& o, const SceneObject& root) {
    return o && (o.Get() == &root || o->IsChildOf(root));
}

void ExpectListInside(const std::vector<engine::Ref<SceneObject>>& list, const SceneObject& root,
                      const char* what) {
    // An empty list has to fail here, since the loop below would pass without checking anything.
    EXPECT_FALSE(list.empty()) << root.Name() << " has no " << what;
    for (const auto& o : list) EXPECT_TRUE(Inside(o, root)) << root.Name() << " " << what;
}

// Walks the object and its descendants depth first and appends to out without clearing it. The
// cast to the base class also takes in wheel colliders, which the caller has to sort out itself.
void CollidersOf(const SceneObject& o, std::vector<const engine::Collider*>& out) {
    for (auto& c : o.Components())
        if (auto* col = dynamic_cast<const engine::Collider*>(c.get())) out.push_back(col);
    for (SceneObject* child : o.Children()) CollidersOf(*child, out);
}

// Checks each template by itself, while the three sets gather ids, kinds and drives across the
// templates. Uniqueness of ids is judged on the way; the spread of kinds and drives can only be
// judged after the loop.
TEST(Catalogue, EveryTemplateCarriesTheWholeVehicle) {
    Catalogue cat;
    ASSERT_GE(cat.templates.size(), 8u);
    std::set<int> ids;
    std::set<RaceType> kinds;
    std::set<TipTractiune> drives;
    for (SceneObject* t : cat.templates) {
        SCOPED_TRACE(t->Name());
        auto* car = t->GetComponent<VehicleController>();
        auto* d = t->GetComponent<CarDetailController>();
        auto* body = t->GetComponent<engine::RigidBody>();
        ASSERT_TRUE(car && d && body);
        EXPECT_TRUE(ids.insert(d->Id).second) << "catalogue ids are unique";
        kinds.insert(d->carType);
        drives.insert(d->TipTractiune);
        EXPECT_GT(body->mass, 500);
        // The gearbox text must also open with its gear count: std::stoi in the next check reads
        // the leading digits, so "6-speed automatic" gives 6, and text without a leading number
        // throws.
        EXPECT_FALSE(d->Marca.empty() || d->engine.empty() || d->gearbox.empty());
        // "6-speed automatic" is what the gearbox has.
        EXPECT_EQ(std::stoi(d->gearbox), car->GearCount()) << d->gearbox;

        // The drive powers the matching wheels; front wheels steer.
        ASSERT_EQ(car->allWheels.size(), 4u);
        for (auto& w : car->allWheels) {
            ASSERT_TRUE(w && w->wheelCollider && w->wheelModel);
            EXPECT_TRUE(w->Object().IsChildOf(*t));
            EXPECT_TRUE(w->wheelModel->IsChildOf(*t));
            // The sign of the wheel's local z alone decides front or rear, so a wheel object must
            // keep its offset along the vehicle in its own transform.
            const bool front = w->Object().transform.localPosition.z > 0;
            EXPECT_EQ(w->steer, front);
            // For two-wheel drive the comparison covers both cases: with FWD a front wheel gives
            // true == true and is powered, while with rear drive a rear wheel gives false == false
            // and is powered too.
            const bool powered = d->TipTractiune == TipTractiune::AWD ||
                                 (d->TipTractiune == TipTractiune::FWD) == front;
            EXPECT_EQ(w->power, powered) << w->Object().Name();
        }

        // The record's lights, plates and display objects belong to this vehicle.
        ExpectListInside(d->luminiAnexeFazaScurta, *t, "low beams");
        ExpectListInside(d->luminiAnexeFazaLunga, *t, "high beams");
        ExpectListInside(d->semnalizareStanga, *t, "left indicators");
        ExpectListInside(d->semnalizareDreapta, *t, "right indicators");
        ExpectListInside(d->breakingElements, *t, "brake lights");
        ExpectListInside(d->ObiecteDeShow, *t, "show objects");
        ExpectListInside(d->fpsObjs, *t, "first-person objects");
        ExpectListInside(d->hFpsObjs, *t, "outside-only objects");
        EXPECT_EQ(d->numereInmatriculare.size(), 2u);
        // This one stops the test on failure, because carGo is dereferenced on the next line.
        ASSERT_TRUE(Inside(d->carGo, *t));
        auto* lamps = d->carGo->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(lamps, nullptr);
        // The brake lights only turn the position red into the brake colour.
        EXPECT_EQ(lamps->material.GetColor("_EmissionColor"), (engine::Color{1, 0, 0, 1}));
        ASSERT_TRUE(Inside(d->driverPos, *t));
        // Off until a garage or the first-person camera asks for them.
        for (const auto& o : d->ObiecteDeShow) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        for (const auto& o : d->fpsObjs) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
        for (const auto& o : d->hFpsObjs) EXPECT_TRUE(o->ActiveSelf()) << o->Name();
        // The dashboard and steering wheel are what first person shows.
        EXPECT_NE(d->fpsObjs[0]->FindChild("SteeringWheel"), nullptr);
        // Both parts are looked up under the first entry, so the order of fpsObjs matters: the
        // interior has to come first.
        EXPECT_NE(d->fpsObjs[0]->FindChild("Dashboard"), nullptr);

        // The mission triggers know the player's vehicle by its colliders' tag.
        std::vector<const engine::Collider*> colliders;
        CollidersOf(*t, colliders);
        int solid = 0;
        for (const engine::Collider* c : colliders) {
            // Wheel colliders are left out of the tag rule and of the count, so a vehicle needs at
            // least one other collider for the triggers to know it by.
            if (dynamic_cast<const engine::WheelCollider*>(c)) continue;
            ++solid;
            EXPECT_EQ(c->Object().Tag(), "Player") << c->Object().Name();
        }
        EXPECT_GE(solid, 1);
    }
    EXPECT_TRUE(kinds.count(RaceType::Taxi) && kinds.count(RaceType::Police) &&
                kinds.count(RaceType::DrivingSchool));
    EXPECT_EQ(drives.size(), 3u) << "front, rear and all-wheel drive are all on offer";
}

// Full throttle from rest to 80 km/h, then full brake to a standstill, on a flat ground.
struct Measured {
    std::string name;
    float acceleration, braking;  // the garage's ratings
    float to80 = 0;               // seconds
    float stop = 0;               // metres from 80 km/h
    // Not part of the ratings: the pair only serves to tell whether two vehicles are the same
    // underneath.
    float mass = 0, torque = 0;
};

// Measures one vehicle in a fresh world, so no earlier run can affect it. A copy of the named
// template settles, accelerates and brakes in a straight line along z, in fixed steps of 0.02 s.
Measured Drive(const std::string& name) {
    Catalogue cat;
    engine::PhysicsWorld::Of(cat.world);
    SceneObject& ground = cat.world.CreateObject("Ground");
    // The box is 1 m thick, so a centre at -0.5 puts its top at height 0.
    ground.transform.localPosition = {0, -0.5f, 0};
    ground.AddComponent<engine::BoxCollider>().size = {4000, 1, 4000};
    engine::SceneObject* t = cat.world.Find("@vehicles/" + name);
    // The ground reaches from z -2000 to 2000. Starting at -1500 leaves 3500 m ahead for the run
    // and the braking.
    SceneObject& copy = cat.world.Copy(*t, {0, 0, -1500}, engine::Quat(1, 0, 0, 0));
    copy.SetActive(true);
    auto& car = *copy.GetComponent<VehicleController>();
    auto& d = *copy.GetComponent<CarDetailController>();
    Measured m{name, d.Acceleration, d.Braking};
    m.mass = copy.GetComponent<engine::RigidBody>()->mass;
    m.torque = car.engineTorque;
    car.SetInput({});
    // One second without input lets the copy come to rest on its wheels before the clock starts.
    cat.world.RunFrames(50, 0.02);
    vehiclekit::DriverInput in;
    in.throttle = 1;
    car.SetInput(in);
    int steps = 0;
    // The cap of 1500 steps is 30 s. A vehicle that never reaches 80 comes out with a to80 of 30,
    // which the ratings test turns down with its limit of 29.
    while (car.speed < 80 && steps < 1500) {
        cat.world.Frame(0.02);
        ++steps;
    }
    m.to80 = float(steps) * 0.02f;
    vehiclekit::DriverInput brake;
    brake.brake = 1;
    car.SetInput(brake);
    const float from = car.GetTransform().Position().z;
    // A speed of 0.5 counts as standing, so a last slow creep does not stretch the distance, and
    // the step cap ends the loop in any case.
    for (int i = 0; i < 1500 && car.speed > 0.5f; ++i) cat.world.Frame(0.02);
    m.stop = car.GetTransform().Position().z - from;
    return m;
}

// Aims a copy of each template at a goal 40 m away on several bearings and checks how its pointers
// are rolled. A pointer can aim correctly and still lie on its side, where from above it would
// look like a plain bar.
TEST(Catalogue, PointersReadAsArrowsFromAboveWhicheverWayTheGoalLies) {
    Catalogue cat;
    SceneObject& goal = cat.world.CreateObject("Goal");
    for (SceneObject* t : cat.templates) {
        SCOPED_TRACE(t->Name());
        SceneObject& car = cat.world.Copy(*t, {0, 0, 0}, engine::Identity());
        car.SetActive(true);
        auto* pointers = car.GetComponent<CarAttachmentsController>();
        ASSERT_NE(pointers, nullptr);
        cat.world.RunFrames(1);
        pointers->StartPointing(&goal);
        // Bearings run from +z towards +x, so 95 puts the goal at about (39.8, 0, -3.5). The
        // values 178 and 180 test the half turn, where a rotation can easily flip over.
        for (float bearing : {0.0f, 30.0f, 95.0f, 178.0f, 180.0f, 290.0f}) {
            const float a = glm::radians(bearing);
            goal.transform.SetPosition({40 * std::sin(a), 0, 40 * std::cos(a)});
            cat.world.RunFrames(1);
            for (const char* path : {"Pointer", "Interior/Pointer"}) {
                SceneObject* pointer = car.FindChild(path);
                ASSERT_NE(pointer, nullptr) << path;
                // Seen from above, the head spreads across the pointing direction: the widest
                // horizontal spread of its parts, against the widest part itself.
                const engine::Vec3 forward = pointer->transform.Forward();
                const engine::Vec3 across =
                    glm::normalize(glm::cross(engine::Vec3(0, 1, 0), forward));
                float spread = 0, widest = 0;
                for (SceneObject* part : pointer->Children()) {
                    // rfind with position 0 matches only names that begin with "Head".
                    if (part->Name().rfind("Head", 0) != 0) continue;
                    const engine::Transform& h = part->transform;
                    for (int axis = 0; axis < 2; ++axis) {
                        engine::Vec3 local(0);
                        local[axis] = h.localScale[axis];
                        // The part's scaled axis is turned first into the pointer's space and then
                        // into the world's, which gives its real length and direction as seen from
                        // above.
                        const engine::Vec3 world =
                            pointer->transform.TransformDirection(h.localRotation * local);
                        spread = std::max(spread, std::abs(glm::dot(world, across)));
                        widest = std::max(widest, glm::length(world));
                    }
                }
                // A part lying flat at 45 degrees to the pointing direction reaches 0.71 of its
                // length sideways and passes. With the pointer on its side that length runs up and
                // down and adds nothing. A pointer without head parts fails too, as 0 is not
                // greater than 0.
                EXPECT_GT(spread, 0.65f * widest) << path << " at " << bearing;
            }
        }
        // The copies all stand at the origin, so each is destroyed and a frame run before the next
        // one is placed.
        cat.world.Destroy(car);
        cat.world.RunFrames(1);
    }
}

TEST(Catalogue, AFittedTurboMovesTheTurboNeedleOfEveryCluster) {
    Catalogue cat;
    for (SceneObject* t : cat.templates) {
        SCOPED_TRACE(t->Name());
        SceneObject& car = cat.world.Copy(*t, {0, 0, 0}, engine::Identity());
        car.SetActive(true);
        cat.world.RunFrames(1);
        auto* ui = car.GetComponent<CarUIController>();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(Inside(ui->TurboNeedle, car)) << "no turbo needle";
        // What the garage's turbo part does to a car that came without one.
        auto& v = *car.GetComponent<VehicleController>();
        v.useTurbo = true;
        v.turboBoost = 15;
        // Refreshing by hand reads the needle for exactly the boost set above, with no frame in
        // between.
        ui->Refresh();
        const float z = ui->TurboNeedle->transform.EulerAngles().z;
        // A boost of 15 on a scale of 30 is half the needle's sweep. The difference is wrapped
        // because one rotation can read as two angles: 225 and -135 differ by 360, which wraps to
        // 0.
        EXPECT_NEAR(engine::WrapAngle(z - 15.0f / 30 * ui->boostRotationAngles), 0, 1e-2) << z;
        cat.world.Destroy(car);
        cat.world.RunFrames(1);
    }
}

// Drives each template once and then compares the results pair by pair, so the ratings are tested
// for their order and not against fixed figures.
TEST(Catalogue, RatingsFollowHowEachVehicleDrives) {
    std::vector<Measured> all;
    {
        Catalogue cat;
        // This catalogue only supplies the names; Drive loads another for each run. Measured holds
        // its own copy of the name, so the results outlast this block.
        for (SceneObject* t : cat.templates) all.push_back(Drive(t->Name()));
    }
    std::set<std::pair<float, float>> feel;
    for (const Measured& m : all) {
        SCOPED_TRACE(m.name);
        EXPECT_LT(m.to80, 29) << "reaches 80 km/h";
        // A stopping distance this long also shows that the vehicle was really moving when the
        // brakes went on.
        EXPECT_GT(m.stop, 5);
        feel.insert({m.mass, m.torque});
        printf("%-8s acc %.0f  0-80 %.2f s   brake %.0f  stop %.1f m\n", m.name.c_str(),
               m.acceleration, m.to80, m.braking, m.stop);
    }
    EXPECT_EQ(feel.size(), all.size()) << "no two vehicles share mass and torque";
    // A higher rating never drives worse than a lower one.
    for (const Measured& a : all)
        for (const Measured& b : all) {
            // The loops visit each pair both ways round, so testing one direction is enough. Equal
            // ratings, and a vehicle paired with itself, demand nothing, but a higher rating must
            // give a strictly shorter time.
            if (a.acceleration > b.acceleration) {
                EXPECT_LT(a.to80, b.to80) << a.name << " is rated quicker than " << b.name;
            }
            if (a.braking > b.braking) {
                EXPECT_LT(a.stop, b.stop) << a.name << " is rated to brake better than " << b.name;
            }
        }
}

}  // namespace
