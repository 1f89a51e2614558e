#include "game/missions/CasyCanvasController.h"

#include <algorithm>
#include <string>

#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/PointsManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/InGameTrackController.h"
#include "game/missions/LevelController.h"
#include "game/missions/ReplayPlayer.h"
#include "game/missions/ReplayRecorder.h"
#include "game/services/MediationAdsManager.h"
#include "game/vehicle/CarDetailController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

namespace {

// An empty reference is skipped, so a level may leave out panels or buttons it does not use.
void SetActive(const CasyCanvasController::Object& o, bool active) {
    if (o) o->SetActive(active);
}

// Reads the object's own flag; an empty reference counts as inactive, so the bar steps in PerFrame
// skip a panel that is not set.
bool IsActive(const CasyCanvasController::Object& o) {
    return o && o->ActiveSelf();
}

// Null when the world has no vehicle manager or no vehicle is being driven, so callers test the
// result before they use it.
vehiclekit::VehicleController* ActiveVehicle(engine::World& world) {
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    return m ? m->activePlayerVehicle.Get() : nullptr;
}

}  // namespace

// The panel's timed actions run on the game manager, which outlives the level; each one does
// nothing once the panel is gone.
void CasyCanvasController::AfterOnGameManager(float seconds,
                                              std::function<void(CasyCanvasController&)> action) {
    // The reference is captured in place of a bare this, which could dangle by the time the wait
    // ends; it is tested only when the action is due.
    engine::Ref<CasyCanvasController> self = this;
    GameManager::instance->WaitFunc(seconds, [self, action = std::move(action)] {
        if (self) action(*self);
    });
}

void CasyCanvasController::FirstFrame() {
    sliderValue = 1;
    engine::SceneObject* lc = GetWorld().FindWithTag("LevelController");
    levelController = lc ? lc->GetComponent<LevelController>() : nullptr;
    GameManager& gm = *GameManager::instance;
    if (gm.playerData && gm.playerData->isFirstTime) SetActive(firstTimeModal, true);
    timerStart = true;
    timeLeft = timing;
    isFreeCity = gm.raceType == RaceType::FreeRide;
    if (timeOverPoliceText) schoolTimeOverText_ = timeOverPoliceText->text;
    // The level's pause key opens this panel rather than freezing the screen without a word.
    vehiclekit::VehicleInput::Of(GetWorld()).SetPauseKeyHandler(this, [this] {
        TogglePausePanel();
    });
    AfterOnGameManager(1.5f, [](CasyCanvasController& p) {
        auto* car = ActiveVehicle(p.GetWorld());
        auto* detail = car ? car->GetComponent<CarDetailController>() : nullptr;
        SetActive(p.cameraBtn, detail && detail->hasInterior);
    });
}

void CasyCanvasController::Step() {
    ParkButtonStep();
    if (retryButtonDue_ && GetWorld().GetTime().unscaledTime >= retryButtonAt_ - 1e-6) {
        retryButtonDue_->SetActive(true);
        retryButtonDue_ = nullptr;
    }
    if (isFreeCity) {
        if (Timer) Timer->SetText("99");
        return;
    }
    // The countdown and the bars move once per game step, not per drawn frame: a lesson
    // lasts as long on any screen, and stands still while the game is paused.
    const engine::Time& time = GetWorld().GetTime();
    for (int i = 0; i < time.gameSteps && timerStart && time.timeScale > 0; ++i) CountdownStep();
    // One value runs both bars down, 0.005 a step.
    const int steps = time.gameSteps;
    if (steps > 0 && IsActive(finishTaxiModal)) {
        for (int i = 0; i < steps; ++i) sliderValue -= 0.005f;
        if (sliderFinishX2Taxi) sliderFinishX2Taxi->SetValue(sliderValue);
        if (sliderValue <= 0) SetActive(FinishX2Taxi, false);
    }
    if (steps > 0 && IsActive(parkingLevelModal)) {
        for (int i = 0; i < steps; ++i) sliderValue -= 0.005f;
        if (sliderFinishX2Parking) sliderFinishX2Parking->SetValue(sliderValue);
        if (sliderValue <= 0) SetActive(FinishX2Parking, false);
    }
}

// ---- Outcome

