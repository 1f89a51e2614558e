// Saves through the drivingschool program when the disk refuses them, when another run owns the
// data folder, and when the data folder cannot be used at all.
#include <gtest/gtest.h>

#include "e2e/ProgramRun.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/Files.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using e2e::Write;

// Runs the game program against a profile whose saves cannot land, then checks both what the
// script saw on screen and the bytes left on disk. SaveRun carries a test's directory.
// WriteProfile makes a profile with the program's own tool, Play runs the garage with a script,
// and Bytes reads a file back. In the tests that start from a written profile, its bytes are taken
// before Play so that they can be compared afterwards.
const char* kStart =
    R"({"cash": 12000, "races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}], "cooldownCars": []})";
// kStart plus vehicle 2. The first test needs the size of the profile made from it, and the second
// offers it to the write tool as a change that must be refused.
const char* kWithSedan =
    R"({"cash": 12000, "races": 2, "OwnedCars": [{"Id": 1, "FuelAmount": 100}, {"Id": 2, "IdOptiuniDeTuning": [], "FuelAmount": 100}], "cooldownCars": []})";

// The catalogue's second driving-school vehicle costs 12000 cash.
const char* kBuyTheSedan = R"(clock advance 0
frames 2
press GarageCanvas/Next
expect active GarageCanvas/Buy true
press GarageCanvas/Buy/BuyCash
frames 1
)";

// The game gets Folder() as its data directory, one level below dir, so the scripts and other
// inputs written straight into dir stay out of the folder the game saves to.
struct SaveRun {
    fs::path dir = e2e::Scratch();
    fs::path Folder() const { return dir / "profile"; }
    fs::path Profile() const { return Folder() / "RT4418pd.txt"; }

