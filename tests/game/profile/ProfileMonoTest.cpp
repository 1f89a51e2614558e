// Interoperability with the runtime's own object-graph serializer, through Debian's Mono: a
// small C# program with the game's profile classes writes profiles for our decoder and reads
// the ones our encoder writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileTestSupport.h"

// POSIX leaves this declaration to the program. RunProgram passes it to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

namespace {

using namespace profiletest;
namespace fs = std::filesystem;

// Returns the first executable match in PATH order, or an empty string, which SetUp takes as not
// installed. The full path is needed because posix_spawn, unlike posix_spawnp, does not search
// PATH. An unset PATH gives an empty stream and so no match.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry, as in "/usr/bin::/bin", stands for the current directory by POSIX
        // convention.
        fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Runs a program directly (no shell) with its output in `outFile`; returns its exit status.
int RunProgram(std::vector<std::string> args, const std::string& outFile) {
    // argv points into the strings of args, so args must not change or go away before the spawn.
    // It is taken by value because argv needs writable characters. The null pointer marks the end
    // of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order of the two actions matters: stdout is opened on the file first, then stderr is
    // made a copy of it. The other way round, stderr would go to the test's own stdout. O_TRUNC
    // drops the output of an earlier run, since Mono() reuses one file name.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so any nonzero value means
    // that no child has to be waited for.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status; -1 cannot be mistaken for a real one, which
    // lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path) {
    auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The same text the C# program prints for a profile.
std::string Describe(const PlayerData& p) {
    // The result is compared as one whole string with the C# output, so the order of the lines,
    // the spelling of the labels and the spaces must change in both programs together.
    std::ostringstream o;
    // C# prints booleans with a capital letter.
    auto flag = [](bool b) { return b ? "True" : "False"; };
    // Keeps a missing list apart from an empty one: no value gives "null", no items "[]", and the
    // items 3, 1, 4 give "[3,1,4]".
    auto ints = [](const std::optional<std::vector<int32_t>>& list) {
        if (!list) return std::string("null");
        std::string s = "[";
        for (size_t i = 0; i < list->size(); ++i) {
            if (i) s += ',';
            s += std::to_string((*list)[i]);
        }
        s += ']';
        return s;
    };
    // Prints raw ticks and the kind, so that neither time zone nor culture can alter the text:
    // zero ticks without a kind give "0 Unspecified".
    auto date = [](const engine::DateTime& d) {
        const char* kind = d.kind == engine::DateKind::Utc     ? "Utc"
                           : d.kind == engine::DateKind::Local ? "Local"
                                                               : "Unspecified";
        return std::to_string(d.ticks) + " " + kind;
    };
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // whatever the locale: 37.5f gives "37.5". That text always fits in 32 characters.
    auto real = [](float f) {
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
    };
    o << "isFirstTime=" << flag(p.isFirstTime) << "\n";
    if (p.NumarInmatriculare)
        o << "NumarInmatriculare='" << *p.NumarInmatriculare << "'\n";
    else
        o << "NumarInmatriculare=null\n";
    o << "IdUnlockedCars=" << ints(p.IdUnlockedCars) << "\n";
    if (!p.OwnedCars) {
        o << "OwnedCars=null\n";
    } else {
        o << "OwnedCars.Count=" << p.OwnedCars->size() << "\n";
        for (const auto& c : *p.OwnedCars)
            o << "OwnedCar Id=" << c.Id << " IdOptiuniDeTuning=" << ints(c.IdOptiuniDeTuning)
              << " IdJante=" << c.IdJante << " FuelAmount=" << real(c.FuelAmount) << "\n";
    }
    if (!p.OwnedHouses) {
        o << "OwnedHouses=null\n";
    } else {
        o << "OwnedHouses.Count=" << p.OwnedHouses->size() << "\n";
        for (const auto& h : *p.OwnedHouses)
            o << "HomeHouses Id=" << h.Id << " sceneIndex=" << h.sceneIndex
              << " isSetHome=" << flag(h.isSetHome) << "\n";
    }
    o << "RewardedForID=" << ints(p.RewardedForID) << "\n";
    o << "OwnedLevels=" << ints(p.OwnedLevels) << "\n";
    o << "loadedUnlockVehicleAds=" << p.loadedUnlockVehicleAds << "\n";
    o << "unlockVehDay=" << p.unlockVehDay << "\n";
    o << "loadedDailyRewards=" << p.loadedDailyRewards << "\n";
    o << "dailyRewardDay=" << p.dailyRewardDay << "\n";
    o << "daysPlayed=" << p.daysPlayed << "\n";
    o << "dayUntilCollected=" << p.dayUntilCollected << "\n";
    o << "gameTime=" << date(p.gameTime) << "\n";
    o << "level=" << p.level << "\n";
    o << "races=" << p.races << "\n";
    o << "experience=" << p.experience << "\n";
    o << "cash=" << p.cash << "\n";
    o << "dragPoints=" << p.dragPoints << "\n";
    o << "carBuyingCoolDown=" << date(p.carBuyingCoolDown) << "\n";
    if (!p.cooldownCars) {
        o << "cooldownCars=null\n";
    } else {
        o << "cooldownCars.Count=" << p.cooldownCars->size() << "\n";
        for (const auto& c : *p.cooldownCars)
            o << "CooldownCar CarId=" << c.CarId << " date=" << date(c.date) << "\n";
    }
    o << "lastRaceId=" << p.lastRaceId << "\n";
    return o.str();
}

// Compiles the C# program anew for each test, in a folder that goes away with the fixture. A skip
// or a fatal failure in SetUp keeps the test body from running, so the bodies can rely on exe_
// being built.
class ProfileMonoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mcs_ = FindOnPath("mcs");
        mono_ = FindOnPath("mono");
        if (mcs_.empty() || mono_.empty())
            GTEST_SKIP() << "Mono (mcs and mono, Debian package mono-devel) is not installed";
        // Named like the game's assembly, so its library record matches the one we write.
        exe_ = (folder_.path() / "DrivingSchool.exe").string();
        std::string source =
            std::string(DS_SOURCE_DIR) + "/tests/game/profile/mono/ProfileInterop.cs";
        fs::path log = folder_.path() / "mcs.log";
        // The compiler's messages went to the log file, so a failed build shows them as the
        // failure text.
        ASSERT_EQ(RunProgram({mcs_, "-nologo", "-out:" + exe_, source}, log.string()), 0)
            << ReadText(log);
    }

