#pragma once
// The title screen's demo under way: it lives across the scene loads, hands the level's car to
// the autopilot along the track's route, and at the first key, click, touch or button (or once
// the car has parked) takes the player back to the title screen with the menu's choices as
// they were. Nothing of it is booked or saved: the game manager knows the drive as a demo.
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

class GameManager;
class TrakKontroller;

class DemoDrive : public engine::Behaviour {
public:
    float parkedSeconds = 6;  // how long the finish panel shows before the title returns

    // Takes the menu's choices to give back later and asks for the level.
    void Begin(GameManager& gm, TrakKontroller& track, SkyMaterialSelected weather,
               vehiclekit::VehicleController* car);
    bool Ending() const { return ending_; }

    static void Describe(engine::Description<DemoDrive>& d) {
        d.Field("parkedSeconds", &DemoDrive::parkedSeconds);
    }

protected:
    void PerFrame() override;

private:
    void End();
    void BackToTitle(GameManager& gm);

    struct Choices {
        RaceType raceType = RaceType::DrivingSchool;
        engine::Ref<TrakKontroller> selectedTrack;
        int selectedTrackID = 0;
        engine::Ref<vehiclekit::VehicleController> selectedCar;
        SkyMaterialSelected weather = SkyMaterialSelected::Day;
        IntroState loadStateIntro = IntroState::Intro;
    } before_;
    uint64_t activityAtStart_ = 0;
    bool driving_ = false;
    bool ending_ = false;
    double parked_ = 0;
};

}  // namespace game
