#pragma once
// The "watch the best run" button of a track card: shown while the card is open and its track
// has a best run that can be played on this game data; pressed, it plays that run in the level,
// where nothing of it is booked or paid.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class TrakKontroller;

class BestRunController : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> watchButton;

    // Shows or hides the button for the card as it stands now.
    void Refresh();
    void WatchBestRun();

    static void Describe(engine::Description<BestRunController>& d) {
        d.Field("watchButton", &BestRunController::watchButton)
            .Operation("Refresh", &BestRunController::Refresh)
            .Operation("WatchBestRun", &BestRunController::WatchBestRun);
    }

protected:
    // The cards of a list are shown with their screen: each showing looks again, as a run
    // finished since may have become the best.
    void Activated() override { Refresh(); }
    void FirstFrame() override { Refresh(); }

private:
    TrakKontroller* Card() const;
};

}  // namespace game
