#pragma once
// The icon that shows whether sport or cruise mode is on.
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class SpriteImageChanger : public engine::Behaviour {
public:
    std::string sportImg;
    std::string cruiseImg;
    engine::Ref<engine::SceneObject> dashboard;  // carries the GameDashboard

    void ChangeImg();

    static void Describe(engine::Description<SpriteImageChanger>& d) {
        d.Field("sportImg", &SpriteImageChanger::sportImg)
            .Field("cruiseImg", &SpriteImageChanger::cruiseImg)
            .Field("dashboard", &SpriteImageChanger::dashboard)
            .Operation("ChangeImg", &SpriteImageChanger::ChangeImg);
    }
};

}  // namespace game
