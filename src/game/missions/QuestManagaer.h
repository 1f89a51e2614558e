#pragma once
// Holds the free city's running parking quest: proposes it in a modal, counts it down on the
// mission panel's timer, judges the bay's touched corners at the end and pays the amount the
// player picks in the finish modal. One per game; it survives scene loads.
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"

namespace game {

class CasyCanvasController;
class QuestController;

class QuestManagaer : public engine::Behaviour {
public:
    static engine::Ref<QuestManagaer> instance;

    engine::Ref<QuestController> currentQuestController;
    engine::Ref<engine::SceneObject> UiQuestModal;        // template
    engine::Ref<engine::SceneObject> UiFinishQuestModal;  // template
    // Template: the finish modal of a taxi fare driven from a stand (its isTaxi set).
    engine::Ref<engine::SceneObject> UiFinishTaxiQuestModal;
    float timeToElaps = 0;
    int offer = 0;
    int offerResult = 0;
    int parkingPoints = 0;
    bool playerIsInQuest = false;
    int questNumber = 0;

    // The mission panel's child that ends a quest on a press.
    static constexpr const char* kFinishParkButton = "FinishParkButton";

    void StartQuest(int qustNumber, engine::SceneObject* parkLocation,
                    engine::SceneObject* parkingInstance, engine::SceneObject* selfController);
    void ConfirmStartQuest();
    void ShowQuestModal();
    void CloseQuestModal();
    void ArrivedOnParkingSpot();
    void FinishQuestOnTime();
    void CloseModalAndCollectReward(bool isDouble);
    // Credits the result (or its double) once per finished quest, in cash, saved at once.
    void CollectReward(bool isDouble);
    void CloseOnActionQuestModal();
    // A taxi stand's fare: a quest with no countdown and no bay, pointing at `dropOff` until the
    // passenger is let out there; then the taxi fare's finish modal offers `fare` and its double.
    void StartTaxiQuest(engine::SceneObject& stand, engine::SceneObject* dropOff);
    void FinishTaxiQuest(int fare);

    bool Counting() const { return startCounter; }
    engine::SceneObject* QuestModalInstance() const { return UiQuestModalInstance.Get(); }
    engine::SceneObject* FinishModalInstance() const { return UiFinishQuestModalInstance.Get(); }

    static void Describe(engine::Description<QuestManagaer>& d);

protected:
    void Created() override;
    // Late, so the countdown text wins over the panel's free-city "99" written in the frame.
    void LatePerFrame() override;

private:
    engine::SceneObject* FinishParkButton() const;
    void EndWithoutPay();
    // Leaves the finish modal: the pointer goes, the modal closes, a new quest may be proposed.
    void EndQuest();

    engine::Ref<engine::SceneObject> parkLocation;
    engine::Ref<engine::SceneObject> parkingPrefab;
    engine::Ref<engine::SceneObject> UiFinishQuestModalInstance;
    engine::Ref<engine::SceneObject> UiQuestModalInstance;
    engine::Ref<engine::SceneObject> UiOnActionQuestModalInstance;
    bool startCounter = false;
    engine::Ref<engine::TextLabel> timeToElapsUI;
    engine::Ref<CasyCanvasController> casyCanvas;
    bool rewardDue_ = false;  // a finished quest's result is not yet paid
    bool taxiQuest_ = false;  // the running quest is a taxi stand's fare
    engine::Ref<engine::SceneObject> taxiStand_;
};

}  // namespace game