    static uintmax_t WriteProfile(const fs::path& file, const std::string& json) {
        fs::path input = file.string() + ".json";
        Result r = RunProgram("profile write " + file.string() + " " + Write(input, json).string());
        EXPECT_EQ(r.code, 0) << r.output;
        return fs::file_size(file);
    }
    // Runs the garage with `fileSizeLimit` bytes as the largest file the game may write.
    Result Play(const std::string& script, const std::string& dataDir,
                uintmax_t fileSizeLimit = 0) const {
        std::string args = "--headless --data-dir " + dataDir + " --scene " +
                           e2e::SourcePath("tests/e2e/fixtures/garage_menu.json") + " --script " +
                           Write(dir / "script.txt", script).string();
        // Zero means no limit, so the ordinary runner is enough.
        if (!fileSizeLimit) return RunProgram(args);
        // The limit applies to each file the process writes, not to their sum. Passing it raises
        // SIGXFSZ, which ends a process by default, so the "File too large" message the test looks
        // for can appear only if the program survives that signal. The display variables are
        // removed for the run, and stderr joins stdout so that error messages end up in r.output.
        std::string cmd = "prlimit --fsize=" + std::to_string(fileSizeLimit) +
                          " env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(DS_BINARY_DIR) +
                          "/src/app/drivingschool " + args + " 2>&1";
        Result r{-1, {}};
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        // pclose returns a wait status, not an exit code, so it has to be unpacked. If popen
        // failed, the status is -1, which does not count as a normal exit, and the code stays -1.
        int status = p ? pclose(p) : -1;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Reads at most 1 << 20 (1048576) bytes. When the read fails, the reader's error text comes
    // back in place of the contents.
    std::string Bytes(const fs::path& file) const {
        std::string error;
        auto b = engine::ReadWholeFile(file.string(), 1 << 20, error);
        return b ? std::string(b->begin(), b->end()) : error;
    }
};

TEST(SaveScripts, APurchaseWhoseSaveFailsLeavesNoFreeCar) {
    // This run never plays; it is there to measure the two profile sizes.
    SaveRun sizes;
    uintmax_t start = SaveRun::WriteProfile(sizes.dir / "start", kStart);
    uintmax_t withCar = SaveRun::WriteProfile(sizes.dir / "car", kWithSedan);
    // The second case relies on a limit that the starting profile fits under with room to spare.
    ASSERT_GT(withCar, start);
    struct Case {
        const char* name;
        uintmax_t limit;
    };
    // The vehicle and the price fit under the second limit; the cooldown, saved last, does not.
    for (const Case& c :
         {Case{"every write refused", 200}, Case{"the last write refused", withCar}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own run, and its profile is written without a limit, so the refusal
        // first applies while the game plays.
        SaveRun run;
        SaveRun::WriteProfile(run.Profile(), kStart);
        std::string before = run.Bytes(run.Profile());
        // The purchase must be undone in memory too: the cash is back at 12000, the count is still
        // one car, and the vehicle is on sale again.
        Result r = run.Play(std::string(kBuyTheSedan) + R"(expect active SaveNotice true
expect text SaveNotice/Panel/Text "Progress could not be saved"
expect text GarageCanvas/TopBar/Cash "12000$"
expect text GarageCanvas/TopBar/Cars "Cars: 1"
expect active GarageCanvas/Buy true
expect active GarageCanvas/Cooldown false
)",
                            run.Folder().string(), c.limit);
        ASSERT_EQ(r.code, 6) << r.output;  // the exit code of a run whose save failed
        EXPECT_NE(r.output.find("Could not save the profile"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
        EXPECT_EQ(run.Bytes(run.Profile()), before) << "the file holds no half purchase";
        // A failed save must not leave its temporary file behind. The search covers the whole
        // path, so a scratch directory with ".tmp" in its own name would fail here as well.
        for (const auto& e : fs::directory_iterator(run.Folder()))
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(SaveScripts, ASecondRunPlaysButSavesNothingAndSaysSo) {
    SaveRun run;
    SaveRun::WriteProfile(run.Profile(), kStart);
    std::string before = run.Bytes(run.Profile());
    // Must stay in scope until the end of the test, since both game runs and the write tool below
    // have to find the lock taken. The name is the profile's path plus ".lock".
    engine::FileLock firstRun;  // as a running game holds it
    ASSERT_EQ(firstRun.Acquire(run.Profile().string() + ".lock"), engine::FileLock::State::Held);

    // Here the purchase does go through on screen: 12000 - 12000 leaves 0, and there are two cars.
    // The run ends with 0, unlike the 6 of a run whose save failed.
    Result r = run.Play(std::string(kBuyTheSedan) + R"(expect text GarageCanvas/TopBar/Cash "0$"
expect text GarageCanvas/TopBar/Cars "Cars: 2"
)",
                        run.Folder().string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Progress will not be saved in this run: another copy of the game"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(run.Bytes(run.Profile()), before);

    Result notice = run.Play(R"(frames 2
expect text SaveNotice/Panel/Text "Another copy of the game is running: progress will not be saved"
)",
                             run.Folder().string());
    EXPECT_EQ(notice.code, 0) << notice.output;

    // The write tool must respect the same lock, or it could replace the profile under a running
    // game.
    Result tool = RunProgram("profile write " + run.Profile().string() + " " +
                             Write(run.dir / "w.json", kWithSedan).string());
    EXPECT_EQ(tool.code, 1) << tool.output;
    EXPECT_NE(tool.output.find("in use by a running game"), std::string::npos) << tool.output;
    EXPECT_EQ(run.Bytes(run.Profile()), before);
}

TEST(SaveScripts, AnUnusableDataFolderPlaysOnWithAFirstTimeProfile) {
    SaveRun run;
    // A regular file is passed as the data directory, so opening anything below it fails with "Not
    // a directory".
    fs::path notAFolder = Write(run.dir / "not-a-folder", "a file where the folder should be");
    Result r = run.Play(R"(frames 2
expect text GarageCanvas/TopBar/Cash "0$"
expect text GarageCanvas/TopBar/Cars "Cars: 1"
expect text SaveNotice/Panel/Text "The save folder cannot be used: progress will not be saved"
)",
                        notAFolder.string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Not a directory"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Could not save the profile"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Has error maybe no file"), std::string::npos) << r.output;
    EXPECT_EQ(run.Bytes(notAFolder), "a file where the folder should be");
    // The empty braces make a default directory_iterator, which is the end of the range.
    std::vector<fs::path> files(fs::directory_iterator(run.dir), {});
    EXPECT_EQ(files.size(), 3u) << "profile/, script.txt and the file; nothing moved aside";
}

}  // namespace
