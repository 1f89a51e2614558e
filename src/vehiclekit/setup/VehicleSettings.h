#pragma once
// Settings shared by every vehicle of the game: the speed unit of the instruments, the gearbox
// and accelerator layout of the controls and the exhaust-flame clips. Read from
// data/vehicle_settings.json when a world first asks for them.
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Description.h"

namespace engine {
class World;
}

namespace vehiclekit {

enum class SpeedUnit { KMH = 0, MPH = 1 };

inline std::span<const engine::EnumName> EnumNameTable(SpeedUnit*) {
    static const engine::EnumName names[] = {{"KMH", 0}, {"MPH", 1}};
    return names;
}

class VehicleSettings {
public:
    explicit VehicleSettings(engine::World& world);

    static VehicleSettings& Of(engine::World& world);
    static std::string DefaultPath();

    SpeedUnit speedUnit = SpeedUnit::KMH;
    bool automaticGear = true;        // false: the driver shifts with gear up/down
    bool acceleratorAsButton = true;  // false: the accelerator is a slider
    std::vector<std::string> exhaustFlameClips;

    // Replaces the settings with the file's. On bad data nothing changes and the message says
    // what was wrong where; an empty result means success.
    std::string Load(const std::string& path);
    std::string LoadJson(const engine::Json& data, const std::string& source);

    // Speed in the unit the instruments show.
    float FromKmh(float kmh) const { return speedUnit == SpeedUnit::MPH ? kmh * 0.621371f : kmh; }
};

}  // namespace vehiclekit
