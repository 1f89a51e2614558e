#pragma once
// The full-screen house advert while it shows: a card with the advert's text, a countdown and a
// close button. An interstitial can be closed once its countdown has run; a rewarded advert can
// be skipped at any time, and earns its reward only when closed after its countdown.
#include <functional>
#include <string>

#include "ads/AdSettings.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class TextLabel;
class SceneObject;
}  // namespace engine

namespace ads {

class HouseAdPanel : public engine::Behaviour {
public:
    AdFormat format = AdFormat::Interstitial;
    float countdownSeconds = 3;  // real seconds; the game may be paused underneath
    engine::Ref<engine::TextLabel> countdownLabel;
    engine::Ref<engine::TextLabel> closeLabel;
    engine::Ref<engine::SceneObject> closeButton;

    // Told once, when the panel closes: whether it ran to the end of its countdown.
    std::function<void(bool watchedToEnd)> onClosed;

    // Builds the panel over everything else and keeps it across scene loads.
    static HouseAdPanel& Open(engine::World& world, const HouseAdvert& advert, AdFormat format,
                              float countdownSeconds);

    void Close();
    bool CountdownDone() const { return elapsed_ >= countdownSeconds - 1e-6f; }

    static void Describe(engine::Description<HouseAdPanel>& d);

protected:
    void PerFrame() override;

private:
    void ShowCountdown();
    float elapsed_ = 0;
    bool closed_ = false;
};

}  // namespace ads
