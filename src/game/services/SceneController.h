#pragma once
// Gives a level the sky and sun of the weather chosen in the menu, once, on its first frame.
// The street lamps' lights burn only at night, and at night the player's vehicle starts with
// its low beams on.
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class SceneController : public engine::Behaviour {
public:
    engine::Material Day;
    engine::Material Rain;
    engine::Material Night;
    engine::Ref<engine::SceneObject> DaySun;                    // on only in day weather
    std::vector<engine::Ref<engine::SceneObject>> NightLights;  // on only in night weather
    SkyMaterialSelected skyMaterialSelected =
        SkyMaterialSelected::Night;  // taken from the game manager

    void SetSceneLight();

    static void Describe(engine::Description<SceneController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    // The player's vehicle may arrive after the first frame: its beams go on when it does.
    bool beamsPending_ = false;
};

}  // namespace game
