/*
 * Turns the advertising settings JSON into a checked AdSettings, or into one error text that says
 * where the problem is. LoadAdSettings reads the file and hands its bytes to ParseAdSettings,
 * which fills a local AdSettings through the Text, Number and Choice helpers. A helper gives back
 * its fallback when the key is absent and throws Bad when the value is wrong; ParseAdSettings
 * catches that and reports it. The settings therefore come back whole or not at all.
 */
#include "ads/AdSettings.h"

#include "engine/core/JsonLimits.h"
#include "engine/platform/ReadFile.h"

namespace ads {

namespace {

using Json = engine::Json;

// Thrown by the helpers and by ParseAdSettings, and caught at the end of ParseAdSettings, so it
// does not reach callers. The text becomes the result's error unchanged, so it must already hold
// the full place, such as "settings.units[2].id".
struct Bad {
    std::string what;
};

std::string Text(const Json& j, const char* key, const std::string& where, std::string fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) throw Bad{where + "." + key + ": expected text"};
    return j[key].get<std::string>();
}

float Number(const Json& j, const char* key, const std::string& where, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw Bad{where + "." + key + ": expected a number"};
    double v = j[key].get<double>();
    // Both ends are accepted: 0 and 600 pass, -1 and 601 throw. Testing for "not inside" rather
    // than "outside" also turns away a value that is not a number, for which each comparison is
    // false.
    if (!(v >= 0 && v <= 600)) throw Bad{where + "." + key + ": expected 0 to 600 seconds"};
    return static_cast<float>(v);
}

template <class E>
E Choice(const Json& j, const char* key, const std::string& where,
         std::initializer_list<std::pair<const char*, E>> names, E fallback) {
    if (!j.contains(key)) return fallback;
    // A value that is not text becomes an empty string, which matches none of the names passed
    // below, so it ends in the same error as an unknown word.
    std::string given = j[key].is_string() ? j[key].get<std::string>() : std::string();
    std::string list;
    // The list grows with each name that fails to match, so by the time of the throw it holds them
    // all, as in "expected one of loads, fails".
    for (auto& [name, value] : names) {
        if (given == name) return value;
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    throw Bad{where + "." + key + ": expected one of " + list};
}

}  // namespace

// Searches in file order, so the first unit wins if two share an id; the parser does not reject
// duplicates. The pointer leads into `units` and is good only while that list is unchanged and
// alive. An unknown id gives null.
const UnitSettings* AdSettings::FindUnit(const std::string& id) const {
    for (const UnitSettings& u : units)
        if (u.id == id) return &u;
    return nullptr;
}

AdSettingsResult ParseAdSettings(const std::string& text) {
    AdSettingsResult r;
    engine::JsonParse parsed = engine::ParseJson(text);
    if (!parsed.Ok()) {
        r.error = parsed.error;
        return r;
    }
    const Json& j = parsed.value;
    try {
        if (!j.is_object()) throw Bad{"expected an object"};
        AdSettings s;
        // Passing the field's own default as the fallback keeps "house" when the key is absent,
        // and that then passes the check below.
        s.provider = Text(j, "provider", "settings", s.provider);
        if (s.provider != "house" && s.provider != "scripted")
            throw Bad{"settings.provider: expected house or scripted"};
        s.androidGameId = Text(j, "androidGameId", "settings", "");
        s.iphoneGameId = Text(j, "iphoneGameId", "settings", "");
        // Unlike the helpers, value() throws the JSON library's own exception when the key holds
        // something other than a boolean. The second handler below is there for that.
        s.initialiseFails = j.value("initialiseFails", false);
        s.closeAfterSeconds = Number(j, "closeAfterSeconds", "settings", s.closeAfterSeconds);
        s.rewardAfterSeconds = Number(j, "rewardAfterSeconds", "settings", s.rewardAfterSeconds);
        if (j.contains("units")) {
            if (!j["units"].is_array()) throw Bad{"settings.units: expected a list"};
            for (size_t i = 0; i < j["units"].size(); ++i) {
                const Json& u = j["units"][i];
                std::string where = "settings.units[" + std::to_string(i) + "]";
                if (!u.is_object()) throw Bad{where + ": expected an object"};
                UnitSettings unit;
                unit.id = Text(u, "id", where, "");
                // An absent id and an empty one both arrive here as an empty string, and both are
                // refused because FindUnit looks units up by id.
                if (unit.id.empty()) throw Bad{where + ".id: expected the unit's identifier"};
                unit.format = Choice(
                    u, "format", where,
                    {{"interstitial", AdFormat::Interstitial}, {"rewarded", AdFormat::Rewarded}},
                    AdFormat::Rewarded);
                unit.load = Choice(u, "load", where,
                                   {{"loads", LoadOutcome::Loads}, {"fails", LoadOutcome::Fails}},
                                   LoadOutcome::Loads);
                unit.show = Choice(u, "show", where,
                                   {{"watched", ShowOutcome::WatchedToEnd},
                                    {"closedEarly", ShowOutcome::ClosedEarly},
                                    {"failsToShow", ShowOutcome::FailsToShow}},
                                   ShowOutcome::WatchedToEnd);
                s.units.push_back(std::move(unit));
            }
        }
        if (j.contains("houseAdverts")) {
            if (!j["houseAdverts"].is_array()) throw Bad{"settings.houseAdverts: expected a list"};
            for (size_t i = 0; i < j["houseAdverts"].size(); ++i) {
                const Json& a = j["houseAdverts"][i];
                std::string where = "settings.houseAdverts[" + std::to_string(i) + "]";
                if (!a.is_object()) throw Bad{where + ": expected an object"};
                HouseAdvert advert;
                advert.title = Text(a, "title", where, "");
                advert.body = Text(a, "body", where, "");
                advert.picture = Text(a, "picture", where, "");
                // Without this key the advert keeps the default colour from HouseAdvert. The
                // length is checked before the loop, which reads exactly four entries.
                if (a.contains("colour")) {
                    const Json& c = a["colour"];
                    if (!c.is_array() || c.size() != 4)
                        throw Bad{where + ".colour: expected four numbers from 0 to 1"};
                    for (int k = 0; k < 4; ++k) {
                        if (!c[k].is_number())
                            throw Bad{where + ".colour: expected four numbers from 0 to 1"};
                        advert.colour[k] = c[k].get<float>();
                    }
                }
                s.houseAdverts.push_back(std::move(advert));
            }
        }
        // Set only after the last check, so a throw anywhere above leaves `settings` empty;
        // callers tell success from failure by that.
        r.settings = std::move(s);
    } catch (const Bad& b) {
        r.error = b.what;
    } catch (const nlohmann::json::exception& e) {
        r.error = std::string("settings: ") + e.what();
    }
    return r;
}

AdSettingsResult LoadAdSettings(const std::filesystem::path& file) {
    // A settings file is small; anything that is not a regular file is refused, not waited on.
    engine::FileRead read = engine::ReadRegularFile(file, size_t{1} << 20);
    if (!read.bytes) return {std::nullopt, file.string() + ": cannot be read: " + read.error};
    AdSettingsResult r = ParseAdSettings(*read.bytes);
    // Puts the file in front of the place inside it, giving for example "ads.json:
    // settings.units[0].id: expected the unit's identifier".
    if (!r.settings) r.error = file.string() + ": " + r.error;
    return r;
}

}  // namespace ads
