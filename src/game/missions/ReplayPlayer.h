#pragma once
// Plays a recorded drive again: from the menu it sets up the replay's track, vehicle (with its
// parts and fuel), race type and weather, starts the level, and the level's recorder then feeds
// the recorded steps into the engine's input in place of the window and scripts. At the last
// step it compares the state reached with the one recorded. A replay pays nothing and saves
// nothing: the profile is not touched.
//
//   auto& player = game::StartReplay(world, replay);   // the menu scene must be up
//   ... frames ...
//   if (player.Finished()) player.Matches();
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/missions/ReplayFile.h"

namespace game {

class ReplayPlayer : public engine::Behaviour {
public:
    enum class Stage {
        Waiting,  // for the menu's game manager and garage
        Loading,  // the level
        Playing,
        Done,    // every step played: FinalHash and Matches say how it ended
        Failed,  // Error says why; nothing was played (or the level went away)
    };

    // The player of the replay now playing, or null.
    static ReplayPlayer* Active(engine::World& world);

    const Replay& GetReplay() const { return replay_; }
    Stage GetStage() const { return stage_; }
    bool Finished() const { return stage_ == Stage::Done || stage_ == Stage::Failed; }
    // Share of the steps played, 0 to 1.
    float Progress() const;
    size_t StepsPlayed() const { return played_; }
    const std::string& Error() const { return error_; }
    // Failed because the replay was driven on other game data than this world plays.
    bool OtherGameData() const { return otherData_; }
    uint64_t FinalHash() const { return finalHash_; }
    engine::Vec3 FinalPosition() const { return finalPosition_; }
    // Done, and the state reached is the one recorded.
    bool Matches() const { return stage_ == Stage::Done && finalHash_ == replay_.finalHash; }

    // Called by the level's recorder.
    void LevelStarted() { stage_ = Stage::Playing; }
    void StepPlayed(size_t steps, uint64_t hash, engine::Vec3 position);
    void Fail(std::string why);

    static void Describe(engine::Description<ReplayPlayer>& d);

protected:
    void PerFrame() override;
    void Destroyed() override;

private:
    friend ReplayPlayer& StartReplay(engine::World& world, Replay replay);
    bool SetUp();

    Replay replay_;
    Stage stage_ = Stage::Waiting;
    std::string error_;
    bool otherData_ = false;
    size_t played_ = 0;
    int waited_ = 0;
    bool lessonClosed_ = false;
    uint64_t finalHash_ = 0;
    engine::Vec3 finalPosition_{0, 0, 0};
};

// Starts playing `replay` in `world`, whose menu scene is loaded (or about to be): a replay
// driven on other game data fails at once, saying so. The player's object stays across scene
// loads; destroying it stops the replay and gives the controls back.
ReplayPlayer& StartReplay(engine::World& world, Replay replay);

}  // namespace game
