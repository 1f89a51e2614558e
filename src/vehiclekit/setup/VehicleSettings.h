#pragma once
// Settings shared by every vehicle of the game: the speed unit of the instruments, the gearbox
// and accelerator layout of the controls and the exhaust-flame clips. Read from
// vehicle_settings.json in the game data folder (the scene loader's) when a world first asks
// for them. A file that cannot be used is reported once and the defaults drive on.
#include <span>
#include <string>
#include <vector>

#include "engine/scene/StructField.h"

namespace engine {
class World;
}

namespace vehiclekit {

enum class SpeedUnit { KMH = 0, MPH = 1 };

inline constexpr float kMphPerKmh = 0.621371f;

inline std::span<const engine::EnumName> EnumNameTable(SpeedUnit*) {
    static const engine::EnumName names[] = {{"KMH", 0}, {"MPH", 1}};
    return names;
}

class VehicleSettings {
public:
    explicit VehicleSettings(engine::World& world);

    static VehicleSettings& Of(engine::World& world);
    // The built-in data folder's file, for a world without a game data folder.
    static std::string DefaultPath();
    // The file `world` reads: in its scene loader's data folder when one is set.
    static std::string PathFor(const engine::World& world);

    SpeedUnit speedUnit = SpeedUnit::KMH;
    bool automaticGear = true;        // false: the driver shifts with gear up/down
    bool acceleratorAsButton = true;  // false: the accelerator is a slider
    std::vector<std::string> exhaustFlameClips;

    // Replaces the settings with the file's. On bad data nothing changes and the message says
    // what was wrong where; an empty result means success.
    std::string Load(const std::string& path);
    std::string LoadJson(const engine::Json& data, const std::string& source);

    static void DescribeFields(engine::StructFields<VehicleSettings>& f);

    // The unit the instruments show: the player's choice where the world keeps one, the
    // file's `speedUnit` otherwise.
    SpeedUnit Unit() const;
    // Speed in the unit the instruments show.
    float FromKmh(float kmh) const { return Unit() == SpeedUnit::MPH ? kmh * kMphPerKmh : kmh; }

private:
    const engine::World* world_ = nullptr;
};

}  // namespace vehiclekit
