// Recorded drives: a drive kept when the track is left plays back to the very state it ended in,
// every time; a replay recorded on other game data is refused with its own exit code rather than
// played wrong; a file that is not a whole replay is refused, saying why.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/ProgramRun.h"

namespace {

const char* kLast = "replays/track-0-1-last.dsr";

// Records the fixture drive (menu, the first lesson, a few seconds on the keys, quit) in `dir`.
e2e::fs::path RecordDrive(const e2e::fs::path& dir) {
    e2e::Result r =
        e2e::RunProgram("--headless --seed 5 --data-dir " + (dir / "profile").string() +
                        " --script " + e2e::SourcePath("tests/e2e/fixtures/replay_drive.txt"));
    EXPECT_EQ(r.code, 0) << r.output;
    return dir / "profile" / kLast;
}

std::string HashLine(const std::string& output) {
    const std::string label = "final state hash ";
    size_t at = output.find(label);
    return at == std::string::npos ? "" : output.substr(at + label.size(), 16);
}

TEST(Replay, AKeptDrivePlaysBackToTheStateItEndedInEveryTime) {
    e2e::fs::path dir = e2e::Scratch();
    e2e::fs::path file = RecordDrive(dir);
    ASSERT_TRUE(e2e::fs::exists(file)) << "no replay kept for the track";
    std::string hashes[2];
    for (int run = 0; run < 2; ++run) {
        e2e::Result r = e2e::RunProgram("--headless --replay " + file.string());
        EXPECT_EQ(r.code, 0) << r.output;
        hashes[run] = HashLine(r.output);
        ASSERT_FALSE(hashes[run].empty()) << r.output;
        EXPECT_NE(r.output.find("final position"), std::string::npos) << r.output;
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // Watching pays nothing: the player's folder holds what the drive left, no more.
    EXPECT_FALSE(e2e::fs::exists(dir / "profile" / "replays" / "track-0-1-best.dsr"));
}

TEST(Replay, ADriveRecordedOnOtherGameDataIsReportedNotPlayed) {
    e2e::fs::path dir = e2e::Scratch();
    e2e::fs::path file = RecordDrive(dir);
    ASSERT_TRUE(e2e::fs::exists(file));
    // The same data with the vehicles' settings changed by one space.
    e2e::fs::path data = dir / "data";
    e2e::fs::copy(e2e::SourcePath("data"), data, e2e::fs::copy_options::recursive);
    std::ofstream(data / "vehicle_settings.json", std::ios::app) << " ";
    e2e::Result other =
        e2e::RunProgram("--headless --game-data " + data.string() + " --replay " + file.string());
    EXPECT_EQ(other.code, 7) << other.output;
    EXPECT_NE(other.output.find("other game data"), std::string::npos) << other.output;
    EXPECT_TRUE(HashLine(other.output).empty()) << "played all the same:\n" << other.output;
}

TEST(Replay, AFileThatIsNotAWholeReplayIsRefusedSayingWhy) {
    e2e::fs::path dir = e2e::Scratch();
    e2e::fs::path file = RecordDrive(dir);
    ASSERT_TRUE(e2e::fs::exists(file));
    const std::string good = e2e::ReadText(file);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"foreign", "{ \"objects\": [] }", "not a replay file"},
        {"cut short", good.substr(0, good.size() / 3), "damaged or cut short"},
        {"damaged", flipped, "damaged or cut short"},
    };
    for (const Case& c : cases) {
        e2e::fs::path bad = e2e::Write(dir / (std::to_string(&c - cases) + ".dsr"), c.bytes);
        e2e::Result r = e2e::RunProgram("--headless --replay " + bad.string());
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ": " << r.output;
    }
    e2e::Result missing = e2e::RunProgram("--headless --replay " + (dir / "none.dsr").string());
    EXPECT_EQ(missing.code, 2) << missing.output;
}

TEST(Replay, ADriveTheAutopilotTookIsNotKept) {
    // The autopilot parks in the bay: the finish panel opens, but the player drove nothing.
    e2e::fs::path dir = e2e::Scratch();
    e2e::Result r = e2e::RunProgram("--headless --seed 5 --data-dir " + (dir / "profile").string() +
                                    " --script " +
                                    e2e::SourcePath("tests/e2e/fixtures/level_first_mission.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(e2e::fs::exists(dir / "profile" / "replays")) << r.output;
    EXPECT_NE(r.output.find("not kept: the autopilot drove"), std::string::npos) << r.output;
}

}  // namespace
