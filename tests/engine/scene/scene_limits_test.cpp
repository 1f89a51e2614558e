// Scene files handed around by modders: deep values, files that are not scenes, includes that
// reach outside the game data folder or loop, and scenes that multiply their objects all fail
// the load with a message, quickly, and leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/HostileText.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace limitstest {

// Gives the scene loader input that is too deep, too large, circular, misplaced or full of control
// characters, and checks both the message and that the world is as it was. The SceneLimitsTest
// fixture builds a data folder for each test, Part writes scene files into it, and Load passes a
// text to the loader and then runs one frame. The fixture's world starts with one object, so a
// count of one after a failed load means nothing was added or lost. Tests that make further worlds
// must give each loader the data folder before it can include anything.
class Holder : public Component {
public:
    std::vector<int> numbers;
    static void Describe(Description<Holder>& d) { d.Field("numbers", &Holder::numbers); }
};
DS_REGISTER_COMPONENT(Holder);

}  // namespace limitstest

namespace {

namespace fs = std::filesystem;

// Builds the text in loops, so the depth costs this helper no stack: depth 2 with square brackets
// gives [[1]].
std::string Nested(int depth, const char* open, const char* close, const char* inner = "1") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// A game data folder of the test's own, rebuilt for each test.
struct SceneLimitsTest : ::testing::Test {
    // Members are initialised in the order they are declared: the outside path is derived from
    // this one, and the loader reference needs the world before it.
    fs::path data = fs::path(DS_BINARY_DIR) / "scene_limits_data" /
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path outside = data.parent_path() / "outside.json";
    World world;
    SceneLoader& loader = world.Service<SceneManager>().Loader();

