// The sound list: what each clip is for, and lists that cannot be used.
#include <gtest/gtest.h>

#include "engine/audio/SoundManifest.h"

using namespace engine;

namespace {

// Feeds JSON text to ParseSoundManifest and checks the clips it returns or the reason it gives for
// refusing. The accepted list has one clip with every field, one without rpm and kind, and one
// empty object, which is still valid and does not loop. The group "music" sets the music flag and
// "effects" leaves it off.
TEST(SoundManifestTest, ReadsWhatEachClipIsFor) {
    std::string why;
    auto m = ParseSoundManifest(R"({"clips": {
        "engine_sports_low": {"loop": true, "group": "effects", "rpm": 2000, "kind": "sports"},
        "music/menu1": {"loop": true, "group": "music"},
        "click": {}}})",
                                &why);
    ASSERT_TRUE(m) << why;
    ASSERT_EQ(m->size(), 3u);
    const ClipInfo& engine = m->at("engine_sports_low");
    EXPECT_TRUE(engine.loop);
    EXPECT_FALSE(engine.music);
    EXPECT_EQ(engine.rpm, 2000);
    EXPECT_EQ(engine.kind, "sports");
    EXPECT_TRUE(m->at("music/menu1").music);
    EXPECT_FALSE(m->at("click").loop) << "a clip plays once unless it says it loops";
}

// Each refused list is paired with a fragment its reason must contain, so the rest of the wording
// is free to change.
TEST(SoundManifestTest, RefusesListsItCannotUse) {
    struct Case {
        const char* json;
        const char* why;
    } cases[] = {
        {"not json", "not JSON"},
        {"[]", "no \"clips\""},
        {R"({"clips": []})", "no \"clips\""},
        {R"({"clips": {"a": 1}})", "\"a\" is not an object"},
        {R"({"clips": {"a": {"loop": "yes"}}})", "loop"},
        {R"({"clips": {"a": {"group": "voices"}}})", "group"},
        {R"({"clips": {"a": {"rpm": -5}}})", "rpm"},
        {R"({"clips": {"a": {"rpm": "2000"}}})", "rpm"},
        {R"({"clips": {"a": {"kind": 3}}})", "kind"},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a reason left by an earlier list cannot satisfy a later
        // one.
        std::string why;
        EXPECT_FALSE(ParseSoundManifest(c.json, &why)) << c.json;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.json << ": " << why;
    }
}

}  // namespace
