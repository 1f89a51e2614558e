/*
 * Moves the menu between screens by reading the current one from the game manager's gameState,
 * starting that screen's out operation, queuing the new screen's in step for half a second later
 * and only then storing the new state. The steps are timed calls on the game manager, so nothing
 * here waits for an animation to report its end. Without a game manager the in operations do
 * nothing. The curtain runs beside this: operations and steps flip closeEyes, and PerFrame moves
 * the opacity accordingly.
 */
#include "game/frontend/MenuAnimationController.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/GarageController.h"

namespace game {

// A menu without a garage (a test scene, say) still switches its screens.
void CallGarageSetTuningOption(GarageController* gc, int option) {
    if (gc) gc->SetTuningOption(option);
}

void CallGarageSelectVehicle(GarageController* gc) {
    if (gc) gc->SelectVehicle();
}

namespace {
// May return null, so each caller in this file tests the result before using it.
GameManager* Manager() {
    return GameManager::instance.Get();
}
}  // namespace

// Without a game manager the step is dropped, not run at once. The lambda runs after this call has
// returned, so it holds copies of the reference and of the member pointer, and resolves the
// reference only when the time is up.
void MenuAnimationController::Later(float seconds, void (MenuAnimationController::*step)()) {
    GameManager* gm = Manager();
    if (!gm) return;
    engine::Ref<MenuAnimationController> self(this);
    gm->WaitFunc(seconds, [self, step] {
        if (MenuAnimationController* m = self.Get()) (m->*step)();
    });
}

// Sets a flag where Later would call a step. closeEyes is a plain flag and not a count, so the
// last write wins: an opening queued here also ends a closing begun during the 0.3 seconds.
void MenuAnimationController::OpenEyesLater() {
    GameManager* gm = Manager();
    if (!gm) return;
    engine::Ref<MenuAnimationController> self(this);
    gm->WaitFunc(0.3f, [self] {
        if (MenuAnimationController* m = self.Get()) m->closeEyes = false;
    });
}

// A menu without an animator skips the animation only; the steps that show and hide objects are
// timed separately and still run.
void MenuAnimationController::PlayState(const char* state) {
    if (engine::Animator* a = animator.Get()) a->Play(state);
}

// The profile is read here and nowhere else in this class, so isFirstTimePlayer keeps its value
// for as long as this menu lives, even if the profile changes meanwhile.
void MenuAnimationController::FirstFrame() {
    animator = GetComponent<engine::Animator>();
    ClearAll();
    GameManager* gm = Manager();
    if (!gm) return;
    // Without a profile the player counts as first-time, the safe guess for the guidance.
    if (gm->playerData) isFirstTimePlayer = gm->playerData->isFirstTime;
    // The start screen goes through its ordinary in operation. Since gameState already names that
    // screen, no out branch matches: a start in SelectTrack plays no out animation and shows the
    // track objects after half a second, while a start in Intro shows them at once.
    switch (gm->gameState) {
        case IntroState::Intro:
            PlayIntro();
            break;
        case IntroState::SelectRaceType:
            PlaySelectRaceTypeIn();
            break;
        case IntroState::SelectTrack:
            PlaySelectTrackIn();
            break;
        case IntroState::SelectCar:
            PlaySelectKarIn();
            break;
        case IntroState::TuneCar:
        case IntroState::SelectWeather:
            break;  // never start states: every screen stays hidden
    }
}

// Hides the objects directly, without an animation. The stored gameState stays as it was, and
// steps already queued still run and can show their objects again.
void MenuAnimationController::ClearAll() {
    SetListActive(introObjs, false);
    SetListActive(selectRaceTypeObjs, false);
    SetListActive(selectTrackObjs, false);
    SetListActive(selektKarObjs, false);
    SetListActive(selectWeatherObjs, false);
}

// ---- In operations ----------------------------------------------------------------------------

void MenuAnimationController::PlayIntro() {
    GameManager* gm = Manager();
    if (!gm) return;
    // Already on the intro, as at the start, there is nothing to animate away, so the step runs
    // without the half-second wait.
    if (gm->gameState == IntroState::Intro) {
        IntroInStep();
    } else if (gm->gameState == IntroState::SelectRaceType) {
        PlaySelectRaceTypeOut();
        Later(0.5f, &MenuAnimationController::IntroInStep);
    }
    // Written last because the branches above need the screen being left; set earlier, the
    // race-type screen would never be sent out.
    gm->gameState = IntroState::Intro;
}

// Coming from the intro, the out animation starts now, and the hiding of the intro and the showing
// of this screen are both due 0.5 seconds later. The out operation is called first, so its step is
// queued ahead of the in step.
void MenuAnimationController::PlaySelectRaceTypeIn() {
    GameManager* gm = Manager();
    if (!gm) return;
    if (gm->gameState == IntroState::Intro)
        PlayIntroOut();
    else if (gm->gameState == IntroState::SelectTrack)
        PlaySelectTrackOut();
    Later(0.5f, &MenuAnimationController::RaceTypeInStep);
    gm->gameState = IntroState::SelectRaceType;
}

void MenuAnimationController::PlaySelectTrackIn() {
    GameManager* gm = Manager();
    if (!gm) return;
    // Done before the state is looked at, so the track holders are reset whichever screen the
    // player comes from.
    gm->ResetDetailsOnTrackHolders();
    if (gm->gameState == IntroState::SelectRaceType)
        PlaySelectRaceTypeOut();
    else if (gm->gameState == IntroState::SelectCar)
        PlaySelectKarOut();
    Later(0.5f, &MenuAnimationController::TrackInStep);
    gm->gameState = IntroState::SelectTrack;
}

void MenuAnimationController::PlaySelectKarIn() {
    GameManager* gm = Manager();
    if (!gm) return;
    // The curtain starts closing at the press. KarInStep follows at 0.5 seconds and asks for the
    // opening 0.3 later, so the closing lasts about 0.8 seconds unless another step ends it
    // sooner.
    closeEyes = true;
    // Set at the press, half a second before KarInStep has the garage select the vehicle.
    // PlaySelectCarTuningIn passes the same option.
    CallGarageSetTuningOption(gc.Get(), 3);
    if (gm->gameState == IntroState::Intro)
        PlayIntroOut();
    else if (gm->gameState == IntroState::TuneCar)
        PlaySelectCarTuningOut();
    else if (gm->gameState == IntroState::SelectTrack)
        PlaySelectTrackOut();
    Later(0.5f, &MenuAnimationController::KarInStep);
    gm->gameState = IntroState::SelectCar;
}

// Leaves closeEyes alone, unlike PlaySelectKarIn, so going from the car to its tuning does not
// start the curtain.
void MenuAnimationController::PlaySelectCarTuningIn() {
    GameManager* gm = Manager();
    if (!gm) return;
    CallGarageSetTuningOption(gc.Get(), 3);
    if (gm->gameState == IntroState::SelectCar) PlaySelectKarOut();
    Later(0.5f, &MenuAnimationController::TuningInStep);
    gm->gameState = IntroState::TuneCar;
}

// The car screen is the only one sent out from here; from any other state just the in step is
// queued.
void MenuAnimationController::PlaySelectWeatherIn() {
    GameManager* gm = Manager();
    if (!gm) return;
    if (gm->gameState == IntroState::SelectCar) PlaySelectKarOut();
    Later(0.5f, &MenuAnimationController::WeatherInStep);
    gm->gameState = IntroState::SelectWeather;
}

// ---- In steps ---------------------------------------------------------------------------------

void MenuAnimationController::IntroInStep() {
    SetListActive(introObjs, true);
    SetListActive(ftIntro, !isFirstTimePlayer);
    SetListActive(introInfoPlusBackground, isFirstTimePlayer);
    PlayState("AnimateIntroIn");
}

void MenuAnimationController::RaceTypeInStep() {
    SetListActive(selectRaceTypeObjs, true);
    // Must follow the line above, which would otherwise switch the hidden objects on again. A
    // returning player needs no call, as the out step leaves this list restored.
    if (isFirstTimePlayer) SetListActive(ftSelectRaceType, false);
    PlayState("PlaySelectRaceTypeIn");
}

void MenuAnimationController::TrackInStep() {
    SetListActive(selectTrackObjs, true);
    if (isFirstTimePlayer) SetListActive(ftSelectTrack, false);
    PlayState("PlaySelectTrackIn");
}

void MenuAnimationController::KarInStep() {
    SetListActive(selektKarObjs, true);
    if (isFirstTimePlayer) SetListActive(ftSelectRaceCar, false);
    PlayState("PlaySelectKarIn");
    // Waits until the screen's objects are active and the curtain has had half a second to close;
    // the opening is requested only after the vehicle is selected.
    CallGarageSelectVehicle(gc.Get());
    OpenEyesLater();
}

void MenuAnimationController::TuningInStep() {
    SetListActive(selektKarTuningObjs, true);
    PlayState("PlaySelectCarTuningIn");
}

void MenuAnimationController::WeatherInStep() {
    SetListActive(selectWeatherObjs, true);
    PlayState("PlaySelectWeatherIn");
}

// ---- Out operations ---------------------------------------------------------------------------

void MenuAnimationController::PlayIntroOut() {
    PlayState("AnimateIntroOut");
    Later(0.5f, &MenuAnimationController::IntroOutStep);
}

// Plays and hides but does not touch gameState. The in operations call it as part of a switch;
// called alone, it leaves the game manager still naming this screen.
void MenuAnimationController::PlaySelectRaceTypeOut() {
    PlayState("PlaySelectRaceTypeOut");
    Later(0.5f, &MenuAnimationController::RaceTypeOutStep);
}

void MenuAnimationController::PlaySelectTrackOut() {
    PlayState("PlaySelectTrackOut");
    Later(0.5f, &MenuAnimationController::TrackOutStep);
}

// Does not close the curtain itself, though KarOutStep asks for it to open; after a switch that
// never closed it, that request changes nothing.
void MenuAnimationController::PlaySelectKarOut() {
    PlayState("PlaySelectKarOut");
    Later(0.5f, &MenuAnimationController::KarOutStep);
}

void MenuAnimationController::PlaySelectCarTuningOut() {
    PlayState("PlaySelectCarTuningOut");
    Later(0.5f, &MenuAnimationController::TuningOutStep);
}

void MenuAnimationController::PlaySelectWeatherOut() {
    // Closed here at the press and released by WeatherOutStep, 0.5 plus 0.3 seconds later.
    closeEyes = true;
    PlayState("PlaySelectWeatherOut");
    Later(0.5f, &MenuAnimationController::WeatherOutStep);
}

// ---- Out steps --------------------------------------------------------------------------------

void MenuAnimationController::IntroOutStep() {
    // Whatever the player kind, leaving the intro restores both guidance lists.
    SetListActive(ftIntro, true);
    SetListActive(introInfoPlusBackground, false);
    SetListActive(introObjs, false);
}

void MenuAnimationController::RaceTypeOutStep() {
    // Guidance is restored before the screen is hidden: an object in both lists ends hidden, and
    // one that is only in the guidance list is on again for the next visit.
    SetListActive(ftSelectRaceType, true);
    SetListActive(selectRaceTypeObjs, false);
}

void MenuAnimationController::TrackOutStep() {
    // Undoes what TrackInStep hid, which it does for a first-time player only. The condition has
    // to match the one in the in step.
    if (isFirstTimePlayer) SetListActive(ftSelectTrack, true);
    SetListActive(selectTrackObjs, false);
}

void MenuAnimationController::KarOutStep() {
    if (isFirstTimePlayer) SetListActive(ftSelectRaceCar, true);
    SetListActive(selektKarObjs, false);
    OpenEyesLater();
}

void MenuAnimationController::TuningOutStep() {
    SetListActive(selektKarTuningObjs, false);
}

void MenuAnimationController::WeatherOutStep() {
    SetListActive(selectWeatherObjs, false);
    OpenEyesLater();
}

// ---- Curtain ----------------------------------------------------------------------------------

void MenuAnimationController::PerFrame() {
    // A menu without a curtain image skips the whole fade, and eyesOpacity then keeps its value.
    engine::Image* image = eyes.Get();
    if (!image) return;
    const float dt = static_cast<float>(GetWorld().GetTime().deltaTime);
    // The step is scaled by the frame time, so the pace does not depend on the frame rate: at
    // speed 0.05 a frame of 0.02 seconds moves the opacity by 0.001. Opening goes on until the
    // value falls below zero, so the last write is a clamped alpha of 0 and later frames return
    // early.
    if (closeEyes) {
        eyesOpacity += eyseSpeed * dt;
    } else if (eyesOpacity >= 0) {
        eyesOpacity -= eyseSpeed * dt;
    } else {
        return;  // fully open: the image is left alone
    }
    // The opacity itself has no bounds (a long close takes as long to open); the colour shown
    // stays a colour.
    image->color.a = std::clamp(eyesOpacity, 0.0f, 1.0f);
}

void MenuAnimationController::Describe(engine::Description<MenuAnimationController>& d) {
    // The strings are the names scene data uses for these members, so their spelling has to stay
    // even if a member is renamed. PlayIntroOut and the steps are not listed, as they are reached
    // through the in operations.
    d.Field("animator", &MenuAnimationController::animator)
        .Field("introObjs", &MenuAnimationController::introObjs)
        .Field("selectRaceTypeObjs", &MenuAnimationController::selectRaceTypeObjs)
        .Field("selectTrackObjs", &MenuAnimationController::selectTrackObjs)
        .Field("selektKarObjs", &MenuAnimationController::selektKarObjs)
        .Field("selektKarTuningObjs", &MenuAnimationController::selektKarTuningObjs)
        .Field("selectWeatherObjs", &MenuAnimationController::selectWeatherObjs)
        .Field("eyesOpacity", &MenuAnimationController::eyesOpacity)
        .Field("eyseSpeed", &MenuAnimationController::eyseSpeed)
        .Field("eyes", &MenuAnimationController::eyes)
        .Field("gc", &MenuAnimationController::gc)
        .Field("ftIntro", &MenuAnimationController::ftIntro)
        .Field("ftSelectRaceType", &MenuAnimationController::ftSelectRaceType)
        .Field("ftSelectTrack", &MenuAnimationController::ftSelectTrack)
        .Field("ftSelectRaceCar", &MenuAnimationController::ftSelectRaceCar)
        .Field("introInfoPlusBackground", &MenuAnimationController::introInfoPlusBackground)
        .Operation("ClearAll", &MenuAnimationController::ClearAll)
        .Operation("PlayIntro", &MenuAnimationController::PlayIntro)
        .Operation("PlaySelectRaceTypeIn", &MenuAnimationController::PlaySelectRaceTypeIn)
        .Operation("PlaySelectTrackIn", &MenuAnimationController::PlaySelectTrackIn)
        .Operation("PlaySelectKarIn", &MenuAnimationController::PlaySelectKarIn)
        .Operation("PlaySelectCarTuningIn", &MenuAnimationController::PlaySelectCarTuningIn)
        .Operation("PlaySelectWeatherIn", &MenuAnimationController::PlaySelectWeatherIn)
        .Operation("PlaySelectRaceTypeOut", &MenuAnimationController::PlaySelectRaceTypeOut)
        .Operation("PlaySelectTrackOut", &MenuAnimationController::PlaySelectTrackOut)
        .Operation("PlaySelectKarOut", &MenuAnimationController::PlaySelectKarOut)
        .Operation("PlaySelectCarTuningOut", &MenuAnimationController::PlaySelectCarTuningOut)
        .Operation("PlaySelectWeatherOut", &MenuAnimationController::PlaySelectWeatherOut);
}

DS_REGISTER_COMPONENT(MenuAnimationController);

}  // namespace game
