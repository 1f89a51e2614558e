#include "ads/AdSettings.h"

#include "engine/core/JsonLimits.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/SettingsFile.h"

namespace ads {

// Searches in file order, so the first unit wins if two share an id; the parser does not reject
// duplicates. The pointer leads into `units` and is good only while that list is unchanged and
// alive. An unknown id gives null.
const UnitSettings* AdSettings::FindUnit(const std::string& id) const {
    for (const UnitSettings& u : units)
        if (u.id == id) return &u;
    return nullptr;
}

void UnitSettings::DescribeFields(engine::StructFields<UnitSettings>& f) {
    f.Field("id", &UnitSettings::id)
        .Field("format", &UnitSettings::format)
        .Range(0, 1)
        .Field("load", &UnitSettings::load)
        .Range(0, 1)
        .Field("show", &UnitSettings::show)
        .Range(0, 2)
        .Field("failsFirst", &UnitSettings::failsFirst)
        .Range(0, 1000);
}

void HouseAdvert::DescribeFields(engine::StructFields<HouseAdvert>& f) {
    f.Field("title", &HouseAdvert::title)
        .Field("body", &HouseAdvert::body)
        .Field("colour", &HouseAdvert::colour)
        .Field("picture", &HouseAdvert::picture);
}

void AdSettings::DescribeFields(engine::StructFields<AdSettings>& f) {
    // A close button or a reward that waits longer than ten minutes is a broken file, not a
    // choice: refused rather than shortened.
    f.Field("provider", &AdSettings::provider)
        .Field("androidGameId", &AdSettings::androidGameId)
        .Field("iphoneGameId", &AdSettings::iphoneGameId)
        .Field("initialiseFails", &AdSettings::initialiseFails)
        .Field("closeAfterSeconds", &AdSettings::closeAfterSeconds)
        .Range(0, 600)
        .Unit("s")
        .Field("rewardAfterSeconds", &AdSettings::rewardAfterSeconds)
        .Range(0, 600)
        .Unit("s")
        .Field("units", &AdSettings::units)
        .Field("houseAdverts", &AdSettings::houseAdverts);
}

AdSettingsResult ParseAdSettings(const std::string& text) {
    AdSettingsResult r;
    engine::JsonParse parsed = engine::ParseJson(text);
    if (!parsed.Ok()) {
        r.error = parsed.error;
        return r;
    }
    AdSettings s;
    engine::SettingsRead read = engine::ReadSettings(parsed.value, s, "", "settings");
    r.notes = std::move(read.notes);
    if (!read.Ok()) {
        r.error = std::move(read.error);
        return r;
    }
    // What the descriptions cannot say: the provider is one of two names, and a unit is found
    // by its identifier.
    if (s.provider != "house" && s.provider != "scripted") {
        r.error = "settings.provider: expected house or scripted, found \"" + s.provider + "\"";
        return r;
    }
    for (size_t i = 0; i < s.units.size(); ++i)
        if (s.units[i].id.empty()) {
            r.error =
                "settings.units[" + std::to_string(i) + "].id: expected the unit's identifier";
            return r;
        }
    r.settings = std::move(s);
    return r;
}

AdSettingsResult LoadAdSettings(const std::filesystem::path& file) {
    // A settings file is small; anything that is not a regular file is refused, not waited on.
    engine::FileRead read = engine::ReadRegularFile(file, size_t{1} << 20);
    if (!read.bytes) {
        AdSettingsResult failed;
        failed.error = file.string() + ": cannot be read: " + read.error;
        return failed;
    }
    AdSettingsResult r = ParseAdSettings(*read.bytes);
    if (!r.settings) r.error = file.string() + ": " + r.error;
    for (std::string& note : r.notes) note = file.string() + ": " + note;
    return r;
}

}  // namespace ads