    SceneLimitsTest() {
        fs::remove_all(data);
        fs::create_directories(data / "scenes");
        // Lies in the parent of the data folder, which exists only once the folders above have
        // been created.
        Write(outside, R"({"objects": [ {"name": "Outside"} ]})");
        loader.SetDataFolder(data);
        // Without this object a failed load that also cleared the world would look the same as one
        // that left it alone.
        world.CreateObject("Existing");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens the file.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    void Part(const char* name, const std::string& text) { Write(data / "scenes" / name, text); }
    // Loads the text and checks that a failed load left nothing behind.
    std::string Load(const std::string& text) {
        SceneBuild b = loader.LoadAdditiveText(text, "scenes/top.json");
        // Destroyed objects are counted until a frame ends, so the count below means something
        // only after this frame.
        world.Frame(1.0 / 60);
        if (!b.Ok()) {
            EXPECT_EQ(world.ObjectCount(), 1u) << b.error;
        }
        return b.error;
    }
};

}  // namespace

TEST_F(SceneLimitsTest, DeepValuesFailTheLoadInsteadOfOverflowingTheStack) {
    struct Case {
        const char* where;
        std::string scene;
        const char* error;
    };
    auto inField = [](const std::string& value) {
        return R"({"objects": [ {"name": "A", "components": [ {"type": "Holder", "numbers": )" +
               value + "} ]} ]}";
    };
    const Case cases[] = {
        {"a field, 5,000 lists deep", inField(Nested(5000, "[", "]")), "nested deeper than"},
        {"a field, 70,000 lists deep", inField(Nested(70000, "[", "]")), "nested deeper than"},
        {"a field, 5,000 objects deep", inField(Nested(5000, "{\"k\":", "}")),
         "nested deeper than"},
        {"an override",
         R"({"objects": [ {"name": "A", "set": {"#tag": )" + Nested(20000, "[", "]") + "} } ]}",
         "nested deeper than"},
        {"an unknown section", R"({"objects": [], "extra": )" + Nested(20000, "[", "]") + "}",
         "nested deeper than"},
        // Within the bound the field's own message stands, and it quotes only the first level.
        {"a field, 100 lists deep", inField(Nested(100, "[", "]")),
         "A: Holder.numbers: expected item 0: a whole number, found [[...]]"},
    };
    for (const Case& c : cases) {
        std::string error = Load(c.scene);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.where << ": " << error;
        // The input runs to many thousands of characters, so this bound fails if a message quotes
        // the value back in full.
        EXPECT_LT(error.size(), 300u) << c.where;
    }
}

TEST_F(SceneLimitsTest, IncludesNameFilesInsideTheGameDataFolderOnly) {
    Part("inner.json", R"({"objects": [ {"name": "Inner"} ]})");
    // The name is inside the data folder but the target is not, so checking the name alone would
    // let it through.
    fs::create_symlink(outside, data / "scenes" / "link.json");
    fs::create_directories(data / "scenes" / "folder.json");
    // Opening a pipe for reading normally waits for a writer, so the loader has to look at the
    // kind of file first or this test would hang.
    ASSERT_EQ(mkfifo((data / "scenes" / "pipe.json").c_str(), 0600), 0);
    // A text file whose first line the JSON reader would otherwise quote back.
    Write(data / "notes.txt", "\"hunter2 is the password\nsecond line\n");
    // Valid JSON but not a scene. Its second key carries the marker word, which must not turn up
    // in the message.
    Part("settings.json", R"({"speedUnit": "MPH", "hunter2": true})");
    struct Case {
        std::string include;
        const char* error;  // nullptr when the include joins the scene
    };
    // The form of the name counts as well as where it leads: a path with ".." and an absolute path
    // are refused even though both reach inner.json, which the first case accepts.
    const Case cases[] = {
        {"scenes/inner.json", nullptr},
        {"scenes/../scenes/inner.json", "expected a file inside the game data folder"},
        {"../outside.json", "expected a file inside the game data folder"},
        {outside.string(), "expected a file inside the game data folder"},
        {(data / "scenes" / "inner.json").string(), "expected a file inside the game data folder"},
        {"scenes/link.json", "expected a file inside the game data folder"},
        {"", "expected a file inside the game data folder"},
        {"scenes/folder.json", "cannot read \"scenes/folder.json\": it is a folder"},
        {"scenes/pipe.json", "cannot read \"scenes/pipe.json\": it is not a regular file"},
        {"scenes/none.json", "cannot read \"scenes/none.json\": there is no such file"},
        {"notes.txt", "include: notes.txt:1:25: malformed JSON"},
        {"scenes/settings.json", "scenes/settings.json: not a scene file"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so the object from the accepted include cannot hide or upset
        // a later result.
        World w;
        w.CreateObject("Existing");
        SceneLoader& l = w.Service<SceneManager>().Loader();
        l.SetDataFolder(data);
        // Building the text through Json escapes the path, and the inner braces make a list of one
        // name.
        Json scene = {{"include", {c.include}}};
        SceneBuild b = l.LoadAdditiveText(scene.dump(), "scenes/top.json");
        if (!c.error) {
            EXPECT_TRUE(b.Ok()) << c.include << ": " << b.error;
            EXPECT_NE(w.Find("Inner"), nullptr);
            continue;
        }
        EXPECT_NE(b.error.find(c.error), std::string::npos) << c.include << ": " << b.error;
        EXPECT_EQ(b.error.find("hunter2"), std::string::npos) << "quotes the file: " << b.error;
        EXPECT_EQ(w.Find("Outside"), nullptr) << c.include;
        w.Frame(1.0 / 60);
        EXPECT_EQ(w.ObjectCount(), 1u) << c.include;
    }
    // Without a data folder there is nothing an include may name.
    World bare;
    std::string error = bare.Service<SceneManager>()
                            .Loader()
                            .LoadAdditiveText(R"({"include": ["scenes/inner.json"]})", "top.json")
                            .error;
    EXPECT_NE(error.find("there is no game data folder"), std::string::npos) << error;
}

TEST_F(SceneLimitsTest, EachPartJoinsALoadOnceAndPartsCannotLoop) {
    Part("shared.json", R"({"objects": [ {"name": "Shared"} ]})");
    Part("left.json", R"({"include": ["scenes/shared.json"], "objects": [ {"name": "Left"} ]})");
    Part(
        "right.json",
        R"({"include": ["scenes/shared.json", "scenes/shared.json"], "objects": [ {"name": "Right"} ]})");
    // shared.json is named three times in this load, once by left.json and twice by right.json,
    // and must still give one object.
    ASSERT_EQ(Load(R"({"include": ["scenes/left.json", "scenes/right.json"]})"), "");
    EXPECT_EQ(world.FindAll("Shared").size(), 1u);
    EXPECT_NE(world.Find("Left"), nullptr);
    EXPECT_NE(world.Find("Right"), nullptr);

    World again;  // read once per load, not once ever
    SceneLoader& l = again.Service<SceneManager>().Loader();
    l.SetDataFolder(data);
    ASSERT_TRUE(l.LoadAdditiveText(R"({"include": ["scenes/shared.json"]})", "a.json").Ok());
    ASSERT_TRUE(l.LoadAdditiveText(R"({"include": ["scenes/shared.json"]})", "b.json").Ok());
    EXPECT_EQ(again.FindAll("Shared").size(), 2u);

    Part("a.json", R"({"include": ["scenes/b.json"], "objects": [ {"name": "A"} ]})");
    Part("b.json", R"({"include": ["scenes/a.json"], "objects": [ {"name": "B"} ]})");
    Part("self.json", R"({"include": ["scenes/self.json"]})");
    // a.json closes its loop through b.json, back to the file the load started from; self.json
    // does so directly. The top file therefore has to count as part of the chain of includes,
    // although it is given by path and not by include name.
    for (const char* file : {"a.json", "self.json"}) {
        World w;
        SceneLoader& wl = w.Service<SceneManager>().Loader();
        wl.SetDataFolder(data);
        std::string error = wl.LoadAdditive(data / "scenes" / file).error;
        EXPECT_NE(error.find("includes itself"), std::string::npos) << file << ": " << error;
        w.Frame(1.0 / 60);
        EXPECT_EQ(w.ObjectCount(), 0u) << file;
    }
}

TEST_F(SceneLimitsTest, ScenesThatMultiplyTheirObjectsStopAtTheLimits) {
    // A smaller limit than the default keeps this quick.
    world.Service<SceneManager>().Loader().SetMaxObjects(10000);
    // Each template holds two of the one before: 2^17 objects from a few hundred bytes.
    std::string doubling = R"({"templates": [ {"name": "T0"})";
    // T1 makes three objects, itself and two T0, and T2 makes seven, so T13 with 16383 is the
    // first to pass 10000. T17 is only 18 levels deep, which keeps the nesting limit out of this
    // case.
    for (int i = 1; i <= 17; ++i)
        doubling += ", {\"name\": \"T" + std::to_string(i) +
                    "\", \"children\": [{\"template\": \"T" + std::to_string(i - 1) +
                    "\"}, {\"template\": \"T" + std::to_string(i - 1) + "\"}]}";
    doubling += R"(], "objects": [ {"template": "T17"} ]})";
    // Each template holds the one before: a tree a hundred levels deep from short entries.
    std::string chain = R"({"templates": [ {"name": "C0"})";
    // C100 makes 101 objects, far below the object limit, but 101 levels, which is over 64.
    for (int i = 1; i <= 100; ++i)
        chain += ", {\"name\": \"C" + std::to_string(i) + "\", \"children\": [{\"template\": \"C" +
                 std::to_string(i - 1) + "\"}]}";
    chain += R"(], "objects": [ {"template": "C100"} ]})";
    std::string many = R"({"objects": [)";
    // Counting from 0 up to and including 10000 gives 10001 objects, one more than allowed.
    for (size_t i = 0; i <= 10000; ++i) many += (i ? "," : "") + std::string("{\"name\":\"n\"}");
    many += "]}";
    struct Case {
        const char* what;
        const std::string& scene;
        const char* error;
    };
    const Case cases[] = {
        {"templates that double", doubling, "more than 10000 objects in one scene"},
        {"templates that chain", chain, "objects nested deeper than 64 (with the template's own)"},
        {"one object too many", many, "more than 10000 objects in one scene"},
    };
    for (const Case& c : cases) {
        std::string error = Load(c.scene);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(SceneLimitsTest, ALoadGivesThePhysicsNoMoreThanItCanStepAtOnce) {
    // Objects in a row 10 m apart, the first `bodies` with a rigid body, the next `colliders`
    // with a box; a template copy counts what it makes.
    auto row = [](int objects, int bodies, int colliders) {
        // The text is returned with its object list still open, so that copies can be appended;
        // each case closes it with "]}".
        std::string s = R"({"templates": [ {"name": "Pair", "components": [
            {"type": "BoxCollider"}, {"type": "BoxCollider"} ]} ], "objects": [)";
        for (int i = 0; i < objects; ++i) {
            s += (i ? ", " : "") + std::string(R"({"name": "O", "position": [)") +
                 std::to_string(i * 10) + R"(, 0, 0], "components": [)";
            if (i < bodies) s += R"({"type": "RigidBody"})";
            // Bodies and colliders never share an object, so a row needs at least as many objects
            // as the two counts together.
            if (i >= bodies && i < bodies + colliders) s += R"({"type": "BoxCollider"})";
            s += "]}";
        }
        return s;
    };
    auto copies = [](int n) {
        std::string s;
        // Starts with a comma, so it has to follow a row with at least one object.
        for (int i = 0; i < n; ++i) s += R"(, {"template": "Pair"})";
        return s;
    };
    struct Case {
        const char* what;
        std::string scene;
        const char* error;  // nullptr: loads
    };
    // Each refused case passes one limit. One collider and 1000 copies of two make 2001. 100
    // bodies with 1501 colliders make 150100 pairs, over 150000, while both counts are within
    // their own limits. The last case has 75 times 1998, or 149850 pairs, on 2073 objects and
    // loads.
    const Case cases[] = {
        {"objects past the default", row(10001, 0, 0) + "]}",
         "more than 10000 objects in one scene"},
        {"colliders", row(2001, 0, 2001) + "]}", "more than 2000 colliders in one scene"},
        {"colliders in template copies", row(1, 0, 1) + copies(1000) + "]}",
         "more than 2000 colliders in one scene"},
        {"rigid bodies", row(501, 501, 0) + "]}", "more than 500 rigid bodies in one scene"},
        {"bodies against colliders", row(1601, 100, 1501) + "]}",
         "100 rigid bodies and 1501 colliders in one scene: more than 150000 pairs"},
        {"at the limits", row(2073, 75, 1998) + "]}", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        SceneLoader& fresh = w.Service<SceneManager>().Loader();
        SceneBuild b = fresh.LoadAdditiveText(c.scene, "pile.json");
        if (!c.error) {
            EXPECT_TRUE(b.Ok()) << b.error;
            continue;
        }
        EXPECT_NE(b.error.find(c.error), std::string::npos) << b.error;
        w.Frame(1.0 / 60);
        // This world has no object of its own, so a failed load must leave it empty.
        EXPECT_EQ(w.ObjectCount(), 0u);
    }
}

TEST_F(SceneLimitsTest, ScenePartsHaveASizeLimit) {
    // Spaces are valid JSON around a value, so only the size is wrong with these files.
    std::string big(SceneLoader::kMaxFileBytes, ' ');
    // The two braces after the spaces put the file two bytes over the limit.
    Part("big.json", big + "{}");
    Json parts = Json::array();
    for (int i = 0; i < 5; ++i) {  // each under the limit of a file, together over a load's
        std::string name = "part" + std::to_string(i) + ".json";
        // Each file is 14 bytes under the limit. Four together still fit in 16 MB, so the fifth is
        // needed to pass it.
        Part(name.c_str(), std::string(SceneLoader::kMaxFileBytes - 16, ' ') + "{}");
        parts.push_back("scenes/" + name);
    }
    EXPECT_NE(Load(R"({"include": ["scenes/big.json"]})").find("it is larger than 4 MB"),
              std::string::npos);
    std::string error = Load(Json{{"include", parts}}.dump());
    EXPECT_NE(error.find("larger than 16 MB together"), std::string::npos) << error;
    SceneManager& scenes = world.Service<SceneManager>();
    error = scenes.LoadSceneFile(data / "scenes" / "big.json");
    EXPECT_NE(error.find("scenes/big.json: cannot read the scene file: it is larger than 4 MB"),
              std::string::npos)
        << error;
}

TEST_F(SceneLimitsTest, OnlyARegularFileIsReadAsAScene) {
    fs::create_directories(data / "scenes" / "folder.json");
    ASSERT_EQ(mkfifo((data / "scenes" / "pipe.json").c_str(), 0600), 0);
    Part("build.json", R"({"scenes": ["scenes/pipe.json", "scenes/folder.json"]})");
    SceneManager& scenes = world.Service<SceneManager>();
    // Accepts a scene list whose entries are a pipe and a folder; what they are comes to light
    // only when one is loaded.
    ASSERT_EQ(scenes.UseDataFolder(data), "");
    struct Case {
        std::string error;
        const char* says;
    };
    // The loads run while this table is filled, so all of them are over before the first check,
    // and the one for the old scene below covers them together.
    const Case cases[] = {
        {scenes.LoadSceneFile(data / "scenes" / "folder.json"),
         "scenes/folder.json: cannot read the scene file: it is a folder, not a file"},
        {scenes.LoadSceneFile(data / "scenes" / "pipe.json"),
         "scenes/pipe.json: cannot read the scene file: it is not a regular file"},
        {scenes.LoadScene(0), "scenes/pipe.json: cannot read the scene file: it is not a regular"},
        {loader.LoadAdditive(data / "scenes" / "pipe.json").error, "it is not a regular file"},
    };
    for (const Case& c : cases) EXPECT_NE(c.error.find(c.says), std::string::npos) << c.error;
    EXPECT_NE(world.Find("Existing"), nullptr);  // the old scene stays
}

TEST_F(SceneLimitsTest, MessagesShowHostileTextEscaped) {
    // Where a scene's own text reaches a message: a key, a name, a type, a value, a part's name.
    const char* places[] = {
        R"({"@": 1, "objects": []})",
        R"({"objects": [ {"template": @} ]})",
        R"({"objects": [ {"name": "A", "components": [ {"type": @} ]} ]})",
        R"({"objects": [ {"name": "A", "components": [ {"type": "Holder", "numbers": @} ]} ]})",
        R"({"objects": [ {"name": @, "nonsense": 1} ]})",
        R"({"include": [@]})",
    };
    for (const hostile::Text& h : hostile::Texts()) {
        // Taken by value, because the marker in the text is replaced for each hostile string. Each
        // place is refused for a reason of its own, so an error is expected whatever the text
        // says.
        for (std::string scene : places) {
            const std::string quoted = hostile::JsonString(h.text);
            const size_t at = scene.find('@');
            // The first place already has quotes around the marker, so only the inside of the JSON
            // string goes in there; elsewhere the string brings its own quotes. The marker is
            // never the first character, so looking one back is in range.
            scene.replace(at, 1,
                          scene[at - 1] == '"' ? quoted.substr(1, quoted.size() - 2) : quoted);
            const std::string error = Load(scene);
            ASSERT_FALSE(error.empty()) << h.what << " in " << scene;
            EXPECT_TRUE(hostile::Printable(error)) << h.what << ": " << error;
        }
        // The file's own name, as the command line gives it.
        std::string name = h.text;
        // A slash would split the name into folders and a zero byte would end it early for the
        // system, so both are replaced; the other characters reach the message as they are.
        std::replace(name.begin(), name.end(), '/', '_');
        std::replace(name.begin(), name.end(), '\0', '_');
        const std::string error = loader.LoadAdditive(data / "scenes" / (name + ".json")).error;
        EXPECT_NE(error.find("cannot read the scene file"), std::string::npos) << error;
        EXPECT_TRUE(hostile::Printable(error)) << h.what << ": " << error;
    }
    const std::string error = Load(R"({"objects": [ {"template": "\u001b]0;pwned\u0007"} ]})");
    EXPECT_NE(error.find("unknown template \"\\x1b]0;pwned\\x07\""), std::string::npos) << error;
}
