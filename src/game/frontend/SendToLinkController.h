#pragma once
// A button that opens one of the game's outside pages. A rewarding link pays its amounts the
// first time only; the page opens every time.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameTypes.h"

namespace game {

class SendToLinkController : public engine::Behaviour {
public:
    std::string url;  // http or https only; the platform opens nothing else
    bool isReward = false;
    int cashValue = 0;
    int dragPointsValue = 0;
    RewardedForSocialMedia type = RewardedForSocialMedia::Instagram;  // scene data: linkType
    std::vector<engine::Ref<engine::SceneObject>> hideForRewarded;
    std::vector<engine::Ref<engine::SceneObject>> showIfRewarded;

    void Check();
    void OpenLink();
    bool HasRewarded() const;

    static void Describe(engine::Description<SendToLinkController>& d);

protected:
    void FirstFrame() override;
};

}  // namespace game
