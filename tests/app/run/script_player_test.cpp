// The script player against a live world: buttons by path with their bound arguments, sliders,
// field expectations and failures that name the line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/run/ScriptPlayer.h"
#include "engine/core/HostileText.h"
#include "engine/scene/Binding.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ScriptSteps.h"
#include "engine/scene/World.h"

using namespace engine;

namespace scripttest {

// One component stands in for a button, a slider and a label, so a single type can receive the
// press, slide and expect steps.
class Pad : public Behaviour {
public:
    std::vector<Binding> onClick;
    float value = 0;
    int total = 0;
    std::string text = "ready";
    // Runs the bindings the scene gave this object; the Pad that changes is the binding's target,
    // which may be on another object.
    void Click() { InvokeAll(onClick, GetWorld().GetLog()); }
    void SetValue(float v) { value = v; }
    void Add(int n) { total += n; }
    void Say(std::string s) { text = std::move(s); }
    // The strings given here are the names that scene files and scripts use: "operation": "Add" in
    // the scene and Pad.total in a script both depend on them. Renaming one means changing those
    // texts too.
    static void Describe(Description<Pad>& d) {
        d.Field("onClick", &Pad::onClick)
            .Field("value", &Pad::value)
            .Field("total", &Pad::total)
            .Field("text", &Pad::text)
            .Operation("Click", &Pad::Click)
            .Operation("SetValue", &Pad::SetValue)
            .Operation("Add", &Pad::Add)
            .Operation("Say", &Pad::Say);
    }
};
// Lets the loader make a Pad from "type": "Pad" in the scene text.
DS_REGISTER_COMPONENT(Pad);

}  // namespace scripttest

namespace {

// Pressing Canvas/Plus acts on Counter, not on Plus itself: it adds 5 to the total and replaces
// the text. Hidden starts inactive, for the steps that must fail on such an object.
const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [ {"type": "Pad"} ]},
  {"name": "Canvas", "children": [
    {"name": "Plus", "components": [ {"type": "Pad", "onClick": [
        {"target": "Counter", "component": "Pad", "operation": "Add", "argument": 5},
        {"target": "Counter", "component": "Pad", "operation": "Say", "argument": "pressed twice?"} ]} ]},
    {"name": "Hidden", "active": false, "components": [ {"type": "Pad"} ]} ]} ]})";

struct Played {
    bool failed;
    std::string failure;
    int frames;
};

// Runs a script to its end in the given world, one player step for each frame, and reports how it
// ended and after how many frames. The script has to parse; tests of parse errors call Parse
// themselves.
Played Play(World& world, const std::string& script) {
    app::ScriptPlayer player;
    EXPECT_FALSE(player.Parse(script, "t.txt"));
    world.SetFrameInput([&](World& w) { player.Step(w); });
    int frames = 0;
    // The limit keeps a script that never finishes from hanging the test. A script needing more
    // than 1000 frames would be cut off without being marked as failed here.
    while (!player.Finished() && frames < 1000) {
        world.Frame(Time::kHeadlessFrameTime);
        ++frames;
    }
    // The hook holds a reference to the local player, so it has to be removed before this function
    // returns, or a later frame would call into a dead object.
    world.SetFrameInput(nullptr);
    return {player.Failed(), player.Failure(), frames};
}

// Gives each test a new world with the scene loaded. The constructor uses EXPECT because the
// ASSERT macros return from the function, which a constructor does not allow.
struct ScriptTest : ::testing::Test {
    World world;
    ScriptTest() {
        auto b = world.Service<SceneManager>().Loader().LoadAdditiveText(kScene, "s.json");
        EXPECT_TRUE(b.Ok()) << b.error;
    }
};

}  // namespace

TEST_F(ScriptTest, PressRunsTheBoundOperationsWithTheirArguments) {
    // Two presses add 5 + 5 = 10. The words with spaces are quoted so that they count as one
    // argument.
    Played p = Play(world, R"(press Canvas/Plus
press Canvas/Plus
expect field Counter Pad.total 10
expect text Counter "pressed twice?"
slide Counter 0.25
expect field Counter Pad.value 0.25
)");
    EXPECT_FALSE(p.failed) << p.failure;
}

TEST_F(ScriptTest, WaitsCountWholeFrames) {
    Played p = Play(world, "wait 1\nframes 30\n");
    EXPECT_FALSE(p.failed) << p.failure;
    // One second of waiting is 60 headless frames, and 30 more make 90; at 60 frames a second that
    // is 1.5 seconds of world time.
    EXPECT_EQ(p.frames, 90);
    EXPECT_NEAR(world.GetTime().time, 1.5, 1e-9);
}

TEST_F(ScriptTest, FailuresNameTheLineAndWhatWasThere) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"\n# comment\nexpect text Counter \"done\"",
         "t.txt:3: expected text of Counter to be \"done\", found \"ready\""},
        {"expect field Counter Pad.total 3",
         "t.txt:1: expected Counter Pad.total to be 3, found 0"},
        {"press Canvas/Hidden", "t.txt:1: Canvas/Hidden is not active, so it cannot be pressed"},
        {"press Nowhere", "t.txt:1: no object at Nowhere"},
        {"expect active Canvas/Hidden true",
         "expected Canvas/Hidden to be active, but it is inactive"},
        {"expect field Counter Pad.speed 1", "Counter has no field Pad.speed"},
        {"fly away", "t.txt:1: unknown step \"fly\""},
        {"wait soon", "wait: expected seconds"},
        {"wait 1e300", "t.txt:1: wait: expected seconds from 0 to 1000000"},
        {"wait 1000001", "wait: expected seconds from 0 to 1000000"},
        {"wait -1", "wait: expected seconds"},
        {"wait nan", "wait: expected seconds"},
        {"frames 2147483648", "t.txt:1: frames: expected a count from 0 to 100000000"},
        {"frames 1e9", "frames: expected a count"},
        {"frames -1", "frames: expected a count"},
        {"timescale 1e300", "timescale: expected a number from 0 to 100"},
        {"slide Counter 1e300", "slide: expected a number"},
        {"slide Counter inf", "slide: expected a number"},
    };
    for (const Case& c : cases) {
        // A new world for each row, so that no row sees what an earlier script did.
        World w;
        ASSERT_TRUE(w.Service<SceneManager>().Loader().LoadAdditiveText(kScene, "s.json").Ok());
        Played p = Play(w, c.script);
        EXPECT_TRUE(p.failed) << c.script;
        EXPECT_NE(p.failure.find(c.failure), std::string::npos) << "got: " << p.failure;
    }
    // An open quote is found by Parse, before any frame runs, so it cannot go through Play.
    app::ScriptPlayer unclosed;
    EXPECT_EQ(unclosed.Parse("log \"open", "u.txt").value_or(""), "u.txt:1: a quote is not closed");
}