void CasyCanvasController::ShowFinishLevelModal(InGameTrackController*) {
    if (auto* car = ActiveVehicle(GetWorld())) car->engineRunning = false;
    timerStart = false;
    finishBooked_ = false;
    finishedTrack = GameManager::instance->selectedTrack;
    TrakKontroller& t = *finishedTrack;
    const std::string kind(engine::EnumToName(t.racetype));
    auto fill = [&](const Label& cash, const Label& drag, const Label& type, const Label& number) {
        if (cash) cash->SetText(engine::text::Real(t.cashReward));
        if (drag) drag->SetText(engine::text::Real(t.dragPointsReward));
        if (type) type->SetText(kind);
        if (number) number->SetText(engine::text::Int(t.missionNumber));
    };
    // The card's amounts above are before the credits manager's doubling: these say what
    // actually reaches the balances either way.
    const bool paid = GameManager::instance->driveKind == DriveKind::Play;
    auto credited = [&](const Label& credit, const Label& x2) {
        if (!paid) {
            // A watched run or the demo: the panel says what the drive earned, not that it pays.
            if (credit) credit->SetText("Nothing (a replay)");
            SetActive(FinishX2Parking, false);
            SetActive(FinishX2Taxi, false);
            return;
        }
        if (credit)
            credit->SetText(
                CreditedText(CreditedFor(t.cashReward, t.dragPointsReward, t.xpReward, false)));
        if (x2) {
            CreditedReward doubled = CreditedFor(t.cashReward, t.dragPointsReward, 0, true);
            x2->SetText("GET " + CreditedText(doubled));
        }
    };
    if (t.racetype == RaceType::Taxi) {
        SetActive(finishTaxiModal, true);
        fill(taxiCashReward, taxiDragPointsReward, taxiRaceType, taxiMissionNumber);
        credited(taxiCreditedReward, taxiX2RewardLabel);
    } else {
        SetActive(parkingLevelModal, true);
        SetGoodParkingPoints(currentHitPoints, true);
        fill(cashReward, dragPointsReward, raceType, missionNumber);
        credited(creditedReward, x2RewardLabel);
    }
    // Every kind gets its continue button: without one a drag or police finish panel could not
    // be left at all.
    const bool taxi = t.racetype == RaceType::Taxi;
    AfterOnGameManager(1.5f, [taxi](CasyCanvasController& p) {
        SetActive(taxi ? p.btnTaxiContinueModalFinish : p.btnContinueModalFinish, true);
    });
}

void CasyCanvasController::FinishTask(bool isDoubleUp) {
    // Nothing is paid for a drive the player did not make: no advert to double it either.
    if (GameManager::instance && GameManager::instance->driveKind != DriveKind::Play)
        isDoubleUp = false;
    if (!isDoubleUp) {
        HideFinishLevelModal(false);
        return;
    }
    // The doubled reward is paid for by a rewarded advert: the advert manager calls
    // HideFinishLevelModal(true) once it has been watched. With no advert ready nothing happens
    // and continue stays usable.
    if (MediationAdsManager::instance)
        MediationAdsManager::instance->ShowCustomAds(Ads::AndroidRewardDoubleUpIncome, true);
}

void CasyCanvasController::HideFinishLevelModal(bool isDoubleUp) {
    // One finish is booked once: two advert slots that both report their reward, or a reward
    // after continue was pressed, must not count the mission and pay it twice.
    if (finishBooked_) return;
    finishBooked_ = true;
    GameManager& gm = *GameManager::instance;
    gm.searchForGC = true;
    if (gm.driveKind != DriveKind::Play) {
        // A run watched again or the title's demo: nobody drove it, so nothing is booked or paid.
        LeaveFinishPanel(finishedTrack ? finishedTrack->racetype : RaceType::DrivingSchool);
        return;
    }
    std::shared_ptr<PlayerData> p = gm.playerData;
    TrakKontroller& t = *finishedTrack;
    // A replay watched to its finish pays nothing and is not counted.
    const bool replay = ReplayPlayer::Active(GetWorld()) != nullptr;
    // The booking and the reward reach the file in one write: a mission is never counted
    // without its pay.
    try {
        if (!replay)
            gm.SavingStep([&] {
                if (p->isFirstTime) p->isFirstTime = false;
                p->races += 1;
                p->lastRaceId = t.rakeTrakId;
                gm.SetPlayerData(p);
                PointsManager::instance->IncrementCredits(t.cashReward, t.dragPointsReward,
                                                          t.xpReward, isDoubleUp);
            });
    } catch (...) {
        finishBooked_ = false;  // nothing was booked: the panel may try again
        throw;
    }
    if (p->races == 1 || p->races > 3) gm.loadStateIntro = IntroState::SelectTrack;
    LeaveFinishPanel(t.racetype);
}

