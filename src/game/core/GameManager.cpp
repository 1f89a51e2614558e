/*
 * Carries the profile and the player's menu choices from scene to scene, and runs every scene
 * change and profile save. A scene change goes from LoadScene through a one second wait to
 * StartLoadingSceneAfterAnimation, which puts up the loading bar, and then to CheckLoad, which
 * repeats until the load is done. Saves pass through Save, which keeps beforeChange_ as the
 * profile to go back to when a write fails. SavingStep holds those saves back so that several
 * changes succeed or fail together. LoadSavedGame has to come first, since the saving code works
 * on the profile it sets up.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/core/GameSaverController.h"
#include "game/core/LoadMenuController.h"
#include "game/core/PointsManager.h"
#include "game/frontend/GarageController.h"
#include "game/frontend/TrakKontroller.h"
#include "game/profile/ProfileStore.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Created() {
    // Every game manager sets the frame rate, the duplicate that removes itself included.
    GetWorld().GetTime().targetFrameRate = 60;
    // A second manager removes itself before it touches instance, so the first one and the profile
    // it holds stay in charge.
    if (instance && instance.Get() != this) {
        GetWorld().Destroy(Object());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(Object());
}

void GameManager::FirstFrame() {
    // The profile is loaded first, so playerData is set by the time the garage starts.
    LoadSavedGame();
    gc->StartGarageData();
}

void GameManager::WaitFunc(float seconds, std::function<void()> action) {
    RunAfter(seconds, std::move(action));
}

void GameManager::LoadScene(int sceneIndex) {
    if (changePending_) return;
    // Set at the request, not when the load starts, so a second press during the one second wait
    // is already ignored.
    changePending_ = true;
    if (sceneIndex == 0) gameState = loadStateIntro;
    WaitFunc(1.0f, [this, sceneIndex] { StartLoadingSceneAfterAnimation(sceneIndex); });
}

void GameManager::StartLoadingSceneAfterAnimation(int sceneIndex) {
    // The test is on loading_, not changePending_, because a request that came through LoadScene
    // has already set changePending_ by now.
    if (loading_) return;  // one load at a time, and one bar for it
    if (systemPrefabs.empty() || !systemPrefabs[0]) {
        GetWorld().GetLog().Write(
            "GameManager: systemPrefabs holds no loading bar; the scene change does not start");
        // Without this reset, LoadScene would ignore every later request.
        changePending_ = false;
        return;
    }
    changePending_ = true;
    loading_ = true;
    // The chosen card is copied before the load starts, while the menu scene that holds it still
    // exists.
    KeepSelectedTrack();
    engine::SceneObject& bar = GetWorld().Copy(*systemPrefabs[0]);
    loadingMenuCanvas = &bar;
    GetWorld().KeepAcrossLoads(bar);
    instancedSystemPrefabs.emplace_back(&bar);
    LoadSceneAsync(sceneIndex);
}

void GameManager::LoadSceneAsync(int sceneIndex) {
    if (sceneIndex != 0) searchForGC = false;
    gameIsPaused = false;
    auto load = GetWorld().Service<engine::SceneManager>().LoadSceneAsync(sceneIndex);
    // A load that is already done is finished here; otherwise the same check is repeated each
    // frame. The shared pointer captured by the lambda keeps the load's state alive meanwhile.
    if (CheckLoad(load, sceneIndex)) return;
    RunEachFrame([this, load, sceneIndex] { return CheckLoad(load, sceneIndex); });
}

bool GameManager::CheckLoad(const std::shared_ptr<engine::SceneLoad>& load, int sceneIndex) {
    if (!load->isDone) {
        // The bar is full at a progress of 0.9: 0.45 shows as 0.5, and anything from 0.9 up is
        // clamped to 1.
        if (loadingMenuCanvas)
            if (auto* menu = loadingMenuCanvas->GetComponent<LoadMenuController>();
                menu && menu->slider)
                menu->slider->SetValue(std::clamp(load->progress / 0.9f, 0.0f, 1.0f));
        return false;
    }
    // Comes before the error test, so a failed load also takes its bar away and lets the player
    // ask again.
    EndSceneChange();
    // A load that failed left the old scene running: its garage is still the one in charge, and
    // the vehicles handed to it are still in use.
    if (!load->error.empty()) return true;
    if (sceneIndex == 0) {
        ReleaseHandedVehicles();
        driveKind = DriveKind::Play;  // back in the menu, the next level is the player's again
    }
    if (searchForGC) {
        // The garage of the new scene is looked up by tag half a second after the load, replacing
        // the reference to the old one. LoadSceneAsync clears searchForGC for scenes other than 0.
        WaitFunc(0.5f, [this] {
            engine::SceneObject* holder = GetWorld().FindWithTag("GarageController");
            gc = holder ? holder->GetComponent<GarageController>() : nullptr;
            gc->StartGarageData();
        });
    }
    return true;
}

void GameManager::KeepHandedVehicle(vehiclekit::VehicleController* vehicle) {
    if (!vehicle) return;
    engine::SceneObject& o = vehicle->Object();
    GetWorld().KeepAcrossLoads(o);
    // An object is listed once, however often the same vehicle is handed over.
    for (const auto& kept : handedVehicles_)
        if (kept.Get() == &o) return;
    handedVehicles_.emplace_back(&o);
}

void GameManager::ReleaseHandedVehicles() {
    // Without this every trip to a level left one more car standing in the menu.
    for (const auto& kept : handedVehicles_)
        if (kept) GetWorld().Destroy(*kept);
    handedVehicles_.clear();
}

void GameManager::EndSceneChange() {
    // The bar's entry is found by comparing with loadingMenuCanvas, so this runs before that
    // reference is cleared. Entries whose object is gone are dropped too.
    std::erase_if(instancedSystemPrefabs, [this](const engine::Ref<engine::SceneObject>& o) {
        return o == loadingMenuCanvas || !o;
    });
    if (loadingMenuCanvas) GetWorld().Destroy(*loadingMenuCanvas);
    loadingMenuCanvas = nullptr;
    loading_ = false;
    changePending_ = false;
}

void GameManager::SetSelektedTrak(TrakKontroller* trak) {
    selectedTrack = trak;
    selectedTrackID = trak->rakeTrakId;
}

void GameManager::KeepSelectedTrack() {
    TrakKontroller* card = selectedTrack.Get();
    // A card that is already a kept copy stays as it is, so loading again without a new choice
    // makes no copy of a copy.
    if (!card || card->Object().KeptAcrossLoads()) return;
    // The level reads the chosen mission from the card after the menu is gone: an inactive copy
    // that survives the load holds the card's data, and only the latest one is kept.
    engine::World& world = GetWorld();
    // Activation stays suspended until the copy has been switched off and marked as kept.
    world.SuspendActivation();
    engine::SceneObject& copy = world.Copy(card->Object());
    copy.SetActive(false);
    world.KeepAcrossLoads(copy);
    world.ResumeActivation();
    // The old copy cannot be the card just copied, since a kept card has returned above.
    if (keptTrack_) world.Destroy(*keptTrack_);
    keptTrack_ = &copy;
    // From here on selectedTrack points at the copy, which outlives the menu's own card.
    selectedTrack = copy.GetComponent<TrakKontroller>();
}

void GameManager::PauseGame() {
    GetWorld().GetTime().timeScale = 0;
}
void GameManager::ResumeGame() {
    GetWorld().GetTime().timeScale = 1;
}

void GameManager::ResetDetailsOnTrackHolders() {
    for (engine::SceneObject* holder : GetWorld().FindAllWithTag("TrackHolder"))
        if (auto* card = holder->GetComponent<TrakKontroller>()) card->SetDetails();
}

// A missing file gives a first-time profile. Nothing is written here: the filled lists and the
// raised level reach the file with the next save.
void GameManager::LoadSavedGame() {
    playerData = GameSaverController::LoadPlayer(GetWorld());
    if (!playerData) playerData = std::make_shared<PlayerData>(FirstTimeProfile());
    FillMissingLists(*playerData);
    // A profile saved before levels were earned gets the level its experience has reached.
    RaiseLevel(*playerData);
    beforeChange_ = *playerData;
    if (std::string notice = SavingRefusedNotice(GetWorld().GetPlatform()); !notice.empty())
        ShowSaveNotice(notice);
}

void GameManager::SetPlayerData(const std::shared_ptr<PlayerData>& data) {
    // Another object's data is taken over into the existing profile instead of swapping the
    // pointer, so code that shares playerData still sees the live one. Passing playerData itself
    // just saves.
    if (data && data != playerData && playerData) {
        TakeOverMembers(*playerData, *data);
    }
    Save();
}

void GameManager::Save() {
    if (stepStart_) {
        stepWantsSave_ = true;  // written once, when the step ends
        return;
    }
    try {
        GameSaverController::SavePlayer(GetWorld());
    } catch (const ProfileWriteFailed&) {
        // The contents are put back in place, so everyone holding the shared pointer sees the
        // restored values.
        if (playerData) *playerData = beforeChange_;
        ShowSaveNotice("Progress could not be saved");
        throw;
    }
    ++profileWrites_;
    // What was just saved becomes the state a later failed save returns to.
    if (playerData) beforeChange_ = *playerData;
}

void GameManager::SavingStep(const std::function<void()>& step) {
    // An inner step joins the outer one, which does the single write and the rollback for both.
    if (stepStart_ || !playerData) return step();  // already inside one
    stepStart_ = *playerData;
    stepWantsSave_ = false;
    try {
        step();
    } catch (...) {
        // Nothing of the step reached the file: the profile goes back to match it.
        *playerData = *stepStart_;
        beforeChange_ = *stepStart_;
        stepStart_.reset();
        throw;
    }
    // Makes a failed write undo the whole step. If the step takes 500 cash and adds a car, the
    // cash comes back and the car goes.
    beforeChange_ = *stepStart_;
    // Must be cleared before Save, which would otherwise only set stepWantsSave_ again and write
    // nothing.
    stepStart_.reset();
    if (stepWantsSave_) Save();
}

void GameManager::ShowSaveNotice(const std::string& text) {
    engine::World& world = GetWorld();
    // One notice at a time: a newer one replaces the last.
    if (saveNotice_) world.Destroy(*saveNotice_);
    saveNotice_ = nullptr;
    if (!saveNotice) {
        world.GetLog().Write("GameManager: no save notice template; not shown: " + text);
        return;
    }
    engine::SceneObject& notice = world.Copy(*saveNotice);
    notice.SetActive(true);
    saveNotice_ = &notice;
    if (auto* label = notice.GetComponentInChildren<engine::TextLabel>(true)) label->text = text;
}

void GameManager::IncrementOwnedCars(OwnedCar car) {
    if (!playerData->OwnedCars) playerData->OwnedCars.emplace();
    playerData->OwnedCars->push_back(std::move(car));
    // The profile passed is the one already held, so this only saves; outside a SavingStep, a
    // failed write takes the car out again.
    SetPlayerData(playerData);
}

void GameManager::Describe(engine::Description<GameManager>& d) {
    d.Order(-1000)  // runs before every other component
        .Field("maxSpeedLimitWarningAllowed", &GameManager::maxSpeedLimitWarningAllowed)
        .Field("maxSpeedLimitAllowed", &GameManager::maxSpeedLimitAllowed)
        .Field("isActiveSpeedLimitInGame", &GameManager::isActiveSpeedLimitInGame)
        .Field("gameIsPaused", &GameManager::gameIsPaused)
        .Field("loadStateIntro", &GameManager::loadStateIntro)
        .Field("searchForGC", &GameManager::searchForGC)
        .Field("gameState", &GameManager::gameState)
        .Field("raceType", &GameManager::raceType)
        .Field("selectedTrack", &GameManager::selectedTrack)
        .Field("selectedTrackID", &GameManager::selectedTrackID)
        .Field("SelectedCar", &GameManager::SelectedCar)
        .Field("gc", &GameManager::gc)
        .Field("systemPrefabs", &GameManager::systemPrefabs)
        .Field("instancedSystemPrefabs", &GameManager::instancedSystemPrefabs)
        .Field("saveNotice", &GameManager::saveNotice)
        .Operation("LoadScene", &GameManager::LoadScene)
        .Operation("PauseGame", &GameManager::PauseGame)
        .Operation("ResumeGame", &GameManager::ResumeGame)
        .Operation("ResetDetailsOnTrackHolders", &GameManager::ResetDetailsOnTrackHolders);
}

DS_REGISTER_COMPONENT(GameManager);

}  // namespace game
