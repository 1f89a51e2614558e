#pragma once
// A traffic light of the waypoint traffic: three lamps showing its colour, which it copies into
// the waypoints it governs every frame. A change goes through 0.8 s of yellow.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/traffic/PathKarKontroller.h"

namespace game {

class SemforKontroller : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> rosu;
    engine::Ref<engine::SceneObject> galben;
    engine::Ref<engine::SceneObject> verde;
    std::vector<engine::Ref<PathKarKontroller>> carPaths;
    SemaforEnum semafor = static_cast<SemaforEnum>(0);

    static constexpr float kYellowSeconds = 0.8f;

    void SetSemaforState();
    void SetCarPaths();

    static void Describe(engine::Description<SemforKontroller>& d);

protected:
    void PerFrame() override;
};

}  // namespace game
