#pragma once
// A recorded drive: what is needed to start it again exactly (the game data it was driven on,
// the seed, the vehicle with its tuning and wheels, the track and the weather), the player's
// input for every game step, and how it ended. The file is small, versioned and read as
// untrusted input: a damaged, cut short or foreign file is refused with the reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace game {

// The player's controls during one game step.
struct ReplayStep {
    uint32_t held = 0;                         // one bit per input action
    uint32_t pressed = 0;                      // went down on this step
    float throttle = 0, brake = 0, steer = 0;  // analogue input beside the keys (a controller,
    float handbrake = 0, boost = 0;            // the on-screen controls)
    bool operator==(const ReplayStep&) const = default;
};

// Where the player's vehicle was, sampled through the drive, for a ghost to follow.
struct ReplayPose {
    float seconds = 0;  // game time since the start
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};  // quaternion x, y, z, w
    bool operator==(const ReplayPose&) const = default;
};

// A button the player pressed (on screen, by the menu keys) during a step, by its object's path.
struct ReplayClick {
    uint32_t step = 0;
    std::string path;
    bool operator==(const ReplayClick&) const = default;
};

struct Replay {
    static constexpr uint16_t kVersion = 3;
    // Twenty minutes of steps; a longer drive stops recording rather than growing the file.
    static constexpr uint32_t kMaxSteps = 20 * 60 * 60;
    // The path takes a pose every this many steps.
    static constexpr uint32_t kPathEvery = 6;
    static constexpr uint32_t kMaxPoses = kMaxSteps / kPathEvery + 1;
    static constexpr size_t kMaxText = 128;
    static constexpr size_t kMaxClicks = 4096;
    static constexpr size_t kMaxSettings = 64;
    static constexpr size_t kMaxFileBytes = 4 << 20;

    std::string dataBuild;     // identity of the game data driven on
    uint64_t seed = 0;         // the world's random numbers at the start: this seed,
    uint64_t randomDraws = 0;  // and this many numbers taken from it since
    std::string vehicle;
    // The vehicle's tuning and wheels, by name, as the garage set them.
    std::vector<std::pair<std::string, int32_t>> vehicleSettings;
    int32_t track = 0;
    uint8_t raceType = 0;
    uint8_t weather = 0;
    double finishSeconds = -1;  // game time from the start to the finish panel; < 0: not reached
    uint64_t finalHash = 0;
    float finalPosition[3] = {0, 0, 0};
    std::vector<ReplayStep> steps;
    std::vector<ReplayPose> path;     // a pose every few steps, in time order
    std::vector<ReplayClick> clicks;  // in step order

    bool Finished() const { return finishSeconds >= 0; }
};

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// Nothing, with `error` set, for anything that is not a whole replay of a known version.
std::optional<Replay> DecodeReplay(std::span<const uint8_t> bytes, std::string& error);

}  // namespace game
