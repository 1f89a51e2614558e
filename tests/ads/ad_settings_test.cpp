// The advertising settings file: what is wrong is named, and the shipped file serves the units
// the menu's advert slots ask for.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdSettings.h"

namespace {

// Feeds the parser broken texts, from bad syntax through a wrong root type to single fields, and
// looks for a fragment of the message. Matching a fragment leaves the surrounding wording free,
// while the path, down to the list index, has to be right.
TEST(AdSettings, BadSettingsNameWhatIsWrong) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The last text is well-formed JSON but 5001 levels deep, the outer object plus 5000 arrays,
    // so it must be turned down for its depth and not its syntax.
    const Case cases[] = {
        {"{\"provider\": ", "parse error"},
        {"[1, 2]", "expected an object"},
        {R"({"provider": "network"})", "settings.provider: expected house or scripted"},
        {R"({"units": [{"format": "rewarded"}]})", "settings.units[0].id"},
        {R"({"units": [{"id": "U", "format": "banner"}]})",
         "settings.units[0].format: expected one of interstitial, rewarded"},
        {R"({"rewardAfterSeconds": -1})", "settings.rewardAfterSeconds: expected 0 to 600"},
        {R"({"houseAdverts": [{"colour": [1, 1]}]})", "settings.houseAdverts[0].colour"},
        {R"({"houseAdverts": [{"picture": 3}]})",
         "settings.houseAdverts[0].picture: expected text"},
        {R"({"units": )" + std::string(5000, '[') + std::string(5000, ']') + "}", "nested"},
    };
    for (const Case& c : cases) {
        ads::AdSettingsResult r = ads::ParseAdSettings(c.text);
        // A failure must yield no settings at all, besides a message. EXPECT lets the remaining
        // cases run, and the streamed text tells which one failed.
        EXPECT_FALSE(r.settings) << c.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// Reads the real data file from the source tree, so an edit to that file can fail this test.
TEST(AdSettings, TheShippedFileServesTheMenusSlots) {
    ads::AdSettingsResult r =
        ads::LoadAdSettings(std::string(DS_SOURCE_DIR) + "/data/ads_settings.json");
    // ASSERT, because the lines below dereference the settings.
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_EQ(r.settings->provider, "house");
    EXPECT_EQ(r.settings->androidGameId.size(), 7u);
    const ads::UnitSettings* interstitial = r.settings->FindUnit("Interstitial_Android");
    const ads::UnitSettings* rewarded = r.settings->FindUnit("Rewarded_Android");
    ASSERT_TRUE(interstitial && rewarded);
    EXPECT_EQ(interstitial->format, ads::AdFormat::Interstitial);
    EXPECT_EQ(rewarded->format, ads::AdFormat::Rewarded);
    // An empty list would let the loop below pass without checking a single picture.
    EXPECT_FALSE(r.settings->houseAdverts.empty());
    for (const ads::HouseAdvert& a : r.settings->houseAdverts)
        EXPECT_FALSE(a.picture.empty()) << a.title;
}

}  // namespace