void CasyCanvasController::LeaveFinishPanel(RaceType kind) {
    activateParkButton = false;
    leaving_ = true;
    SetActive(pauseUiButton, false);
    if (kind == RaceType::Taxi)
        SetActive(finishTaxiModal, false);
    else
        SetActive(parkingLevelModal, false);
    GameManager& gm = *GameManager::instance;
    gm.searchForGC = true;
    gm.LoadScene(0);
}

void CasyCanvasController::CloseFirstTimeModal() {
    SetActive(firstTimeModal, false);
}

void CasyCanvasController::StartTaxiMission(InGameTrackController* selectedTrack) {
    // The level controller passes its active track unchecked, so an empty one or one of another
    // kind is turned away here and leaves the timer and panels alone.
    if (!selectedTrack || selectedTrack->raceType != RaceType::Taxi) return;
    timerStart = true;
    SetActive(startTaxiModal, true);
}

// Closing the fare panel also gives the player control of the vehicle again.
void CasyCanvasController::CloseStartTaxiModal() {
    SetActive(startTaxiModal, false);
    SetActiveVehicleControl(true);
}

void CasyCanvasController::SetActiveVehicleControl(bool controllable) {
    if (auto* car = ActiveVehicle(GetWorld())) car->canControl = controllable;
}

// ---- Parking

void CasyCanvasController::SetActiveParkingPoints(bool value) {
    for (auto& o : parkingUiPoints) SetActive(o, value);
    if (value)
        for (auto& image : parkingUiPointsImage)
            if (image) image->SetColor(kUnlitStar);
}

// Repaints the whole row: first every star unlit, then the reached ones lit, so a falling count
// loses its stars. With three images, 2 lights the first two, 5 lights all three and -1 lights
// none. The unclamped count is stored, and any count above 0 asks for the park button.
void CasyCanvasController::SetGoodParkingPoints(int hitPoints, bool isFinishParkingModal) {
    auto& stars = isFinishParkingModal ? parkingFinishModalUiPointsImage : parkingUiPointsImage;
    currentHitPoints = hitPoints;
    for (auto& image : stars)
        if (image) image->SetColor(kUnlitStar);
    const int lit = std::clamp(hitPoints, 0, int(stars.size()));
    for (int i = 0; i < lit; ++i)
        if (stars[size_t(i)]) stars[size_t(i)]->SetColor(kLitStar);
    activateParkButton = hitPoints > 0;
}

void CasyCanvasController::ParkCar() {
    levelController->FinishTask();
}

void CasyCanvasController::PressPark() {
    GetWorld().Service<engine::Input>().Press(engine::InputAction::Park);
}

void CasyCanvasController::ParkButtonStep() {
    // The PARK button and its key go through the input, so that a recorded drive parks on the
    // step its driver did.
    engine::World& world = GetWorld();
    if (parkngUiButton && parkngUiButton->ActiveInHierarchy() && world.GetTime().timeScale != 0 &&
        world.Service<engine::Input>().Pressed(engine::InputAction::Park)) {
        ParkCar();
        return;
    }
    if (!activateParkButton) {
        SetActive(parkngUiButton, false);
    } else if (parkngUiButton && !parkngUiButton->ActiveSelf()) {
        parkngUiButton->SetActive(true);
        const int run = runGeneration_;
        AfterOnGameManager(1.5f, [run](CasyCanvasController& p) {
            if (p.runGeneration_ == run) p.levelController->FinishTask();
        });
    }
}

// ---- Speed limits and police

void CasyCanvasController::ShowSpeedLimitWarning(float numberTimes) {
    if (speedLimitBreaksNumber) speedLimitBreaksNumber->SetText(engine::text::Real(numberTimes));
    SetActive(speedLimitModal, true);
    AfterOnGameManager(2.0f, [](CasyCanvasController& p) { SetActive(p.speedLimitModal, false); });
}