    // Runs the C# program; returns its output, failing the test if it fails.
    std::string Mono(const std::string& command, const fs::path& file) {
        // The check below is an EXPECT because gtest's ASSERT macros need a function that returns
        // void. After a failure the caller goes on with whatever text was printed.
        fs::path out = folder_.path() / "mono.out";
        int code = RunProgram({mono_, exe_, command, file.string()}, out.string());
        std::string text = ReadText(out);
        EXPECT_EQ(code, 0) << text;
        return text;
    }

    TempFolder folder_;
    std::string mcs_, mono_, exe_;
};

TEST_F(ProfileMonoTest, WeReadWhatTheRuntimeWrites) {
    fs::path file = folder_.path() / "RT4418pd.txt";
    Mono("write", file);
    auto bytes = ReadBytes(file);
    auto decoded = game::DecodeProfile(bytes);
    // Must be fatal, because the next line dereferences the profile.
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(*decoded.profile, MonoSample());
    // Compares our encoder with the runtime directly, without the decoder, so an error that our
    // encoder and decoder share cannot hide here.
    EXPECT_EQ(game::EncodeProfile(MonoSample()), bytes) << "our bytes differ from the runtime's";
}

TEST_F(ProfileMonoTest, TheRuntimeReadsWhatWeWrite) {
    std::vector<std::pair<const char*, PlayerData>> cases = {
        {"mono sample", MonoSample()},
        {"typical", TypicalProfile()},
        {"all null", PlayerData{}},
    };
    {
        PlayerData p = game::FirstTimeProfile();
        game::FillMissingLists(p);
        cases.push_back({"first time with its lists (shared empty arrays)", p});
    }
    {
        // The counts 300 and 257 do not fit in one byte, so a length cut down to its low byte
        // would show up as a wrong Count line.
        PlayerData p = TypicalProfile();
        p.IdUnlockedCars = std::vector<int32_t>(300, 5);
        p.OwnedCars =
            std::vector<OwnedCar>(300, OwnedCar{4, std::vector<int32_t>{1, 2, 3}, 1, 2.5f});
        p.OwnedHouses = std::vector<HomeHouses>(3, HomeHouses{2, 3, true});
        p.cooldownCars = std::vector<CooldownCar>(
            257, CooldownCar{8, Date(engine::DateTime::kMaxTicks, engine::DateKind::Utc)});
        // The literal is split after \x98 because a hex escape takes in every hex digit that
        // follows, and the "c" of "coal" is one. The text is 2 + 4 + 2 + 1 + 200 = 209 bytes of
        // UTF-8, past the 127 that a one-byte length prefix can hold.
        p.NumarInmatriculare =
            "\xC8\x98"
            "coal\xC4\x83 " +
            std::string(200, 'z');
        cases.push_back({"long lists and text", p});
    }
    for (const auto& [name, profile] : cases) {
        SCOPED_TRACE(name);
        fs::path file = folder_.path() / "ours.txt";
        // WriteBytes has closed the file by the time it returns, so the C# program sees all of it.
        // Each case overwrites the one before.
        WriteBytes(file, game::EncodeProfile(profile));
        EXPECT_EQ(Mono("read", file), Describe(profile));
    }
}

}  // namespace
