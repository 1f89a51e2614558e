#pragma once
// Carries the progress slider of the loading bar; the game manager moves it.
#include "engine/scene/Component.h"

namespace engine {
class Slider;
}

namespace game {

class LoadMenuController : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    static void Describe(engine::Description<LoadMenuController>& d);
};

}  // namespace game