void CasyCanvasController::CountdownStep() {
    timeLeft -= 0.01f;  // per game step
    const std::string shown = engine::text::Real(timeLeft);
    if (Timer) Timer->SetText(shown.substr(0, std::min<size_t>(2, shown.size())));
    if (timeLeft <= 0) ShowPoliceModal(PoliceModalType::TimeOver);
}

void CasyCanvasController::ShowPoliceModal(PoliceModalType type) {
    // A finished mission, or one being left, is stopped by nobody.
    if (leaving_ || IsActive(parkingLevelModal) || IsActive(finishTaxiModal)) return;
    policeModalUsed = type;
    const bool timeOver = type == PoliceModalType::TimeOver;
    (timeOver ? timeStopOpen_ : speedStopOpen_) = true;
    // One police panel on screen, the later stop's; leaving it settles both stops.
    SetActive(timeOver ? speedLimitPoliceModal : timeOverPoliceModal, false);
    SetActive(timeOver ? timeOverPoliceModal : speedLimitPoliceModal, true);
    if (timeOver && timeOverPoliceText) {
        const bool taxi = levelController && levelController->activeTrak &&
                          levelController->activeTrak->raceType == RaceType::Taxi;
        timeOverPoliceText->SetText(taxi ? kTaxiTimeOverText : schoolTimeOverText_);
    }
    Object retry = timeOver ? timeOverPoliceRetryButton : speedLimitPoliceRetryButton;
    if (retry && !retry->ActiveSelf() && retryButtonDue_ != retry) {
        retryButtonDue_ = retry;
        retryButtonAt_ = GetWorld().GetTime().unscaledTime + 0.5;
    }
    GetWorld().GetTime().timeScale = 0;
}

void CasyCanvasController::SettlePoliceStops() {
    // The panel on screen answers for every stop still open, the one last shown among them.
    if (policeModalUsed == PoliceModalType::TimeOver)
        timeStopOpen_ = true;
    else
        speedStopOpen_ = true;
    if (timeStopOpen_) timeLeft = timing;
    if (speedStopOpen_)
        if (auto* car = ActiveVehicle(GetWorld()))
            if (auto* detail = car->GetComponent<CarDetailController>())
                detail->speedLimitWarnings = 0;
    SetActive(timeOverPoliceModal, false);
    SetActive(speedLimitPoliceModal, false);
    timeStopOpen_ = speedStopOpen_ = false;
}

void CasyCanvasController::ClosePoliceModal() {
    SettlePoliceStops();
    GetWorld().GetTime().timeScale = 1;
}

void CasyCanvasController::RetryLevelAfterPoliceStop() {
    SettlePoliceStops();
    engine::SceneObject* lc = GetWorld().FindWithTag("LevelController");
    engine::Ref<LevelController> level = lc ? lc->GetComponent<LevelController>() : nullptr;
    level->StartGame(true);
    GetWorld().GetTime().timeScale = 1;
}

// ---- Pause

bool CasyCanvasController::AnyPanelOpen() const {
    for (const Object& o :
         {timeOverPoliceModal, speedLimitPoliceModal, parkingLevelModal, finishTaxiModal})
        if (IsActive(o)) return true;
    return false;
}

void CasyCanvasController::OpenPausePanel() {
    ShowPausePanel();
    // The on-screen button is not in a recording: a watched run waits for the watcher.
    if (GameManager::instance->driveKind == DriveKind::Watch)
        if (auto* recorder = GetWorld().FindComponent<ReplayRecorder>()) recorder->WatcherPaused();
}

void CasyCanvasController::ShowPausePanel() {
    SetActive(pausePanel, true);
    // Only a window can be closed from the game; a headless run ends with its script.
    SetActive(quitButton, !GetWorld().GetPlatform().Headless());
    SetActive(quitConfirm, false);
    // A watched or demonstrated run is the recording's or the autopilot's to drive: starting
    // it again from here would feed the rest of it to a car back at the start. The button stays
    // in its place, greyed, so the panel keeps its order.
    if (engine::SceneObject* restart = restartButton.Get())
        if (auto* button = restart->GetComponent<engine::Button>())
            button->SetInteractable(GameManager::instance->driveKind == DriveKind::Play);
    GameManager::instance->PauseGame();
}

