#pragma once
// The one object that holds a running game's state across scene loads: the profile, the menu's
// choices, the speed-limit settings, and every scene change.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameTypes.h"
#include "game/profile/OwnedCar.h"
#include "game/profile/PlayerData.h"
#include "vehiclekit/control/VehicleController.h"

namespace game {

class GarageController;
class TrakKontroller;

// What the next level is driven for: the player's own drive, a kept run watched again, or the
// title screen's demo. Only the player's own drive is booked, paid and saved.
enum class DriveKind { Play, Watch, Demo };

class GameManager : public engine::Behaviour {
public:
    static engine::Ref<GameManager> instance;

    float maxSpeedLimitWarningAllowed = 3;
    float maxSpeedLimitAllowed = 50;
    bool isActiveSpeedLimitInGame = true;
    SkyMaterialSelected skyMaterialSelected = SkyMaterialSelected::Night;
    bool gameIsPaused = false;
    IntroState loadStateIntro = IntroState::Intro;
    bool searchForGC = false;
    IntroState gameState = IntroState::Intro;
    RaceType raceType = RaceType::DrivingSchool;
    engine::Ref<TrakKontroller> selectedTrack;
    int selectedTrackID = 0;
    std::shared_ptr<PlayerData> playerData;  // none until the profile is loaded
    // The vehicle driven in the next level; the garage sets it and keeps it across the load.
    engine::Ref<vehiclekit::VehicleController> SelectedCar;
    engine::Ref<GarageController> gc;
    std::vector<engine::Ref<engine::SceneObject>> systemPrefabs;  // 0: the loading bar
    // The template of the line that says progress was not saved; its first text label gets the
    // words.
    engine::Ref<engine::SceneObject> saveNotice;
    std::vector<engine::Ref<engine::SceneObject>> instancedSystemPrefabs;
    engine::Ref<engine::SceneObject> loadingMenuCanvas;
    DriveKind driveKind = DriveKind::Play;

    // Asks for a scene change. While one is pending (from the request until its load has ended)
    // every later request is ignored: a second drive press must not load the level twice.
    void LoadScene(int sceneIndex);
    void StartLoadingSceneAfterAnimation(int sceneIndex);
    bool SceneChangePending() const { return changePending_; }
    void WaitFunc(float seconds, std::function<void()> action);

    std::shared_ptr<PlayerData> GetPlayerData() const { return playerData; }
    RaceType GetRakeType() const { return raceType; }
    void SetRakeType(RaceType rkt) { raceType = rkt; }
    int GetSelektedTrakID() const { return selectedTrackID; }
    engine::Ref<TrakKontroller> GetSelectedTrack() const { return selectedTrack; }
    void SetSelektedTrak(TrakKontroller* trak);
    void selectedWeather(SkyMaterialSelected newSkyMaterialSelected) {
        skyMaterialSelected = newSkyMaterialSelected;
    }
    SkyMaterialSelected GetSkyMaterialSelected() const { return skyMaterialSelected; }
    void PauseGame();
    void ResumeGame();
    void ResetDetailsOnTrackHolders();

    // Keeps `vehicle` across the coming scene loads for the level to copy; every vehicle kept so
    // is released once the menu scene is loaded again, which brings its own.
    void KeepHandedVehicle(vehiclekit::VehicleController* vehicle);

    void LoadSavedGame();
    void SetPlayerData(const std::shared_ptr<PlayerData>& data);
    void IncrementOwnedCars(OwnedCar car);
    // Runs `step`, one user action, as one save: the saves it asks for are held back and the
    // profile is written once, when it ends. When that write fails, or the step throws, the
    // profile goes back to what it was before the step and the failure is rethrown, so the file
    // and the profile in memory both hold the whole action or none of it.
    void SavingStep(const std::function<void()>& step);
    // How many times this run has written the profile.
    int ProfileWrites() const { return profileWrites_; }

    static void Describe(engine::Description<GameManager>& d);

    void Created() override;
    void FirstFrame() override;

private:
    void LoadSceneAsync(int sceneIndex);
    void KeepSelectedTrack();
    // One look at the load: false while it runs (the bar shows its progress), true once done.
    bool CheckLoad(const std::shared_ptr<engine::SceneLoad>& load, int sceneIndex);
    void ReleaseHandedVehicles();

    // Ends a change, loaded or not: every bar it showed goes and new requests are heard again.
    void EndSceneChange();

    // Saves; when the write fails, puts the profile back as it was before the change, tells
    // the player and rethrows, so the step that asked stops with nothing half done.
    void Save();
    void ShowSaveNotice(const std::string& text);

    engine::Ref<engine::SceneObject> keptTrack_;
    std::vector<engine::Ref<engine::SceneObject>> handedVehicles_;
    bool changePending_ = false;
    bool loading_ = false;
    PlayerData beforeChange_;              // the profile before the change now being saved
    std::optional<PlayerData> stepStart_;  // inside a SavingStep: the profile before it
    bool stepWantsSave_ = false;           // something inside that step asked for a save
    int profileWrites_ = 0;
    engine::Ref<engine::SceneObject> saveNotice_;
};

}  // namespace game
