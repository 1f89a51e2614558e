#pragma once
// The garage of the menu scene: the vehicle catalogue, buying and the cooldown after a purchase,
// the player's balances and totals, the start of a drive, and the camera that glides between
// the garage's viewpoints. A new profile gets its starting values and vehicle here.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Component.h"
#include "game/profile/OwnedCar.h"
#include "game/profile/PlayerData.h"
#include "vehiclekit/control/VehicleController.h"

namespace engine {
class AudioSource;
class Button;
class TextLabel;
}  // namespace engine

namespace game {

class CarDetailController;
class GarageCarDetailController;
class MusicManagerController;
class RewardBoxController;
class TuningOptionController;

class GarageController : public engine::Behaviour {
public:
    using VehicleList = std::vector<engine::Ref<vehiclekit::VehicleController>>;
    using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

    ObjectList GeneralCarPack;  // every vehicle display object; all are hidden before one shows
    VehicleList DsCarPack;      // driving school and free city
    VehicleList TaxiCarPack;
    VehicleList PoliceCarPack;
    VehicleList _spawnedVehicles;  // lines up with the shown list for the wheel preview
    int selectedIndex = 0;
    engine::Ref<vehiclekit::VehicleController> selectedVehicle;
    bool currentCarAtIndexIsOwned = false;
    std::shared_ptr<PlayerData> playerData;                           // the game manager's profile
    std::optional<std::vector<OwnedCar>>* playerOwnedCars = nullptr;  // its OwnedCars
    bool isGarage = true;
    int hoursToAddOnCooldown = 4;

    engine::Ref<engine::SceneObject> cooldownModule;
    engine::Ref<engine::TextLabel> cooldownTimerGui;
    ObjectList carIsOwned;     // controls for an owned vehicle that is ready to drive
    ObjectList carIsNotOwned;  // the buying controls
    engine::Ref<engine::TextLabel> pretMasinaCash, pretMasinaDp;
    engine::Ref<engine::TextLabel> btnPretMasinaCash, btnPretMasinaDp;
    engine::Ref<engine::TextLabel> engineUi, transmissionUi;
    // Beside the buying controls: a bought vehicle waits out its cooldown before it drives.
    engine::Ref<engine::TextLabel> cooldownNoticeGui;
    engine::Ref<engine::SceneObject> NotEnoughMoneyModal;  // the notice template, copied per use
    engine::Ref<engine::TextLabel> playerCash, playerCash2;
    engine::Ref<engine::TextLabel> playerDp, playerDp2;
    engine::Ref<engine::TextLabel> experienceGUI, carsGUI, racesGUI;
    engine::Ref<engine::Button> minimLevelBtn;  // the free-city button
    ObjectList freeCityLocked;  // says what opens the free city; shown while it is locked
    // The panels that show the shown vehicle's name, rank, gearbox and ratings.
    std::vector<engine::Ref<GarageCarDetailController>> carDetailPanels;
    engine::Ref<engine::SceneObject> rewardPanel;
    std::vector<engine::Ref<RewardBoxController>> rewardBoxes;  // the daily boxes
    engine::Ref<MusicManagerController> mmc;                    // the menu music

    engine::Ref<engine::SceneObject> cameraPivotPosition;  // the rig that glides
    ObjectList cameraPositionsInGarage;  // 0 vehicle view, 1 general tuning view, 2 wheel view
    engine::Ref<engine::SceneObject> positionToMoveAt;  // the viewpoint being approached
    bool cameraMoveToward = false;
    float cameraMovementSpeed = 2;  // world units per second

    ObjectList TuningOptions;  // every part object of the tuning screen
    std::string clickSound;    // played on each installation
    engine::Ref<engine::AudioSource> clickSoundPlayer;

    int startedCount = 0;  // how often the garage was started in this scene

    void StartGarageData();
    void SelectVehicle();
    void NextVehicle();
    void PreviousVehicle();
    void BuyVehicle(int currencyIndex);
    void SetCoolDownOnVeh();
    void CheckCoolDown();
    void SetBuyButtons();
    void SetUiDetails(CarDetailController* carDetail);
    void SeteazaUiCuDetaliileUtilizatorului();
    void FillGeneralDetails();
    void GetPlayerData();
    void SetCarNumberplate(CarDetailController* carDetails);
    void SetCarOnStartForGameManager();
    void StartDriving();
    void SetCanvasState();
    void SetFreeCityType();
    void SetFreeCityBtn();
    void SeteazaOptiunilePeMasinaSelectata(vehiclekit::VehicleController* vehicle);
    void SetTuningOption(int option);
    void CloseRewardPanel();  // the reward panel's close button
    void InstallTuningOption(int id);
    void ChangeWheelsBySlider(float value);  // the wheel slider's change
    void ViewWheelsOnChange(vehiclekit::VehicleController* vehicle, engine::SceneObject* wheel,
                            bool setActiveStandard);

    bool ShowCooldown() const { return showCooldown; }
    engine::DateTime CoolDownUntilDate() const { return coolDownUntilDate; }

    static void Describe(engine::Description<GarageController>& d);

protected:
    void Created() override;
    void PerFrame() override;

private:
    void LoadGameData();
    // A new calendar day since the day last counted moves the daily boxes on by one.
    void AdvanceDay(PlayerData& p);
    void PutSavedOptionsOn(vehiclekit::VehicleController& vehicle, const OwnedCar& car);
    TuningOptionController* FindOption(int id, engine::SceneObject** object) const;
    void ShowCooldownCountdown();
    void GlideCamera();
    CarDetailController* SelectedDetails() const;
    // The list of the game manager's race type; nullptr for a race type without one.
    const VehicleList* CurrentList() const;

    bool showCooldown = false;
    engine::DateTime coolDownUntilDate;
};

}  // namespace game
