/*
 * Picks the sport or cruise sprite by asking the linked dashboard for its mode when called, so
 * ChangeImg must run after the mode was toggled.
 */
#include "game/drivescreen/SpriteImageChanger.h"

#include "engine/ui/Image.h"
#include "game/drivescreen/GameDashboard.h"

namespace game {

void SpriteImageChanger::ChangeImg() {
    auto* image = GetComponent<engine::Image>();
    auto* dash = dashboard ? dashboard->GetComponent<GameDashboard>() : nullptr;
    if (!image || !dash) return;
    image->sprite = dash->GetDrivingMode() ? sportImg : cruiseImg;
}

DS_REGISTER_COMPONENT(SpriteImageChanger);

}  // namespace game
