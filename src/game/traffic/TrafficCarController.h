#pragma once
// A slot-traffic car: moved kinematically toward its destination position at a speed it raises
// and lowers itself, turning toward it and spinning its wheel models for show. Three short forward
// rays stop it behind anything on the traffic layer.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TrafficController;
class TrafficPositionController;

class TrafficCarController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> destination;
    engine::Ref<TrafficController> tc;
    float movementSpeed = 0;
    float maximumMovementSpeed = 3;
    int coeficientDeCorectieMovementWheelSpeed = 3;
    float coeficientAccelerare = 1;
    float coeficientDecelerare = 1.2f;
    engine::Vec3 wheelRotation{0, 0, 0};
    engine::Ref<engine::SceneObject> wheelFL, wheelFR, wheelBL, wheelBR;
    float raycastLength = 2;
    engine::Ref<engine::SceneObject> raycastPosition1, raycastPosition2, raycastPosition3;
    bool canMove = true;
    bool decelerate = false;
    std::vector<engine::Ref<engine::SceneObject>> brakeLights;

    // The layer whose objects stop the car.
    static constexpr int kTrafficLayer = 10;
    // A slowing car never drops below this speed by itself; it crawls on to its position.
    static constexpr float kCrawlSpeed = 0.5f;

    void SetNextDestination(TrafficPositionController* tpc,
                            std::optional<bool> setContinuation = std::nullopt);
    void DecelerateCar(bool value, bool forceMovement);
    void RespawnForward();

    static void Describe(engine::Description<TrafficCarController>& d);

protected:
    void FirstFrame() override;
    void PerPhysicsStep() override;
};

}  // namespace game