void CasyCanvasController::ClosePausePanel() {
    SetActive(quitConfirm, false);
    SetActive(pausePanel, false);
    GameManager::instance->ResumeGame();
}

void CasyCanvasController::TogglePausePanel() {
    if (IsActive(pausePanel)) {
        if (IsActive(quitConfirm))
            CancelQuit();
        else
            ClosePausePanel();
    } else if (!leaving_ && !AnyPanelOpen()) {
        ShowPausePanel();
    }
}

void CasyCanvasController::RestartFromPausePanel() {
    if (GameManager::instance->driveKind != DriveKind::Play) return ClosePausePanel();
    SetActive(quitConfirm, false);
    SetActive(pausePanel, false);
    SetActive(speedLimitModal, false);
    timeLeft = timing;
    timerStart = true;
    if (auto* car = ActiveVehicle(GetWorld()))
        if (auto* detail = car->GetComponent<CarDetailController>()) detail->speedLimitWarnings = 0;
    if (levelController) levelController->StartGame(true);
    GameManager::instance->ResumeGame();
}

void CasyCanvasController::AskQuit() {
    SetActive(quitConfirm, true);
}

void CasyCanvasController::CancelQuit() {
    SetActive(quitConfirm, false);
}

void CasyCanvasController::ConfirmQuit() {
    GetWorld().GetPlatform().RequestQuit();
}

void CasyCanvasController::BackToMenu() {
    if (leaving_) return;
    leaving_ = true;
    timerStart = false;  // the second before the load must not run the clock out
    SetActive(quitConfirm, false);
    SetActive(pausePanel, false);
    GameManager& gm = *GameManager::instance;
    gm.ResumeGame();  // the scene change waits on game time
    // The free city opens the menu at its start, as a scene-change button would, and is
    // not the race type of the next drive.
    const bool freeCity = gm.raceType == RaceType::FreeRide;
    gm.loadStateIntro = freeCity ? IntroState::Intro : IntroState::SelectTrack;
    if (freeCity) gm.raceType = RaceType::DrivingSchool;
    gm.searchForGC = true;
    gm.LoadScene(0);
}

void CasyCanvasController::OnRespawn() {
    ++runGeneration_;  // a finish timed with the old car's parking is dropped
    activateParkButton = false;
    currentHitPoints = 0;
    SetActive(parkngUiButton, false);
}

void CasyCanvasController::SwitchGauges(bool increment) {
    // The sets go round 1, 2, 3, 1: from 3 the step gives 4, which wraps to 1. Without increment
    // the current set is applied again, and a number outside 1 to 3 changes no gauges.
    if (increment) ++currentGauge;
    if (currentGauge == 4) currentGauge = 1;
    auto all = [](const std::vector<Object>& list, bool on) {
        for (auto& o : list) SetActive(o, on);
    };
    // The sets going out first, then the one coming in, so shared objects stay shown.
    switch (currentGauge) {
        case 1:
            all(sportGauges, false);
            all(statsGauges, false);
            all(ecoGauges, true);
            break;
        case 2:
            all(ecoGauges, false);
            all(sportGauges, false);
            all(statsGauges, true);
            break;
        case 3:
            all(statsGauges, false);
            all(ecoGauges, false);
            all(sportGauges, true);
            break;
        default:
            break;
    }
}