TEST_F(ScriptTest, FailuresShowHostileWordsEscaped) {
    for (const hostile::Text& h : hostile::Texts()) {
        SCOPED_TRACE(h.what);
        // Puts the text in quotes with a backslash before each quote and backslash of its own, so
        // the player reads it back as one word.
        std::string quoted = "\"";
        for (char c : h.text) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        // The same text is tried as the step's name, as an object path and as the expected value,
        // since each ends up in a different message.
        for (const std::string& script :
             {quoted, "press " + quoted, "expect text Counter " + quoted}) {
            World w;
            ASSERT_TRUE(w.Service<SceneManager>().Loader().LoadAdditiveText(kScene, "s.json").Ok());
            app::ScriptPlayer player;
            // Some texts may be refused while parsing and others only when the step runs;
            // whichever message comes first is the one checked.
            std::string failure = player.Parse(script, "t.txt").value_or("");
            if (failure.empty()) failure = Play(w, script).failure;
            EXPECT_FALSE(failure.empty()) << script;
            EXPECT_TRUE(hostile::Printable(failure)) << failure;
        }
        app::ScriptPlayer player;
        // Here the text is part of a file name that cannot be opened, and below it is the script's
        // name in a parse error.
        auto error = player.ParseFile(std::filesystem::path("no-such-folder") / h.text);
        ASSERT_TRUE(error);
        EXPECT_TRUE(hostile::Printable(*error)) << *error;
        error = player.Parse("log \"open", h.text);
        ASSERT_TRUE(error);
        EXPECT_TRUE(hostile::Printable(*error)) << *error;
    }
}

namespace {
std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// A dump writes a regular file, made or replaced whole; anything else at the path is refused
// with the line and why, and is left as it was: a FIFO must not hold the run up, a link must
// not carry the write elsewhere.
TEST_F(ScriptTest, DumpWritesOnlyARegularFile) {
    namespace fs = std::filesystem;
    // The process id keeps two test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ds-dump-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    const fs::path target = dir / "elsewhere.txt";
    std::ofstream(target) << "not yours";
    // Long old content, so that a dump written over its start without cutting the rest would leave
    // a run of x behind.
    std::ofstream(dir / "old.json") << std::string(100000, 'x');
    fs::create_symlink(target, dir / "link.json");
    // Nothing reads from this FIFO, so an ordinary blocking open for writing would wait without
    // end.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);

    struct Case {
        const char* name;
        const char* failure;  // empty when the dump is written
    };
    // DIR stands for the scratch folder, whose name is known only at run time; the loop puts the
    // real path in before comparing.
    const Case cases[] = {
        {"new.json", ""},
        {"old.json", ""},
        {"fifo.json", "dump: cannot write DIR/fifo.json: it is not a regular file"},
        {"link.json", "dump: cannot write DIR/link.json: it is a link"},
        {"folder", "dump: cannot write DIR/folder: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(w.Service<SceneManager>().Loader().LoadAdditiveText(kScene, "s.json").Ok());
        const fs::path file = dir / c.name;
        Played p = Play(w, "dump " + file.string());
        std::string failure = c.failure;
        if (auto at = failure.find("DIR"); at != std::string::npos)
            failure.replace(at, 3, dir.string());
        if (failure.empty()) {
            EXPECT_FALSE(p.failed) << p.failure;
            const std::string text = Contents(file);
            EXPECT_NE(text.find("\"Counter\""), std::string::npos);
            EXPECT_EQ(text.find("xxxx"), std::string::npos) << "the old content is left behind";
        } else {
            EXPECT_TRUE(p.failed);
            EXPECT_EQ(p.failure, "t.txt:1: " + failure);
        }
    }
    // Checked after the loop: the link's target keeps its words, and the FIFO has not been
    // replaced by a file.
    EXPECT_EQ(Contents(target), "not yours");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.json"));
    fs::remove_all(dir);
}

// The player's own steps and the layers' share one table: one lookup runs them, and the help
// lists every step the table holds.
TEST(ScriptSteps, ThePlayersStepsAndTheLayersShareOneTableAndOneHelp) {
    for (const char* name : {"wait", "press", "expect", "dump", "quit", "drive", "drive-route"})
        EXPECT_NE(engine::ScriptSteps::Find(name), nullptr) << name;
    const std::string help = app::ScriptPlayer::Help();
    // Only the first line of a step's usage is looked for, behind the help's indent of two spaces.
    // With no newline in the usage, find gives npos and substr takes the whole text.
    for (const engine::ScriptStepInfo& step : engine::ScriptSteps::All())
        EXPECT_NE(help.find("  " + step.usage.substr(0, step.usage.find('\n'))), std::string::npos)
            << step.name;
}
