/*
 * Turns the manifest text into a map from clip name to ClipInfo, all or nothing: the first bad
 * entry discards those already read. Keys left out keep ClipInfo's defaults, and unknown keys are
 * ignored.
 */
#include "engine/audio/SoundManifest.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<SoundManifest> ParseSoundManifest(std::string_view json, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<SoundManifest> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The false turns parse exceptions off, so bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return fail("it is not JSON");
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object())
        return fail("it has no \"clips\" object");
    SoundManifest out;
    for (const auto& [name, entry] : doc["clips"].items()) {
        if (!entry.is_object()) return fail("clip \"" + name + "\" is not an object");
        ClipInfo info;
        // Null here means the key is absent, which is allowed. A key present with a JSON null
        // yields a pointer and fails the type check that follows.
        auto value = [&](const char* key) -> const nlohmann::json* {
            auto it = entry.find(key);
            return it == entry.end() ? nullptr : &*it;
        };
        if (const auto* v = value("loop")) {
            if (!v->is_boolean()) return fail("clip \"" + name + "\": loop is not true or false");
            info.loop = v->get<bool>();
        }
        if (const auto* v = value("group")) {
            if (!v->is_string() || (*v != "music" && *v != "effects"))
                return fail("clip \"" + name + "\": group is neither \"music\" nor \"effects\"");
            info.music = *v == "music";
        }
        if (const auto* v = value("rpm")) {
            if (!v->is_number() || v->get<double>() <= 0 || v->get<double>() > 30000)
                return fail("clip \"" + name + "\": rpm is not a speed from 1 to 30000");
            info.rpm = v->get<float>();
        }
        if (const auto* v = value("kind")) {
            if (!v->is_string()) return fail("clip \"" + name + "\": kind is not text");
            info.kind = v->get<std::string>();
        }
        // The parser keeps the last of any repeated names, so emplace meets each name once.
        out.emplace(name, std::move(info));
    }
    return out;
}

}  // namespace engine
