#pragma once
// Records the player's drive on a mission track, step by step, from the moment the car stands at
// the track's start: the controls of every game step (keys, pedals, stick and the on-screen
// controls), a pose every few steps, and how it ended. At the finish panel, or when the track
// is left, the run goes to the player's replays. While a replay plays (ReplayPlayer) the same
// component puts the recorded steps back into the engine's input instead, and reports each
// step's state to the player.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "game/missions/ReplayFile.h"

namespace engine {
class World;
}
namespace vehiclekit {
class VehicleController;
}

namespace game {

class ReplayPlayer;

class ReplayRecorder : public engine::Behaviour {
public:
    // Starts on `level`'s object once the player's car stands at the start. From here physics
    // steps and random numbers go as they went in the run replayed (or as a replay will find
    // them).
    static ReplayRecorder& Begin(engine::Component& level, vehiclekit::VehicleController& car);

    bool Playing() const { return playing_; }
    const Replay& Run() const { return run_; }
    size_t Steps() const { return run_.steps.size(); }
    // The finish panel opened: the run ends here with its time.
    void Finish();
    // Ends the run (once) and keeps it in the player's replays.
    void Store();
    // Someone watching paused by a way the recording cannot hold (the on-screen button): no
    // recorded step is used up until time runs again.
    void WatcherPaused() {
        if (playing_ && !pressing_) paused_ = true;
    }

    static void Describe(engine::Description<ReplayRecorder>& d);

protected:
    void PerPhysicsStep() override { PlayStep(); }
    void PerFrame() override;
    void Destroyed() override { Store(); }

private:
    void PlayStep();
    // The presses recorded for the step about to be played, at the next frame's input.
    void PressNextStepsClicks();
    void PressRecordedClicks();
    bool HoldsThisFrame() const;
    // The step's input is in and read: record it, or tell the player where the replay stands.
    void EndStep();
    void Sample(ReplayStep& step) const;
    void SamplePose();

    // While a run is watched from its track card, the watcher's camera, help, screenshot and
    // ghost keys are live in place of the recorded ones, and the watcher's pause holds the run.
    static constexpr uint32_t kPauseBit = 1u << uint32_t(engine::InputAction::Pause);
    static constexpr uint32_t kViewBits = 1u << uint32_t(engine::InputAction::CameraChange) |
                                          1u << uint32_t(engine::InputAction::Help) |
                                          1u << uint32_t(engine::InputAction::Screenshot) |
                                          1u << uint32_t(engine::InputAction::Ghost);
    bool Paused() const { return paused_; }

    Replay run_;
    bool paused_ = false;   // the watcher paused: steps wait until time runs again
    bool holding_ = false;  // this frame uses up no recorded step
    bool playing_ = false;
    bool ended_ = false;
    bool assisted_ = false;      // the autopilot drove the player's car at some step
    uint64_t frameApplied_ = 0;  // the world frame whose recorded step is in the input
    size_t played_ = 0;
    size_t nextClick_ = 0;
    bool pressing_ = false;  // a recorded press is being made again, not the watcher's  // the
                             // first recorded click not yet pressed again
    engine::Ref<ReplayPlayer> player_;
};

// Keeps the runs still being recorded, as the program ends (which runs no game code itself).
void KeepUnfinishedRuns(engine::World& world);

// The state a replay must reach: the player's vehicle (placement, velocities, whether it can be
// driven), the mission's countdown, bit for bit. 0 when there is no player vehicle.
uint64_t FinalStateHash(engine::World& world);
engine::Vec3 PlayerPosition(engine::World& world);

// The identity of the game data the world plays (its scenes and vehicle settings): a replay
// driven on other data cannot be played the same. Worked out once per data folder.
std::string GameDataIdentity(engine::World& world);

}  // namespace game
