#pragma once
// A waypoint of the wheel-driven traffic: a trigger volume that, when a traffic car enters it,
// picks the car's next target among its successors, scales the car's engine power and holds the
// car while the waypoint is red.
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Description.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TraffikKarKontroller;

// Colour of a traffic light and of the waypoints it governs. 0 is a light the scene left unset.
enum class SemaforEnum { rosu = 1, galben = 2, verde = 3 };
std::span<const engine::EnumName> EnumNameTable(SemaforEnum*);

class PathKarKontroller : public engine::Behaviour {
public:
    SemaforEnum semafor = SemaforEnum::verde;
    engine::Ref<engine::SceneObject> LPoint;  // aim point of a car's front-left wheel
    engine::Ref<engine::SceneObject> RPoint;  // aim point of its front-right wheel
    std::vector<engine::Ref<PathKarKontroller>> listOfOptions;  // empty: a dead end
    float procentajViteza = 1;  // compounds into the entering car's engine power
    bool forceDirectionModifier = false;
    bool invertForceDirection = false;
    bool addForceDirection = false;

    engine::Ref<TraffikKarKontroller> LastCar() const { return tcc; }

    static void Describe(engine::Description<PathKarKontroller>& d);

protected:
    void FirstFrame() override;
    void TriggerEnter(engine::Collider& other) override;
    void TriggerStay(engine::Collider& other) override;

private:
    engine::Ref<TraffikKarKontroller> tcc;
};

}  // namespace game
