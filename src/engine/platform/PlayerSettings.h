#pragma once
// The player's own choices (volumes, window, graphics quality, units, touch controls, ghost,
// control bindings), one set per world. Whoever changes a value calls Changed(), and whoever
// applies them (the window, the renderer, the mixer, the dashboard) compares the revision it
// last applied with Revision(), so a change takes effect at once and costs nothing otherwise.
// Where the values are stored is the settings store's business, not this record's.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class World;

enum class GraphicsQuality { Low, Medium, High };
enum class SpeedUnit { Kmh, Mph };
// Automatic shows the on-screen touch controls from the first touch onwards.
enum class TouchControls { Automatic, On, Off };

struct PlayerSettingsValues {
    float masterVolume = 1.0f;   // 0 to 1
    float musicVolume = 0.8f;    // 0 to 1
    float effectsVolume = 1.0f;  // 0 to 1
    bool fullscreen = false;
    int32_t windowWidth = 1280;
    int32_t windowHeight = 720;
    bool vsync = true;
    GraphicsQuality quality = GraphicsQuality::High;
    SpeedUnit speedUnit = SpeedUnit::Kmh;
    TouchControls touchControls = TouchControls::Automatic;
    bool ghost = true;
    // Rebound controls by input action name ("Throttle"): the keys by their position on the
    // keyboard (scancode names, "W"), the controller's buttons and axes by name ("a",
    // "lefttrigger"). An action missing here keeps its default binding.
    std::map<std::string, std::vector<std::string>> keyBindings;
    std::map<std::string, std::vector<std::string>> padBindings;

    friend bool operator==(const PlayerSettingsValues&, const PlayerSettingsValues&) = default;
};

class PlayerSettings {
public:
    explicit PlayerSettings(World&) {}

    const PlayerSettingsValues& Values() const { return values_; }
    // Replaces every value and counts a change when any differs.
    void Set(const PlayerSettingsValues& values) {
        if (values == values_) return;
        values_ = values;
        ++revision_;
    }
    // Counts up on every change; starts at 1 so that a reader starting at 0 applies once.
    uint64_t Revision() const { return revision_; }

private:
    PlayerSettingsValues values_;
    uint64_t revision_ = 1;
};

}  // namespace engine
