// The autopilot along waypoints that end backing up, as a parking manoeuvre does, with either
// gearbox.
#include <gtest/gtest.h>

#include "vehiclekit/VehicleFixture.h"
#include "vehiclekit/control/Autopilot.h"

using namespace vehiclekit;
using engine::Vec3;

TEST(AutopilotReverse, DrivesPastThenBacksIntoTheLastPoint) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        VehicleRig rig;
        VehicleSettings::Of(rig.world).automaticGear = automatic;
        VehicleController& car = rig.Sedan();
        std::vector<engine::Ref<engine::SceneObject>> points;
        for (Vec3 p : {Vec3(0, 0, 18), Vec3(1.2f, 0, 9), Vec3(2.5f, 0, 3)}) {
            engine::SceneObject& o = rig.world.CreateObject("Point");
            o.transform.SetPosition(p);
            points.emplace_back(&o);
        }
        auto& pilot = car.Object().AddComponent<Autopilot>();
        pilot.waypoints = points;
        pilot.reverseFrom = 1;
        pilot.waypointRadius = 2;
        pilot.FollowWaypoints();
        float furthest = 0, slowest = 0;
        for (int i = 0; i < 40 * 50 && !pilot.Arrived(); ++i) {
            rig.world.Frame(0.02);
            furthest = std::max(furthest, car.GetTransform().Position().z);
            slowest = std::min(slowest, car.ForwardSpeed());
        }
        ASSERT_TRUE(pilot.Arrived());
        EXPECT_GT(furthest, 16.0f);  // went past first
        EXPECT_LT(slowest, -1.0f);   // and came back in reverse
        Vec3 at = car.GetTransform().Position();
        EXPECT_LT(glm::length(Vec3(at.x, 0, at.z) - Vec3(2.5f, 0, 3)), 0.6f);
        EXPECT_GT(car.GetTransform().Forward().z, 0.8f);  // still facing the way it came in
        rig.Seconds(2);
        EXPECT_LT(car.speed, 0.5f);  // and it stays put
    }
}
