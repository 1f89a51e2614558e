#include "game/missions/ReplayRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Files.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/PlayerClicks.h"
#include "engine/ui/UiLayout.h"
#include "game/core/GameManager.h"
#include "game/frontend/TrakKontroller.h"
#include "game/missions/CasyCanvasController.h"
#include "game/missions/ReplayPlayer.h"
#include "game/missions/ReplayStore.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/TuningOptionCarManagerController.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

namespace {

struct Hash {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Real(float f) {
        uint32_t u = std::bit_cast<uint32_t>(f);
        Bytes(&u, sizeof u);
    }
    void Vec(engine::Vec3 v) {
        for (int i = 0; i < 3; ++i) Real(v[i]);
    }
};

vehiclekit::VehicleController* PlayerCar(engine::World& world) {
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    return m ? m->activePlayerVehicle.Get() : nullptr;
}

// The stronger of two steering inputs; the first on a tie, as the vehicle merges them.
float Stronger(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

uint64_t FinalStateHash(engine::World& world) {
    vehiclekit::VehicleController* car = PlayerCar(world);
    if (!car) return 0;
    Hash h;
    const engine::Transform& t = car->GetTransform();
    h.Vec(t.Position());
    engine::Quat q = t.Rotation();
    for (float f : {q.x, q.y, q.z, q.w}) h.Real(f);
    if (engine::RigidBody* body = car->Body()) {
        h.Vec(body->Velocity());
        h.Vec(body->AngularVelocity());
    }
    uint8_t flags = uint8_t(car->canControl) | uint8_t(car->engineRunning) << 1;
    if (auto* panel = world.FindComponent<CasyCanvasController>()) {
        h.Real(panel->timeLeft);
        flags |= uint8_t(panel->timerStart) << 2;
    }
    h.Bytes(&flags, 1);
    return h.h;
}

engine::Vec3 PlayerPosition(engine::World& world) {
    vehiclekit::VehicleController* car = PlayerCar(world);
    return car ? car->GetTransform().Position() : engine::Vec3(0, 0, 0);
}

std::string GameDataIdentity(engine::World& world) {
    namespace fs = std::filesystem;
    fs::path folder;
    if (auto* scenes = world.FindService<engine::SceneManager>())
        folder = scenes->Loader().DataFolder();
    // The data does not change under a running game: each folder is read once.
    static std::map<fs::path, std::string> known;
    if (auto it = known.find(folder); it != known.end()) return it->second;
    std::vector<fs::path> files;
    std::error_code ec;
    if (!folder.empty()) {
        for (fs::recursive_directory_iterator it(folder / "scenes", ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        if (fs::is_regular_file(folder / "vehicle_settings.json", ec))
            files.push_back(folder / "vehicle_settings.json");
    }
    std::sort(files.begin(), files.end());
    Hash h;
    for (const fs::path& f : files) {
        std::string name = fs::relative(f, folder, ec).generic_string();
        h.Bytes(name.data(), name.size() + 1);
        std::string why;
        auto bytes = engine::ReadWholeFile(f.string(), size_t{256} << 20, why);
        if (bytes) h.Bytes(bytes->data(), bytes->size());
    }
    char text[17];
    for (int i = 0; i < 16; ++i) text[i] = "0123456789abcdef"[(h.h >> (60 - 4 * i)) & 15];
    text[16] = 0;
    std::string identity = std::to_string(files.size()) + "-" + text;
    known.emplace(folder, identity);
    return identity;
}

ReplayRecorder& ReplayRecorder::Begin(engine::Component& level,
                                      vehiclekit::VehicleController& car) {
    engine::World& world = level.GetWorld();
    ReplayRecorder& r = level.Object().AddComponent<ReplayRecorder>();
    // The presses that led here (the menu's last button) are not part of the drive.
    world.Service<engine::PlayerClicks>().Take();
    ReplayPlayer* player = ReplayPlayer::Active(world);
    if (player && player->GetStage() == ReplayPlayer::Stage::Loading) {
        r.playing_ = true;
        r.player_ = player;
        r.run_ = player->GetReplay();
        world.GetRandom().SetState({r.run_.seed, r.run_.randomDraws});
        vehiclekit::VehicleInput::Of(world).SetPlayback(true);
        player->LevelStarted();
    } else {
        Replay& run = r.run_;
        run.dataBuild = GameDataIdentity(world);
        engine::Random::State random = world.GetRandom().GetState();
        run.seed = random.seed;
        run.randomDraws = random.draws;
        run.vehicle = car.Object().Name();
        if (auto* detail = car.GetComponent<CarDetailController>())
            run.vehicleSettings.emplace_back("id", detail->Id);
        run.vehicleSettings.emplace_back("fuel", std::bit_cast<int32_t>(car.fuelTank));
        if (auto* parts = car.GetComponent<TuningOptionCarManagerController>())
            for (int id : parts->FittedIds()) run.vehicleSettings.emplace_back("part", id);
        if (GameManager* gm = GameManager::instance.Get()) {
            run.raceType = static_cast<uint8_t>(gm->raceType);
            run.weather = static_cast<uint8_t>(gm->skyMaterialSelected);
            if (gm->selectedTrack) run.track = gm->selectedTrack->rakeTrakId;
        }
    }
    // Both the drive and its replays meet their physics steps on the same frames from here.
    world.RestartStepPhase();
    // This step's input is already in: it is the run's first (the hooks start on the next).
    if (r.playing_) {
        if (r.run_.steps.empty()) {
            r.ended_ = true;
            player->Fail("the replay holds no steps");
            return r;
        }
        r.PlayStep();
        r.PressRecordedClicks();
    }
    r.EndStep();
    return r;
}

void ReplayRecorder::EndStep() {
    engine::World& world = GetWorld();
    if (playing_) {
        if (holding_) {
            PressNextStepsClicks();  // still owed, after the pause
            return;
        }
        ReplayPlayer* player = player_.Get();
        if (!player) {
            // The player was stopped: the controls are the window's again.
            ended_ = true;
            vehiclekit::VehicleInput::Of(world).SetPlayback(false);
            return;
        }
        ++played_;
        player->StepPlayed(played_, FinalStateHash(world), PlayerPosition(world));
        PressNextStepsClicks();
        if (played_ >= run_.steps.size()) {
            ended_ = true;
            world.Service<engine::Input>().SetState({});
        }
        return;
    }
    // A drive longer than a replay holds keeps its first part.
    if (run_.steps.size() >= Replay::kMaxSteps) return;
    // The autopilot (a test script's hand) is not the player's input: such a drive would not
    // play back, so it is not kept.
    if (vehiclekit::VehicleController* car = PlayerCar(world))
        if (auto* pilot = car->OwnAutopilot(); pilot && pilot->IsActiveAndEnabled())
            assisted_ = true;
    Sample(run_.steps.emplace_back());
    // The buttons pressed since the last step came before this step's work, as its input did.
    for (std::string& path : world.Service<engine::PlayerClicks>().Take())
        if (run_.clicks.size() < Replay::kMaxClicks)
            run_.clicks.push_back({uint32_t(run_.steps.size() - 1), std::move(path)});
    if ((run_.steps.size() - 1) % Replay::kPathEvery == 0) SamplePose();
    run_.finalHash = FinalStateHash(world);
    engine::Vec3 p = PlayerPosition(world);
    for (int i = 0; i < 3; ++i) run_.finalPosition[i] = p[i];
}

void ReplayRecorder::Sample(ReplayStep& step) const {
    engine::World& world = GetWorld();
    const engine::InputState keys = world.Service<engine::Input>().State();
    const vehiclekit::DriverInput other = vehiclekit::VehicleInput::Of(world).OtherSources();
    step.held = keys.held;
    step.pressed = keys.pressed;
    step.throttle = std::max(keys.axes.throttle, other.throttle);
    step.brake = std::max(keys.axes.brake, other.brake);
    step.steer = Stronger(keys.axes.steer, other.steer);
    step.handbrake = std::max(keys.axes.handbrake, other.handbrake);
    step.boost = std::max(keys.axes.boost, other.boost);
}

void ReplayRecorder::SamplePose() {
    vehiclekit::VehicleController* car = PlayerCar(GetWorld());
    if (!car) return;
    ReplayPose pose;
    pose.seconds = float(double(run_.steps.size() - 1) * engine::Time::kGameStep);
    engine::Vec3 p = car->GetTransform().Position();
    engine::Quat q = car->GetTransform().Rotation();
    for (int i = 0; i < 3; ++i) pose.position[i] = p[i];
    pose.rotation[0] = q.x;
    pose.rotation[1] = q.y;
    pose.rotation[2] = q.z;
    pose.rotation[3] = q.w;
    run_.path.push_back(pose);
}

// The recorded step goes into the input before anything of the step reads it: in the step's
// first physics step, or at the start of its per-frame work when no physics step runs.
void ReplayRecorder::PlayStep() {
    if (!playing_ || ended_) return;
    engine::World& world = GetWorld();
    const uint64_t frame = world.GetTime().frameCount;
    if (frame == frameApplied_) return;
    frameApplied_ = frame;
    holding_ = false;
    engine::Input& input = world.Service<engine::Input>();
    const engine::InputState live = input.State();
    const GameManager* gm = GameManager::instance.Get();
    const bool watched = gm && gm->driveKind == DriveKind::Watch;
    // The watcher's pause: no recorded step is used up, and the watcher's own keys reach the
    // pause panel until time runs again.
    if (HoldsThisFrame()) {
        holding_ = true;
        return;
    }
    paused_ = false;
    engine::InputState state;  // past the last step every control is let go
    if (played_ < run_.steps.size()) {
        const ReplayStep& s = run_.steps[played_];
        state.held = s.held;
        state.pressed = s.pressed;
        state.axes = {s.throttle, s.brake, s.steer, s.handbrake, s.boost};
    }
    if (watched) {
        // Someone watching chooses the camera and may pause; the drive, and the pauses its
        // driver took, are the recording's.
        state.held = (state.held & ~kViewBits) | (live.held & (kViewBits | kPauseBit));
        state.pressed = (state.pressed & ~kViewBits) | (live.pressed & (kViewBits | kPauseBit));
        if (live.pressed & kPauseBit) paused_ = true;
    }
    input.SetState(state);
    // The watcher's own presses are not part of the drive.
    world.Service<engine::PlayerClicks>().Take();
}

bool ReplayRecorder::HoldsThisFrame() const {
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->driveKind != DriveKind::Watch || !Paused()) return false;
    engine::World& world = GetWorld();
    const engine::Time& t = world.GetTime();
    const bool pauseKey = world.Service<engine::Input>().Pressed(engine::InputAction::Pause);
    return pauseKey || t.timeScale == 0 || t.deltaTime <= 0;
}

void ReplayRecorder::PressRecordedClicks() {
    // A driver's press came with the frame's input, before its physics steps: pressed again at
    // the same place, a pause it opened stops this frame's physics as it did then.
    if (!playing_ || ended_ || HoldsThisFrame()) return;
    engine::World& world = GetWorld();
    while (nextClick_ < run_.clicks.size() && run_.clicks[nextClick_].step <= played_) {
        const ReplayClick& c = run_.clicks[nextClick_++];
        if (c.step != played_) continue;
        pressing_ = true;
        std::string why;
        const bool pressed = engine::PressButton(world, c.path, &why);
        pressing_ = false;
        if (!pressed) world.GetLog().Write("replay: the recorded press of " + why);
    }
}

void ReplayRecorder::PressNextStepsClicks() {
    if (!playing_ || ended_) return;
    GetWorld().MainThread().Post([self = engine::Ref<ReplayRecorder>(this)] {
        if (ReplayRecorder* r = self.Get()) r->PressRecordedClicks();
    });
}

void ReplayRecorder::PerFrame() {
    if (ended_) return;
    PlayStep();
    EndStep();
}

void ReplayRecorder::Finish() {
    if (playing_ || ended_) return;
    run_.finishSeconds = double(run_.steps.size()) * engine::Time::kGameStep;
    Store();
}

void ReplayRecorder::Store() {
    if (playing_ || ended_) return;
    ended_ = true;
    if (run_.steps.empty()) return;
    engine::World& world = GetWorld();
    if (assisted_) {
        world.GetLog().Write("The drive's replay was not kept: the autopilot drove");
        return;
    }
    std::string error;
    if (!ReplayStore(world.GetPlatform().DataFolder()).Keep(run_, error))
        world.GetLog().Write("The drive's replay was not kept: " + error);
}

void KeepUnfinishedRuns(engine::World& world) {
    for (ReplayRecorder* r : world.FindComponents<ReplayRecorder>(true)) r->Store();
}

void ReplayRecorder::Describe(engine::Description<ReplayRecorder>& d) {
    // Before the components that read the controls in the same step.
    d.Order(-900);
}

DS_REGISTER_COMPONENT(ReplayRecorder);

}  // namespace game
