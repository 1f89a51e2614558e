#include "engine/ui/PlayerClicks.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace engine {

bool PlayerClicks::Press(Button& button) {
    if (!button.CanClick()) return false;
    World& world = button.GetWorld();
    PlayerClicks& self = world.Service<PlayerClicks>();
    const uint64_t now = world.GetTime().frameCount;
    // Nobody records in the menus: what no one took within a frame or two is let go.
    std::erase_if(self.clicks_, [now](const Click& c) { return c.frame + 2 < now; });
    // The path before the press: the press may move or remove the button.
    self.clicks_.push_back({now, button.Object().Path()});
    return button.Click();
}

std::vector<std::string> PlayerClicks::Take() {
    std::vector<std::string> paths;
    paths.reserve(clicks_.size());
    for (Click& c : clicks_) paths.push_back(std::move(c.path));
    clicks_.clear();
    return paths;
}

}  // namespace engine
