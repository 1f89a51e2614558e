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

namespace ads {

// How the scripted provider answers, per unit: tests and demos choose an outcome.
enum class LoadOutcome { Loads, Fails };
enum class ShowOutcome { WatchedToEnd, ClosedEarly, FailsToShow };

struct UnitSettings {
    std::string id;
    AdFormat format = AdFormat::Rewarded;
    LoadOutcome load = LoadOutcome::Loads;         // scripted provider
    ShowOutcome show = ShowOutcome::WatchedToEnd;  // scripted provider
};

struct HouseAdvert {
    std::string title;
    std::string body;
    float colour[4] = {0.12f, 0.32f, 0.62f, 1};
    std::string picture;  // a picture beside the text, by sprite name; none when empty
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
};

struct AdSettingsResult {
    std::optional<AdSettings> settings;
    std::string error;  // what is wrong and where
};

AdSettingsResult ParseAdSettings(const std::string& text);
AdSettingsResult LoadAdSettings(const std::filesystem::path& file);

}  // namespace ads
