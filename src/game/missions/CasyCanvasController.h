#pragma once
// The mission panel of a level: first-time panel, countdown, parking stars and park button,
// speeding warning and police stops, the finish panels with their rewards, the taxi fare's start
// panel and the pause panel. Leaving a finish panel books the result and returns to the menu.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameTypes.h"

namespace game {

class InGameTrackController;
class LevelController;
class TrakKontroller;

class CasyCanvasController : public engine::Behaviour {
public:
    using Object = engine::Ref<engine::SceneObject>;
    using Label = engine::Ref<engine::TextLabel>;

    // ---- Outcome
    engine::Ref<LevelController> levelController;
    engine::Ref<TrakKontroller> finishedTrack;
    Object pauseUiButton;
    Object firstTimeModal;
    Object parkingLevelModal;
    Label cashReward, dragPointsReward, raceType, missionNumber;
    Object finishTaxiModal;
    Label taxiCashReward, taxiDragPointsReward, taxiRaceType, taxiMissionNumber;
    // What leaving the panel credits, and what the doubled-reward button pays.
    Label creditedReward, taxiCreditedReward;
    Label x2RewardLabel, taxiX2RewardLabel;
    Object btnContinueModalFinish, btnTaxiContinueModalFinish;
    Object FinishX2Parking, FinishX2Taxi;
    engine::Ref<engine::Slider> sliderFinishX2Parking, sliderFinishX2Taxi;
    float sliderValue = 1;
    Object startTaxiModal;
    bool isFreeCity = false;
    Object cameraBtn;
    Object pausePanel;

    // ---- Countdown
    bool timerStart = true;
    float timeLeft = 0;
    float timing = 99;
    Label Timer;

    // ---- Parking
    int currentHitPoints = 0;
    bool activateParkButton = false;
    std::vector<Object> parkingUiPoints;
    std::vector<engine::Ref<engine::Image>> parkingUiPointsImage;
    std::vector<engine::Ref<engine::Image>> parkingFinishModalUiPointsImage;
    Object parkngUiButton;

    // ---- Speed limits and police
    Object speedLimitModal;
    Label speedLimitBreaksNumber;
    Object speedLimitPoliceModal, speedLimitPoliceRetryButton;
    Object timeOverPoliceModal, timeOverPoliceRetryButton;

    // ---- Gauge sets: 1 eco, 2 stats, 3 sport
    int currentGauge = 1;
    std::vector<Object> ecoGauges, statsGauges, sportGauges;
    // The next set (a control), or the current one again (after a camera change).
    void SwitchGauges(bool increment);

    static constexpr engine::Color kUnlitStar{1, 0, 0, 1};
    static constexpr engine::Color kLitStar{1, 217.0f / 255, 0, 1};

    void ShowFinishLevelModal(InGameTrackController* selectedTrack);
    void FinishTask(bool isDoubleUp);
    void HideFinishLevelModal(bool isDoubleUp);
    void CloseFirstTimeModal();
    void StartTaxiMission(InGameTrackController* selectedTrack);
    void CloseStartTaxiModal();

    void SetActiveParkingPoints(bool value);
    void SetGoodParkingPoints(int hitPoints, bool isFinishParkingModal);
    void ParkCar();

    void ShowSpeedLimitWarning(float numberTimes);
    void ShowPoliceModal(PoliceModalType type);
    void ViewAddToContinueAfterPoliceStop() { ClosePoliceModal(); }
    void ClosePoliceModal();
    void RetryLevelAfterPoliceStop();

    void OpenPausePanel();
    void ClosePausePanel();
    // Leaves the level for the menu's track screen.
    void BackToMenu();

    PoliceModalType PoliceModalUsed() const { return policeModalUsed; }

    static void Describe(engine::Description<CasyCanvasController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    bool finishBooked_ = false;  // the open finish panel's result has been booked
    void ParkButtonStep();
    void CountdownStep();
    void SetActiveVehicleControl(bool controllable);
    void AfterOnGameManager(float seconds, std::function<void(CasyCanvasController&)> action);

    PoliceModalType policeModalUsed = PoliceModalType::SpeedLimit;
    // The police panel's retry button shows half a second of real time after the panel opens,
    // so it is there at the first stop although game time stands still behind the panel.
    Object retryButtonDue_;
    double retryButtonAt_ = 0;
};

}  // namespace game