void CasyCanvasController::Describe(engine::Description<CasyCanvasController>& d) {
    using T = CasyCanvasController;
    d.Field("levelController", &T::levelController)
        .Field("finishedTrack", &T::finishedTrack)
        .Field("pauseUiButton", &T::pauseUiButton)
        .Field("firstTimeModal", &T::firstTimeModal)
        .Field("parkingLevelModal", &T::parkingLevelModal)
        .Field("cashReward", &T::cashReward)
        .Field("dragPointsReward", &T::dragPointsReward)
        .Field("raceType", &T::raceType)
        .Field("missionNumber", &T::missionNumber)
        .Field("finishTaxiModal", &T::finishTaxiModal)
        .Field("taxiCashReward", &T::taxiCashReward)
        .Field("taxiDragPointsReward", &T::taxiDragPointsReward)
        .Field("taxiRaceType", &T::taxiRaceType)
        .Field("taxiMissionNumber", &T::taxiMissionNumber)
        .Field("creditedReward", &T::creditedReward)
        .Field("taxiCreditedReward", &T::taxiCreditedReward)
        .Field("x2RewardLabel", &T::x2RewardLabel)
        .Field("taxiX2RewardLabel", &T::taxiX2RewardLabel)
        .Field("btnContinueModalFinish", &T::btnContinueModalFinish)
        .Field("btnTaxiContinueModalFinish", &T::btnTaxiContinueModalFinish)
        .Field("FinishX2Parking", &T::FinishX2Parking)
        .Field("FinishX2Taxi", &T::FinishX2Taxi)
        .Field("sliderFinishX2Parking", &T::sliderFinishX2Parking)
        .Field("sliderFinishX2Taxi", &T::sliderFinishX2Taxi)
        .Field("sliderValue", &T::sliderValue)
        .Field("startTaxiModal", &T::startTaxiModal)
        .Field("isFreeCity", &T::isFreeCity)
        .Field("cameraBtn", &T::cameraBtn)
        .Field("pausePanel", &T::pausePanel)
        .Field("quitButton", &T::quitButton)
        .Field("restartButton", &T::restartButton)
        .Field("quitConfirm", &T::quitConfirm)
        .Field("timerStart", &T::timerStart)
        .Field("timeLeft", &T::timeLeft)
        .Field("timing", &T::timing)
        .Field("Timer", &T::Timer)
        .Field("currentHitPoints", &T::currentHitPoints)
        .Field("activateParkButton", &T::activateParkButton)
        .Field("parkingUiPoints", &T::parkingUiPoints)
        .Field("parkingUiPointsImage", &T::parkingUiPointsImage)
        .Field("parkingFinishModalUiPointsImage", &T::parkingFinishModalUiPointsImage)
        .Field("parkngUiButton", &T::parkngUiButton)
        .Field("speedLimitModal", &T::speedLimitModal)
        .Field("speedLimitBreaksNumber", &T::speedLimitBreaksNumber)
        .Field("speedLimitPoliceModal", &T::speedLimitPoliceModal)
        .Field("speedLimitPoliceRetryButton", &T::speedLimitPoliceRetryButton)
        .Field("timeOverPoliceModal", &T::timeOverPoliceModal)
        .Field("timeOverPoliceRetryButton", &T::timeOverPoliceRetryButton)
        .Field("timeOverPoliceText", &T::timeOverPoliceText)
        .Field("currentGauge", &T::currentGauge)
        .Field("ecoGauges", &T::ecoGauges)
        .Field("statsGauges", &T::statsGauges)
        .Field("sportGauges", &T::sportGauges)
        .Operation("SwitchGauges", &T::SwitchGauges)
        .Operation("FinishTask", &T::FinishTask)
        .Operation("HideFinishLevelModal", &T::HideFinishLevelModal)
        .Operation("CloseFirstTimeModal", &T::CloseFirstTimeModal)
        .Operation("CloseStartTaxiModal", &T::CloseStartTaxiModal)
        .Operation("ParkCar", &T::ParkCar)
        .Operation("PressPark", &T::PressPark)
        .Operation("ViewAddToContinueAfterPoliceStop", &T::ViewAddToContinueAfterPoliceStop)
        .Operation("ClosePoliceModal", &T::ClosePoliceModal)
        .Operation("RetryLevelAfterPoliceStop", &T::RetryLevelAfterPoliceStop)
        .Operation("OpenPausePanel", &T::OpenPausePanel)
        .Operation("ClosePausePanel", &T::ClosePausePanel)
        .Operation("TogglePausePanel", &T::TogglePausePanel)
        .Operation("RestartFromPausePanel", &T::RestartFromPausePanel)
        .Operation("AskQuit", &T::AskQuit)
        .Operation("CancelQuit", &T::CancelQuit)
        .Operation("ConfirmQuit", &T::ConfirmQuit)
        .Operation("BackToMenu", &T::BackToMenu);
}

DS_REGISTER_COMPONENT(CasyCanvasController);

}  // namespace game
