/*
 * Saves and loads profiles in a temporary data folder and checks the outcome from three sides: the
 * value returned, the files left on disk and the lines in the log. Loading has outcomes that must
 * stay apart: no profile at all, a stored profile, and an empty one in place of damaged bytes. A
 * platform that loads or saves also becomes the folder's writer through a lock file, which is why
 * that file turns up in the folder listings. Other tests make the folder unusable, unwritable or
 * already taken, and expect a refused save to be logged while the stored profile stays as it was.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"
#include "game/profile/ProfileTestSupport.h"

namespace {

using namespace profiletest;
namespace fs = std::filesystem;

// Gives each test an empty folder, a platform pointed at it and a log of its own, so no lock, file
// or message carries over from one test to the next.
class ProfileStoreTest : public ::testing::Test {
protected:
    ProfileStoreTest() { platform.SetDataFolder(folder.path()); }
    fs::path ProfileFile() const { return game::ProfilePath(folder.str()); }

    // Declared before the platform, so it is destroyed after it: the platform is gone before the
    // folder is deleted.
    TempFolder folder;
    engine::Platform platform;
    engine::Log log;
};

TEST_F(ProfileStoreTest, JoinsTheFileNameToTheFolderAsText) {
    EXPECT_EQ(game::ProfilePath("/data/ds"), "/data/ds/RT4418pd.txt");
}

TEST_F(ProfileStoreTest, NoFileMeansNoProfileAndWritesNothing) {
    EXPECT_FALSE(game::LoadPlayer(platform, log).has_value());
    // Only the lock that makes this run the folder's writer.
    std::vector<fs::path> files(fs::directory_iterator(folder.path()), {});
    // Comparing the whole listing also catches a stray profile or temporary file.
    EXPECT_EQ(files, std::vector<fs::path>{game::LockPath(ProfileFile())});
    EXPECT_TRUE(fs::is_empty(files[0]));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProfileStoreTest, FirstStartGetsTheStartingLists) {
    PlayerData p = game::FirstTimeProfile();
    game::FillMissingLists(p);
    EXPECT_TRUE(p.isFirstTime);
    for (const auto* list : {&p.IdUnlockedCars, &p.RewardedForID, &p.OwnedLevels})
        EXPECT_EQ(*list, std::vector<int32_t>{});
    // An optional without a value is not equal to an empty vector, so these checks prove that the
    // lists exist and not merely that they hold nothing.
    EXPECT_EQ(p.OwnedCars, std::vector<OwnedCar>{});
    EXPECT_EQ(p.cooldownCars, std::vector<CooldownCar>{});
    // The houses are the exception among the filled lists: they start with two entries instead of
    // none.
    EXPECT_EQ(p.OwnedHouses, (std::vector<HomeHouses>{{1, 2, true}, {1, 6, true}}));
}

TEST_F(ProfileStoreTest, SavesAndLoadsTheWholeProfile) {
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    // The file must hold exactly the encoder's bytes, with nothing added before or after them.
    EXPECT_EQ(ReadBytes(ProfileFile()), game::EncodeProfile(TypicalProfile()));
    EXPECT_FALSE(fs::exists(ProfileFile().string() + game::kTempSuffix));
    auto loaded = game::LoadPlayer(platform, log);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, TypicalProfile());
    EXPECT_TRUE(log.Lines().empty());
}

// Saving must replace the file. If it appended, three streams would follow one another, which the
// decoder refuses, as the damaged-file test shows.
TEST_F(ProfileStoreTest, SavingTwiceLeavesOneStream) {
    ASSERT_TRUE(game::SavePlayer(MonoSample(), platform, log));
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    EXPECT_EQ(ReadBytes(ProfileFile()), game::EncodeProfile(TypicalProfile()));
}

TEST_F(ProfileStoreTest, OlderProfileWithoutListsGetsThemEmpty) {
    PlayerData old = TypicalProfile();
    old.cooldownCars.reset();
    old.OwnedLevels.reset();
    ASSERT_TRUE(game::SavePlayer(old, platform, log));
    auto loaded = game::LoadPlayer(platform, log);
    ASSERT_TRUE(loaded.has_value());
    game::FillMissingLists(*loaded);
    PlayerData expected = TypicalProfile();
    // emplace() makes an empty list, not a missing one. Everything else must still equal the saved
    // profile, so filling must leave the lists that are present alone.
    expected.cooldownCars.emplace();
    expected.OwnedLevels.emplace();
    EXPECT_EQ(*loaded, expected);
}

TEST_F(ProfileStoreTest, DamagedFileIsLoggedMovedAsideAndGivesAnEmptyProfile) {
    auto good = game::EncodeProfile(TypicalProfile());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The cases cover no data, data of another kind, a stream cut off at 200 bytes, and a whole
    // profile with extra bytes behind it.
    std::vector<Case> cases = {
        {"empty file", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated profile", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"two streams in one file",
         [&] {
             // The second copy comes from good because inserting a vector's own range into itself
             // is undefined.
             auto twice = good;
             twice.insert(twice.end(), good.begin(), good.end());
             return twice;
         }()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, Lines()[0] below would still be the message of the first case.
        log.Clear();
        WriteBytes(ProfileFile(), c.bytes);
        // The expected reason comes from the decoder itself, so rewording a decoder error does not
        // break this test.
        std::string expectedError = game::DecodeProfile(c.bytes).error;
        ASSERT_FALSE(expectedError.empty());

        auto loaded = game::LoadPlayer(platform, log);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, PlayerData{}) << "empty and not first-time";
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0], "Has error maybe no file " + expectedError);

        // The damaged bytes are kept, each in a file of its own, and the next save cannot
        // touch them.
        std::string aside = ProfileFile().string() + game::kDamagedSuffix;
        // The files set aside stay in the folder across the cases, so the names must count up: the
        // first has the bare suffix, the next three end in ".1", ".2" and ".3".
        if (n > 0) aside += "." + std::to_string(n);
        EXPECT_FALSE(fs::exists(ProfileFile()));
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        EXPECT_TRUE(log.Contains(aside));
        ASSERT_TRUE(game::SavePlayer(*loaded, platform, log));
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        fs::remove(ProfileFile());
        ++n;
    }
}

TEST_F(ProfileStoreTest, AFolderInPlaceOfTheFileCountsAsDamaged) {
    fs::create_directory(ProfileFile());
    // Calls the lower-level loader because its result carries the status and the new location,
    // which LoadPlayer's optional profile does not show.
    auto load = game::LoadProfileFile(ProfileFile(), log);
    EXPECT_EQ(load.status, game::ProfileLoadStatus::Damaged);
    EXPECT_TRUE(log.Contains("Has error maybe no file"));
    EXPECT_TRUE(fs::is_directory(load.movedTo));
    // Works only because the folder was moved away and the profile's path is free again.
    EXPECT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
}

TEST_F(ProfileStoreTest, LeftoverTemporaryFileDoesNotBreakLoadingOrSaving) {
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    // What a crash in the middle of the next save leaves behind.
    auto half = game::EncodeProfile(MonoSample());
    // Half a stream does not decode, so the load below succeeds only if it ignores the temporary
    // file. The save after it must then cope with the name being taken.
    half.resize(half.size() / 2);
    WriteBytes(ProfileFile().string() + game::kTempSuffix, half);

    auto loaded = game::LoadPlayer(platform, log);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, TypicalProfile());
    ASSERT_TRUE(game::SavePlayer(MonoSample(), platform, log));
    EXPECT_EQ(*game::LoadPlayer(platform, log), MonoSample());
    EXPECT_FALSE(fs::exists(ProfileFile().string() + game::kTempSuffix));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProfileStoreTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    auto before = ReadBytes(ProfileFile());
    // A file size limit below the profile's size: no write can succeed, even for root.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so an ordinary user can raise it again afterwards. A write
    // past the limit raises SIGXFSZ, whose default action ends the process, so the save can return
    // false only if that signal is ignored or handled.
    small.rlim_cur = before.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = game::SavePlayer(MonoSample(), platform, log);
    // Restored before any check, because the limit holds for the whole process and would also hit
    // a test report or a later test that writes a file.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("Could not save the profile"));
    EXPECT_EQ(ReadBytes(ProfileFile()), before);
    std::vector<fs::path> files(fs::directory_iterator(folder.path()), {});
    EXPECT_EQ(files.size(), 2u) << "the profile and its lock, no temporary file";
}

TEST_F(ProfileStoreTest, ASecondRunReadsTheProfileButNeverWritesIt) {
    // There is no file yet, but this call already makes the first platform the folder's writer, a
    // role it keeps until the Release below.
    ASSERT_TRUE(game::LoadPlayer(platform, log) == std::nullopt);
    ASSERT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    EXPECT_EQ(game::SavingRefused(platform), "");
    {
        // Stands in for a second copy of the game within one process. The lock must therefore tell
        // two holders in the same process apart, which POSIX record locks taken with fcntl would
        // not do.
        engine::Platform second;
        second.SetDataFolder(folder.path());
        engine::Log secondLog;
        auto loaded = game::LoadPlayer(second, secondLog);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, TypicalProfile());
        EXPECT_NE(game::SavingRefused(second).find("another copy of the game"), std::string::npos);
        EXPECT_EQ(game::SaveToDataFolder(MonoSample(), second, secondLog),
                  game::SaveOutcome::NotSaving);
        EXPECT_TRUE(secondLog.Contains("Could not save the profile: another copy of the game"));
        // Reading stays allowed for the second run, and the refused save must not have changed the
        // file.
        EXPECT_EQ(*game::LoadPlayer(second, secondLog), TypicalProfile());

        // The profile tool waits its turn as well.
        std::string error;
        EXPECT_FALSE(game::WriteProfileLocked(MonoSample(), ProfileFile(), error));
        EXPECT_NE(error.find("in use by a running game"), std::string::npos) << error;
    }
    EXPECT_EQ(*game::LoadPlayer(platform, log), TypicalProfile());
    // From here the folder has no writer, so the same call that was refused above must succeed.
    platform.DataFolderLock().Release();  // the first run ends
    std::string error;
    EXPECT_TRUE(game::WriteProfileLocked(MonoSample(), ProfileFile(), error)) << error;
    EXPECT_EQ(ReadBytes(ProfileFile()), game::EncodeProfile(MonoSample()));
}

TEST_F(ProfileStoreTest, AnUnusableFolderIsNotADamagedProfile) {
    std::ofstream(folder.path() / "file") << "not a folder";
    struct Case {
        const char* name;
        fs::path dataFolder;
    };
    // Both paths make the system report ENOTDIR, once with the plain file as the data folder
    // itself and once with it as the parent.
    for (const Case& c : {Case{"a file where the folder should be", folder.path() / "file"},
                          Case{"a folder inside a file", folder.path() / "file" / "sub"}}) {
        SCOPED_TRACE(c.name);
        engine::Platform p;
        p.SetDataFolder(c.dataFolder);
        log.Clear();
        // A damaged profile would give an empty PlayerData here. No value means that nothing was
        // found to read.
        EXPECT_FALSE(game::LoadPlayer(p, log).has_value()) << "a first-time profile";
        EXPECT_FALSE(log.Contains("Has error maybe no file"));
        EXPECT_TRUE(log.Contains("Not a directory"));
        EXPECT_NE(game::SavingRefusedNotice(p), "");
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(game::SaveToDataFolder(TypicalProfile(), p, log),
                      game::SaveOutcome::NotSaving);
        int refused = 0;
        // rfind with position 0 matches only at the start of the line, and the bool adds 1 for
        // each match.
        for (const auto& line : log.Lines()) refused += line.rfind("Could not save", 0) == 0;
        EXPECT_EQ(refused, 2) << "each refused save is logged";
        std::vector<fs::path> files(fs::directory_iterator(folder.path()), {});
        EXPECT_EQ(files, std::vector<fs::path>{folder.path() / "file"}) << "nothing moved";
    }
}

TEST_F(ProfileStoreTest, WhatTheDecoderAcceptsCanBeSavedAndReadBack) {
    // One car, with a few tuning options, referenced from every slot of the list.
    for (int refs : {1000, 60'000, 190'000}) {
        SCOPED_TRACE(refs);
        using N = Nrbf;
        N n;
        n.Header().Library();
        // The ids form a chain: profile 1, list 3, array 4, car 5, options list 6, int array 7; 2
        // is the library. Each reference comes before the record it names.
        n.Class(1, "PlayerData", {N::Sys("OwnedCars", N::RecordList("OwnedCar"))})
            .Ref(3)
            .ListClass(3, N::RecordList("OwnedCar"))
            .Ref(4)
            .I32(refs)
            .I32(0)
            .ObjectArray(4, refs);
        for (int i = 0; i < refs; ++i) n.Ref(5);
        n.Class(5, "OwnedCar", {N::Sys("IdOptiuniDeTuning", N::kIntList)})
            .Ref(6)
            .ListClass(6, N::kIntList)
            .Ref(7)
            .I32(10)
            .I32(0)
            .IntArray(7, std::vector<int32_t>(10, 3))
            .End();
        // The input itself must be within the limit; otherwise a refusal would say nothing about
        // how the decoder treats the growth.
        ASSERT_LE(n.b.size(), game::kMaxProfileBytes);
        auto decoded = game::DecodeProfile(n.b);
        if (refs == 1000) {
            ASSERT_TRUE(decoded.ok()) << decoded.error;
        }
        // The decoder may refuse the larger counts. If it accepts one, the result has to fit the
        // limit again and load again.
        if (!decoded.ok()) continue;  // refused: nothing to save
        auto bytes = game::EncodeProfile(*decoded.profile);
        EXPECT_LE(bytes.size(), game::kMaxProfileBytes);
        EXPECT_TRUE(game::DecodeProfile(bytes).ok());
        EXPECT_TRUE(game::SaveProfileFile(*decoded.profile, ProfileFile(), log));
    }
    EXPECT_FALSE(log.Contains("Could not save"));
}

TEST_F(ProfileStoreTest, SaveIntoReadOnlyFolderFails) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    // Without write permission no file can be created in the folder. TempFolder's destructor gives
    // the permission back so that it can clean up.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(game::SavePlayer(TypicalProfile(), platform, log));
    EXPECT_TRUE(log.Contains("Could not save the profile"));
    EXPECT_TRUE(log.Contains("Permission denied"));
}

TEST_F(ProfileStoreTest, AMissingFolderIsMadeButAFolderThatCannotBeFails) {
    platform.SetDataFolder(folder.path() / "not-there" / "yet");
    // Two levels are missing, so the save has to create the parent as well.
    EXPECT_TRUE(game::SavePlayer(TypicalProfile(), platform, log));
    std::ofstream(folder.path() / "blocker") << "a file where the folder would go";
    platform.SetDataFolder(folder.path() / "blocker" / "sub");
    EXPECT_FALSE(game::SavePlayer(TypicalProfile(), platform, log));
    EXPECT_TRUE(log.Contains("Could not save the profile"));
}

}  // namespace
