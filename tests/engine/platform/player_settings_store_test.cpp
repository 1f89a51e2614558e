// The player's settings file: read into the world's record, written back when it changed, keys
// of other versions kept, a damaged file set aside with one notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/PlayerSettingsStore.h"
#include "engine/scene/World.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerSettings;
using engine::PlayerSettingsStore;
using engine::PlayerSettingsValues;

// Gives each test an empty temporary folder and a settings path inside it, and takes the store
// through its round trip. Load reads the file into the world's PlayerSettings record, Set changes
// that record, and SaveIfChanged or repeated Update calls write it back. Load comes before any
// write, as it tells the store which file to use. Tests then open a second World on the same path,
// so that what they compare has come from disk and not from memory.
class PlayerSettingsStoreTest : public ::testing::Test {
protected:
    PlayerSettingsStoreTest() {
        // The process id keeps test processes running side by side out of each other's folder. Ids
        // are reused, so leftovers of an earlier run are removed first.
        dir = fs::temp_directory_path() / ("settings_store_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The drivingschool folder is not created here. Without a Put, Load meets a missing folder
        // and the first write has to create it.
        file = dir / "drivingschool" / "settings.json";
    }
    ~PlayerSettingsStoreTest() override { fs::remove_all(dir); }

    void Put(const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test calls Load.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> out;
        // The iterator throws if the folder does not exist, so call this only after Put or after
        // the store has written.
        for (const auto& e : fs::directory_iterator(file.parent_path()))
            if (e.path().filename().string().starts_with("settings.json.bad-"))
                out.push_back(e.path());
        return out;
    }

    fs::path dir, file;
};

TEST_F(PlayerSettingsStoreTest, ChangesAreWrittenAndReadBackWithUnknownKeysKept) {
    Put(R"({"masterVolume": 0.5, "fromANewerGame": {"a": [1, 2]}, "speedUnit": "Mph"})");
    PlayerSettingsValues changed;
    {
        // This world ends with the block; only the file and the copy in changed outlive it.
        engine::World world;
        auto& store = world.Service<PlayerSettingsStore>();
        store.Load(file);
        auto& settings = world.Service<PlayerSettings>();
        EXPECT_FLOAT_EQ(settings.Values().masterVolume, 0.5f);
        EXPECT_EQ(settings.Values().speedUnit, engine::SpeedUnit::Mph);
        EXPECT_EQ(store.Notice(), "");
        // Nothing changed: nothing is written.
        EXPECT_TRUE(store.SaveIfChanged());
        EXPECT_EQ(store.Writes(), 0);

        changed = settings.Values();
        changed.fullscreen = true;
        changed.windowWidth = 1600;
        changed.windowHeight = 900;
        changed.quality = engine::GraphicsQuality::Low;
        changed.touchControls = engine::TouchControls::Off;
        changed.ghost = false;
        changed.effectsVolume = 0.25f;
        changed.keyBindings["Throttle"] = {"I", "Up"};
        changed.padBindings["Brake"] = {"lefttrigger"};
        settings.Set(changed);
        EXPECT_TRUE(store.SaveIfChanged());
        EXPECT_EQ(store.Writes(), 1);
    }
    const std::string written = Read(file);
    EXPECT_NE(written.find("\"fromANewerGame\""), std::string::npos) << written;
    engine::World again;
    again.Service<PlayerSettingsStore>().Load(file);
    EXPECT_EQ(again.Service<PlayerSettings>().Values(), changed);
    // The unknown key survives a second write too.
    PlayerSettingsValues next = changed;
    next.vsync = false;
    again.Service<PlayerSettings>().Set(next);
    ASSERT_TRUE(again.Service<PlayerSettingsStore>().SaveIfChanged());
    // The nested content has to survive, not just the key's name. The search also relies on the
    // writer putting one space after the colon.
    EXPECT_NE(Read(file).find("\"a\": ["), std::string::npos) << Read(file);
    EXPECT_TRUE(SetAside().empty());
}

TEST_F(PlayerSettingsStoreTest, AChangeIsWrittenOnceItHasRested) {
    engine::World world;
    auto& store = world.Service<PlayerSettingsStore>();
    store.Load(file);  // missing: the defaults
    EXPECT_EQ(world.Service<PlayerSettings>().Values(), PlayerSettingsValues{});
    PlayerSettingsValues v;
    double now = 10;
    // A slider dragged for a second: many changes, one write after it stops.
    for (int i = 0; i < 60; ++i, now += 1.0 / 60) {
        // Runs from 0 to 59/60, a new value on each frame, so the setting never rests during the
        // drag. The last one, 59/60, is what the file must hold in the end.
        v.musicVolume = static_cast<float>(i) / 60;
        world.Service<PlayerSettings>().Set(v);
        store.Update(now);
    }
    EXPECT_EQ(store.Writes(), 0);
    // Let go: nothing yet while the value rests, then one write.
    const double letGo = now;
    // The last change was seen one frame before letGo, about 0.017 s, so the rest ends that much
    // before letGo + kRestSeconds. Stopping 0.05 s short stays clear of it.
    for (; now < letGo + PlayerSettingsStore::kRestSeconds - 0.05; now += 1.0 / 60)
        store.Update(now);
    EXPECT_EQ(store.Writes(), 0);
    // Carries on from the same clock to several frames past the rest, which also shows that the
    // write is not repeated.
    for (; now < letGo + PlayerSettingsStore::kRestSeconds + 0.1; now += 1.0 / 60)
        store.Update(now);
    EXPECT_EQ(store.Writes(), 1);
    ASSERT_TRUE(fs::exists(file));
    engine::World again;
    again.Service<PlayerSettingsStore>().Load(file);
    EXPECT_FLOAT_EQ(again.Service<PlayerSettings>().Values().musicVolume, 59.0f / 60);
}

TEST_F(PlayerSettingsStoreTest, ADamagedFileIsSetAsideOnceAndTheDefaultsUsed) {
    // The last three cases pair one bad key with a valid masterVolume. The record must still equal
    // the defaults, so a damaged file is refused whole and not read in part.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", R"({"masterVolume": 0.5,)"},
        {"not an object", "[1, 2]"},
        {"a wrong type", R"({"fullscreen": "yes", "masterVolume": 0.5})"},
        {"out of its range", R"({"windowWidth": 12, "masterVolume": 0.5})"},
        {"an unknown choice", R"({"quality": "Ultra", "masterVolume": 0.5})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, or SetAside would count its file too.
        fs::remove_all(file.parent_path());
        Put(c.text);
        engine::World world;
        auto& store = world.Service<PlayerSettingsStore>();
        store.Load(file);
        EXPECT_EQ(world.Service<PlayerSettings>().Values(), PlayerSettingsValues{});
        EXPECT_FALSE(fs::exists(file));
        auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), c.text);
        const std::string notice = store.Notice();
        EXPECT_NE(notice, "");
        // Notice only looks, while TakeNotice hands the text over and empties it.
        EXPECT_EQ(store.TakeNotice(), notice);
        EXPECT_EQ(store.Notice(), "") << "shown once";
        int told = 0;
        for (const std::string& line : world.GetLog().Lines())
            told += line.find("moved it to") != std::string::npos;
        EXPECT_EQ(told, 1);
        // The next change writes a good file where the damaged one was.
        PlayerSettingsValues v;
        v.ghost = false;
        world.Service<PlayerSettings>().Set(v);
        EXPECT_TRUE(store.SaveIfChanged());
        engine::World again;
        again.Service<PlayerSettingsStore>().Load(file);
        EXPECT_FALSE(again.Service<PlayerSettings>().Values().ghost);
        // Still the one from the first Load: neither writing the good file nor reading it back
        // sets another aside.
        EXPECT_EQ(SetAside().size(), 1u);
    }
}

