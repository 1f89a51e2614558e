// The runner promises that a seed and a script make the same run every time: two runs must end
// in byte-identical scene dumps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/ProgramRun.h"

namespace {

// Binary mode keeps the bytes as they are on disk, which a byte comparison needs. A file that
// cannot be opened comes back as an empty string, so callers check the size themselves.
std::string ReadAll(const e2e::fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DeterminismCase {
    const char* name;
    const char* scene;      // empty: the menu, scene 0
    const char* script;     // fixture; the test adds the final dump
    // Must never be null: the test looks at its first character to choose between a filled-in
    // level and a plain scene.
    const char* kind = "";  // the level on its own as this race type: `scene` is its fixture
};

class Determinism : public ::testing::TestWithParam<DeterminismCase> {};

TEST_P(Determinism, SameSeedAndScriptGiveTheSameDump) {
    const DeterminismCase& c = GetParam();
    e2e::fs::path dir = e2e::Scratch();
    std::string steps = ReadAll(e2e::SourcePath(std::string("tests/e2e/fixtures/") + c.script));
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        e2e::fs::path dump = dir / ("dump" + std::to_string(run) + ".json");
        // The newline before `dump` keeps the step on a line of its own even when the fixture does
        // not end with one.
        e2e::fs::path script = e2e::Write(dir / ("run" + std::to_string(run) + ".txt"),
                                          steps + "\ndump " + dump.string() + "\n");
        // A profile folder for each run, so that the second does not start from what the first
        // saved.
        e2e::fs::path data = dir / ("profile" + std::to_string(run));
        std::string args =
            "--headless --seed 11 --data-dir " + data.string() + " --script " + script.string();
        // `kind` is asked first because a level case sets `scene` too, and that file still holds
        // placeholders. For FreeCity, @KIND@ becomes FreeRide and @ID@ becomes 1 before the
        // program gets it.
        if (*c.kind) {
            std::string level = e2e::ReadText(e2e::SourcePath(c.scene));
            level = e2e::Replaced(e2e::Replaced(level, "@KIND@", c.kind), "@ID@", "1");
            args += " --scene " + e2e::Write(dir / "level.json", level).string();
        } else if (*c.scene) {
            args += " --scene " + e2e::SourcePath(c.scene);
        }
        e2e::Result r = e2e::RunProgram(args);
        ASSERT_EQ(r.code, 0) << r.output;
        dumps[run] = ReadAll(dump);
        // Two missing or empty dumps would compare equal, so each must have a plausible size
        // before the comparison means anything.
        ASSERT_GT(dumps[run].size(), 1000u) << "no scene dump written";
    }
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both dumps.
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the two runs' scene dumps differ";
}

// The lambda makes each case's `name` the last part of its test name, as in
// Runs/Determinism.SameSeedAndScriptGiveTheSameDump/Menu. GoogleTest wants these names unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(Runs, Determinism,
                         ::testing::Values(DeterminismCase{"Drive", "data/scenes/testground.json",
                                                           "determinism_drive.txt"},
                                           DeterminismCase{"Menu", "", "determinism_menu.txt"},
                                           DeterminismCase{
                                               "FreeCity", "tests/e2e/fixtures/level_alone.json",
                                               "determinism_free_city.txt", "FreeRide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
