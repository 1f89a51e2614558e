#pragma once
// Switches the menu's six screens: the out animation of the screen left, its objects hidden
// half a second later as the new screen's objects show, then the new screen's in animation.
// It darkens the view with a curtain while the car changes, and hides the objects meant for
// returning players from a player who has not finished a mission yet.
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/frontend/BehindeWorker.h"

namespace game {

class GarageController;

class MenuAnimationController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;  // taken from this object on the first frame
    ObjectList introObjs;
    ObjectList selectRaceTypeObjs;
    ObjectList selectTrackObjs;
    ObjectList selektKarObjs;
    ObjectList selektKarTuningObjs;
    ObjectList selectWeatherObjs;
    float eyesOpacity = 0;
    float eyseSpeed = 0.05f;  // curtain alpha per second of game time
    engine::Ref<engine::Image> eyes;
    engine::Ref<GarageController> gc;
    ObjectList ftIntro;                  // intro objects for returning players only
    ObjectList ftSelectRaceType;         // hidden from a first-time player
    ObjectList ftSelectTrack;            // hidden from a first-time player
    ObjectList ftSelectRaceCar;          // hidden from a first-time player
    ObjectList introInfoPlusBackground;  // the first-time player's information panel

    void ClearAll();

    void PlayIntro();
    void PlaySelectRaceTypeIn();
    void PlaySelectTrackIn();
    void PlaySelectKarIn();
    void PlaySelectCarTuningIn();
    void PlaySelectWeatherIn();

    void PlaySelectRaceTypeOut();
    void PlaySelectTrackOut();
    void PlaySelectKarOut();
    void PlaySelectCarTuningOut();
    void PlaySelectWeatherOut();

    bool ClosingEyes() const { return closeEyes; }
    bool IsFirstTimePlayer() const { return isFirstTimePlayer; }

    static void Describe(engine::Description<MenuAnimationController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    void PlayIntroOut();

    void IntroInStep();
    void RaceTypeInStep();
    void TrackInStep();
    void KarInStep();
    void TuningInStep();
    void WeatherInStep();
    void IntroOutStep();
    void RaceTypeOutStep();
    void TrackOutStep();
    void KarOutStep();
    void TuningOutStep();
    void WeatherOutStep();

    void PlayState(const char* state);
    // A timed action on the game manager that runs only while this menu still stands: the
    // game manager outlives the menu scene, so a switch pressed just before a scene change
    // must not reach a menu that is gone.
    void Later(float seconds, void (MenuAnimationController::*step)());
    void OpenEyesLater();

    bool closeEyes = false;
    bool isFirstTimePlayer = true;
};

// Calls into the garage, skipped when the menu has none.
void CallGarageSetTuningOption(GarageController* gc, int option);
void CallGarageSelectVehicle(GarageController* gc);

}  // namespace game
