#pragma once
// Display and control choices. They are not part of the profile and are never stored: loading
// gives all zeros and saving does nothing.
#include <cstdint>

namespace game {

struct GameSettings {
    int32_t standardHeight = 0;
    int32_t standardWidth = 0;
    int32_t resolutionIndex = 0;
    int32_t qualityIndex = 0;
    int32_t drivingModeIndex = 0;
    int32_t gearboxIndex = 0;
    int32_t accelerationIndex = 0;
    int32_t drivingStyleIndex = 0;

    friend bool operator==(const GameSettings&, const GameSettings&) = default;
};

GameSettings LoadGameSettings();
void SaveGameSettings(const GameSettings& settings);

}  // namespace game