TEST_F(PlayerSettingsStoreTest, ARunThatMustNotWriteLeavesTheFilesAlone) {
    const std::string bad = "{oops";
    Put(bad);
    engine::World world;
    auto& store = world.Service<PlayerSettingsStore>();
    // Has to come before Load, since Load itself moves a damaged file away.
    store.SetWritable(false);
    store.Load(file);
    EXPECT_EQ(Read(file), bad);
    EXPECT_TRUE(SetAside().empty());
    PlayerSettingsValues v;
    v.vsync = false;
    world.Service<PlayerSettings>().Set(v);
    store.SaveIfChanged();
    // Two updates 100 s apart give the change time to rest, so the timed path is tried as well as
    // the direct save.
    store.Update(100);
    store.Update(200);
    EXPECT_EQ(Read(file), bad);
    EXPECT_EQ(store.Writes(), 0);
}

TEST_F(PlayerSettingsStoreTest, VolumesOutsideTheirRangeAreBroughtIntoIt) {
    // Unlike a windowWidth of 12, which condemns the file, a volume out of range is clamped: 3
    // becomes 1 and -1 becomes 0.
    Put(R"({"masterVolume": 3, "musicVolume": -1})");
    engine::World world;
    world.Service<PlayerSettingsStore>().Load(file);
    EXPECT_FLOAT_EQ(world.Service<PlayerSettings>().Values().masterVolume, 1);
    EXPECT_FLOAT_EQ(world.Service<PlayerSettings>().Values().musicVolume, 0);
    EXPECT_TRUE(SetAside().empty());
}

}  // namespace
