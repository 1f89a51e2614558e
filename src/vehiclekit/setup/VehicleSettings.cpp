#include "vehiclekit/setup/VehicleSettings.h"

#include <exception>
#include <filesystem>

#include "engine/core/JsonLimits.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace vehiclekit {

using engine::Json;

VehicleSettings::VehicleSettings(engine::World& world) {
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
    if (!error.empty()) world.GetLog().Write(error + "; driving with the default vehicle settings");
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
    if (!data.is_object()) return source + ": expected an object";
    VehicleSettings next = *this;
    auto fail = [&](const char* field, const char* expected) {
        return source + ": field " + field + ": expected " + expected;
    };
    if (auto it = data.find("speedUnit"); it != data.end()) {
        if (*it == "KMH")
            next.speedUnit = SpeedUnit::KMH;
        else if (*it == "MPH")
            next.speedUnit = SpeedUnit::MPH;
        else
            return fail("speedUnit", "KMH or MPH");
    }
    if (auto it = data.find("automaticGear"); it != data.end()) {
        if (!it->is_boolean()) return fail("automaticGear", "true or false");
        next.automaticGear = it->get<bool>();
    }
    if (auto it = data.find("acceleratorAsButton"); it != data.end()) {
        if (!it->is_boolean()) return fail("acceleratorAsButton", "true or false");
        next.acceleratorAsButton = it->get<bool>();
    }
    if (auto it = data.find("exhaustFlameClips"); it != data.end()) {
        if (!it->is_array()) return fail("exhaustFlameClips", "a list of clip names");
        next.exhaustFlameClips.clear();
        for (const Json& clip : *it) {
            if (!clip.is_string()) return fail("exhaustFlameClips", "a list of clip names");
            next.exhaustFlameClips.push_back(clip.get<std::string>());
        }
    }
    *this = std::move(next);
    return {};
}

}  // namespace vehiclekit
