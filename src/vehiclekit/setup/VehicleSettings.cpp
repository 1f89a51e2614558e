#include "vehiclekit/setup/VehicleSettings.h"

#include <exception>
#include <filesystem>

#include "engine/core/JsonLimits.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsFile.h"
#include "engine/scene/World.h"

namespace vehiclekit {

using engine::Json;

VehicleSettings::VehicleSettings(engine::World& world) : world_(&world) {
    // Whatever is wrong with the file, the world gets its settings: a failure here would be
    // retried, and logged, at every use, several times a physics step.
    const std::string path = PathFor(world);
    std::string error;
    try {
        error = Load(path);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
    }
    // Load changes nothing unless the whole file is good, so the defaults stand.
    if (!error.empty()) world.GetLog().Tell(error + "; driving with the default vehicle settings");
}

SpeedUnit VehicleSettings::Unit() const {
    if (world_)
        if (const auto* player = world_->FindService<engine::PlayerSettings>())
            return player->Values().speedUnit == engine::SpeedUnit::Mph ? SpeedUnit::MPH
                                                                        : SpeedUnit::KMH;
    return speedUnit;
}

VehicleSettings& VehicleSettings::Of(engine::World& world) {
    return world.Service<VehicleSettings>();
}

std::string VehicleSettings::DefaultPath() {
#ifdef DS_DATA_DIR
    return std::string(DS_DATA_DIR) + "/vehicle_settings.json";
#else
    return "data/vehicle_settings.json";
#endif
}

std::string VehicleSettings::PathFor(const engine::World& world) {
    if (auto* scenes = world.FindService<engine::SceneManager>())
        if (const std::filesystem::path& folder = scenes->Loader().DataFolder(); !folder.empty())
            return (folder / "vehicle_settings.json").string();
    return DefaultPath();
}

std::string VehicleSettings::Load(const std::string& path) {
    // Only a small regular file: a folder reads as nothing, and a pipe would block for good (the
    // check is made on the open file, so nothing can be swapped in between).
    engine::FileRead read = engine::ReadRegularFile(path, size_t{1} << 20);
    if (!read.bytes) return path + ": cannot open the vehicle settings: " + read.error;
    engine::JsonParse data = engine::ParseJson(*read.bytes);
    if (!data.Ok()) return path + ": not valid JSON: " + data.error;
    return LoadJson(data.value, path);
}

std::string VehicleSettings::LoadJson(const Json& data, const std::string& source) {
    engine::SettingsRead r = engine::ReadSettings(data, *this, source);
    return r.error;
}

void VehicleSettings::DescribeFields(engine::StructFields<VehicleSettings>& f) {
    f.Field("speedUnit", &VehicleSettings::speedUnit)
        .Range(0, 1)
        .Field("automaticGear", &VehicleSettings::automaticGear)
        .Field("acceleratorAsButton", &VehicleSettings::acceleratorAsButton)
        .Field("exhaustFlameClips", &VehicleSettings::exhaustFlameClips);
}

}  // namespace vehiclekit
