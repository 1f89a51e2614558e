#pragma once
// A traffic car driven on its own wheels toward its target waypoint: it steers its front wheels
// at the waypoint's aim points and brakes behind whatever on the traffic layer its forward ray
// sees.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class PathKarKontroller;

class TraffikKarKontroller : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> paths;  // kept for the scene; driving ignores it
    engine::Ref<PathKarKontroller> pathToGo;
    engine::Ref<engine::SceneObject> frontRight;
    engine::Ref<engine::SceneObject> frontLeft;
    engine::Ref<engine::SceneObject> RayCasterPosFront;
    std::vector<engine::Ref<engine::WheelCollider>> motricWheels;
    std::vector<engine::Ref<engine::WheelCollider>> allWheels;
    float enginePower = 0;
    float input = 1;
    float inputBrake = 0;
    bool isSemaforInput = false;
    bool forceDirection = false;
    float breakPower = 1;

    // The name under which scene data finds the traffic layer, and where it sits by default.
    static constexpr const char* kTrafficLayerName = "TrafficCollider";
    static constexpr int kTrafficLayer = 10;

    void Accelereaza();
    void FraneazaJumate();
    void Franeaza();
    static float WrapAngle(float angle);

    float SteeringAngle() const { return angle; }
    // Ray length for a steering angle: shorter in right turns, where straight ahead is off the
    // road.
    float RayLengthFor(float steeringAngle) const;

    static void Describe(engine::Description<TraffikKarKontroller>& d);

protected:
    void Created() override;
    void FirstFrame() override;
    void PerFrame() override;

private:
    float angle = 0;
    float raycastDistanceDefault = 15;
    float raycastDistanceSteering = 8;
    float raycastDistanceSteeringShort = 4;
    int layer_mask_traffic = -1;
};

}  // namespace game
