#pragma once
// The mission panel of a level: first-time panel, countdown, parking stars and park button,
// speeding warning and police stops, the finish panels with their rewards, the taxi fare's start
// panel and the pause panel. Leaving a finish panel books the result and returns to the menu.
#include <string>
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
    Object quitButton, quitConfirm;  // the window's way out of the game, behind a question
    Object restartButton;            // greyed while a recorded run is watched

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
    Label timeOverPoliceText;  // what the time-over panel says, in the words of the mission kind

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
    // The PARK button: a press of the park action, which the next step answers.
    void PressPark();

    void ShowSpeedLimitWarning(float numberTimes);
    void ShowPoliceModal(PoliceModalType type);
    void ViewAddToContinueAfterPoliceStop() { ClosePoliceModal(); }
    void ClosePoliceModal();
    void RetryLevelAfterPoliceStop();

    void OpenPausePanel();
    void ClosePausePanel();
    // Esc and P: the pause panel opens over the driving screen and closes again; other panels
    // keep the key from opening it.
    void TogglePausePanel();
    // The track again from its start, as a police stop's retry places it.
    void RestartFromPausePanel();
    void AskQuit();
    void CancelQuit();
    void ConfirmQuit();
    // Leaves the level for the menu: the track screen, or the first screen from the free city.
    void BackToMenu();
    // A fresh copy of the car stands at the start: what was under way with the old one ends.
    void OnRespawn();

    PoliceModalType PoliceModalUsed() const { return policeModalUsed; }
    // The per-frame work, for the benchmark.
    void Step();

    static void Describe(engine::Description<CasyCanvasController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override { Step(); }

private:
    // The pause panel, however it was asked for.
    void ShowPausePanel();
    bool finishBooked_ = false;  // the open finish panel's result has been booked
    bool leaving_ = false;       // the level is on its way to the menu
    // Police stops on screen or owed: leaving the panel settles every one of them.
    bool speedStopOpen_ = false, timeStopOpen_ = false;
    // Timed actions cannot be cancelled: the park button's finish checks it is still the same
    // run of the track.
    int runGeneration_ = 0;
    std::string schoolTimeOverText_;
    static constexpr const char* kTaxiTimeOverText =
        "Your passenger could not wait any longer and got out: no fare this time.";
    bool AnyPanelOpen() const;
    void SettlePoliceStops();
    void ParkButtonStep();
    void CountdownStep();
    void SetActiveVehicleControl(bool controllable);
    // Closes the finish panel and goes back to the menu.
    void LeaveFinishPanel(RaceType kind);
    void AfterOnGameManager(float seconds, std::function<void(CasyCanvasController&)> action);

    PoliceModalType policeModalUsed = PoliceModalType::SpeedLimit;
    // The police panel's retry button shows half a second of real time after the panel opens,
    // so it is there at the first stop although game time stands still behind the panel.
    Object retryButtonDue_;
    double retryButtonAt_ = 0;
};

}  // namespace game
