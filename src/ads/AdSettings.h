#pragma once
// The advertising settings, read from the game data folder: which provider serves adverts, the
// game's identifiers at the service, the advert units each provider knows, and the providers'
// own options. Identifiers live here rather than in code.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdService.h"
#include "engine/core/Color.h"
#include "engine/scene/StructField.h"

namespace ads {

// How the scripted provider answers, per unit: tests and demos choose an outcome.
enum class LoadOutcome { Loads, Fails };
enum class ShowOutcome { WatchedToEnd, ClosedEarly, FailsToShow };

inline std::span<const engine::EnumName> EnumNameTable(AdFormat*) {
    static const engine::EnumName names[] = {{"interstitial", 0}, {"rewarded", 1}};
    return names;
}
inline std::span<const engine::EnumName> EnumNameTable(LoadOutcome*) {
    static const engine::EnumName names[] = {{"loads", 0}, {"fails", 1}};
    return names;
}
inline std::span<const engine::EnumName> EnumNameTable(ShowOutcome*) {
    static const engine::EnumName names[] = {
        {"watched", 0}, {"closedEarly", 1}, {"failsToShow", 2}};
    return names;
}

struct UnitSettings {
    std::string id;
    AdFormat format = AdFormat::Rewarded;
    LoadOutcome load = LoadOutcome::Loads;         // scripted provider
    ShowOutcome show = ShowOutcome::WatchedToEnd;  // scripted provider
    int failsFirst = 0;  // scripted provider: this many loads fail before one succeeds

    static void DescribeFields(engine::StructFields<UnitSettings>& f);
};

struct HouseAdvert {
    std::string title;
    std::string body;
    engine::Color colour{0.12f, 0.32f, 0.62f, 1};
    std::string picture;  // a picture beside the text, by sprite name; none when empty

    static void DescribeFields(engine::StructFields<HouseAdvert>& f);
};

struct AdSettings {
    std::string provider = "house";  // "house" or "scripted"
    std::string androidGameId;
    std::string iphoneGameId;
    std::vector<UnitSettings> units;
    bool initialiseFails = false;  // scripted provider
    float closeAfterSeconds = 3;   // house interstitials: the close button waits this long
    float rewardAfterSeconds = 5;  // house rewarded adverts: watched to the end after this
    std::vector<HouseAdvert> houseAdverts;

    const UnitSettings* FindUnit(const std::string& id) const;

    static void DescribeFields(engine::StructFields<AdSettings>& f);
};

struct AdSettingsResult {
    std::optional<AdSettings> settings;
    std::string error;               // what is wrong and where
    std::vector<std::string> notes;  // values moved into their range, for the log
};

AdSettingsResult ParseAdSettings(const std::string& text);
AdSettingsResult LoadAdSettings(const std::filesystem::path& file);

}  // namespace ads
