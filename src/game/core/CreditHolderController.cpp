#include "game/core/CreditHolderController.h"

#include "engine/core/Text.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameManager.h"

namespace game {

void CreditHolderController::PerFrame() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->playerData) return;  // nothing to show before the profile is loaded
    if (credit) credit->text = engine::text::Int(gm->playerData->cash) + " $";
    // Drag points are not cash: they carry their own sign.
    if (dragPoints) dragPoints->text = engine::text::Int(gm->playerData->dragPoints) + " Dp";
}

void CreditHolderController::Describe(engine::Description<CreditHolderController>& d) {
    d.Field("credit", &CreditHolderController::credit)
        .Field("dragPoints", &CreditHolderController::dragPoints);
}

DS_REGISTER_COMPONENT(CreditHolderController);

}  // namespace game
