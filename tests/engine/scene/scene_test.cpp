// Scenes as data: loading, templates and overrides, references, dumps, errors and async loads.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Binding.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace scenetest {

// Explicit values, one of them negative, let the scene test check that an enum can be read by
// name: "Reverse" in the JSON must become Gear::Reverse, which is -1.
enum class Gear { Reverse = -1, Neutral = 0, First = 1 };
// The unnamed pointer parameter is never read; its type alone selects this overload for Gear. The
// array is static because the returned span only views it and has to stay valid after the call.
// The names are what scene text may write, and the bad-data test expects them listed in this same
// order in its error message.
inline std::span<const EnumName> EnumNameTable(Gear*) {
    static const EnumName names[] = {{"Reverse", -1}, {"Neutral", 0}, {"First", 1}};
    return names;
}

// A component with one field of each kind the tests load, plus operations that bindings can call
// by name. Most defaults differ from the values in kScene, so a field the loader skipped shows up
// as a failed expectation.
class Everything : public Behaviour {
public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Gear gear = Gear::Neutral;
    Color tint;
    Vec3 offset{0};
    Quat turn{1, 0, 0, 0};
    std::vector<int> numbers;
    Ref<SceneObject> target;
    Ref<Everything> peer;
    std::vector<Ref<SceneObject>> targets;
    std::vector<Binding> onPress;
    // Starts at -1 so that a hook that never ran can be told from one that ran too early, which
    // would record count's default of 0.
    int createdSeenCount = -1;  // what `count` held when the created hook ran

    // Runs once the component is created. For "Level" it has to record 7, the count written in the
    // scene.
    void Created() override { createdSeenCount = count; }
    // Runs the bindings in onPress, passing the world's log to InvokeAll.
    void Press() { InvokeAll(onPress, GetWorld().GetLog()); }
    void Add(int n) { count += n; }
    void Rename(std::string s) { label = std::move(s); }

    // The strings are the keys scene JSON uses and the names that error messages repeat, so
    // renaming one breaks both the scene texts and the expected messages below. createdSeenCount
    // is left out, so it stays a plain test probe that has no scene key.
    static void Describe(Description<Everything>& d) {
        d.Field("flag", &Everything::flag)
            .Field("count", &Everything::count)
            .Field("ratio", &Everything::ratio)
            .Field("precise", &Everything::precise)
            .Field("label", &Everything::label)
            .Field("gear", &Everything::gear)
            .Field("tint", &Everything::tint)
            .Field("offset", &Everything::offset)
            .Field("turn", &Everything::turn)
            .Field("numbers", &Everything::numbers)
            .Field("target", &Everything::target)
            .Field("peer", &Everything::peer)
            .Field("targets", &Everything::targets)
            .Field("onPress", &Everything::onPress)
            .Operation("Press", &Everything::Press)
            .Operation("Add", &Everything::Add)
            .Operation("Rename", &Everything::Rename);
    }
};
// Makes the type known by the bare name "Everything", without its namespace, which is how the
// scenes' "type" entries spell it.
DS_REGISTER_COMPONENT(Everything);

// A minimal component whose number tells one template instance from another.
class Marker : public Component {
public:
    int index = 0;
    static void Describe(Description<Marker>& d) { d.Field("index", &Marker::index); }
};
DS_REGISTER_COMPONENT(Marker);

}  // namespace scenetest

using scenetest::Everything;
using scenetest::Gear;
using scenetest::Marker;

namespace {

// Shared by several tests. "./Marker" is relative to the object that holds it, while
// "Level/Bays/Bay2/Marker" is a path from the top and "@Bay" names the template itself. In "set",
// "Marker/Marker.index" reads as child path, component, field, and "#active" addresses a property
// of the object rather than a component. GameManager is marked to survive scene loads, which the
// async test relies on.
const char* kScene = R"({
  "templates": [
    { "name": "Bay", "components": [ { "type": "Everything", "target": "./Marker", "count": 1 } ],
      "children": [ { "name": "Marker", "components": [ { "type": "Marker", "index": 0 } ] } ] }
  ],
  "objects": [
    { "name": "GameManager", "keepAcrossLoads": true, "tag": "GM",
      "components": [ { "type": "Everything", "label": "gm" } ] },
    { "name": "Level", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [ { "type": "Everything", "flag": true, "count": 7, "ratio": 0.5,
          "precise": 0.1, "label": "level", "gear": "Reverse", "tint": "#ff000080",
          "offset": [1, 0, -1], "turn": [0, 45, 0], "numbers": [3, 1, 2],
          "target": "Level/Bays/Bay2/Marker", "peer": "GameManager",
          "targets": ["Level/Bays/Bay1", null, "@Bay"],
          "onPress": [ { "target": "GameManager", "component": "Everything",
                         "operation": "Add", "argument": 5 },
                       { "target": "GameManager", "component": "Everything",
                         "operation": "Rename", "argument": "pressed" } ] } ],
      "children": [
        { "name": "Bays", "children": [
            { "name": "Bay1", "template": "Bay" },
            { "name": "Bay2", "template": "Bay", "set": { "Marker/Marker.index": 2, "Everything.count": 9 } },
            { "name": "Bay3", "template": "Bay", "set": { "#active": false } } ] },
        { "name": "Hidden", "active": false, "layer": 5 } ] }
  ]
})";

// The loader belongs to the world's SceneManager service. It is declared after world because
// members are initialised in declaration order.
struct SceneTest : ::testing::Test {
    World world;
    SceneLoader& loader = world.Service<SceneManager>().Loader();

    Everything& At(World& w, const char* path) {
        SceneObject* o = w.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<Everything>();
    }
};

}  // namespace

TEST_F(SceneTest, LoadsEveryFieldKindTemplatesAndReferences) {
    // Loading from text still takes a file name, which is what error messages start with.
    SceneBuild b = loader.LoadAdditiveText(kScene, "scenes/test.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    Everything& level = At(world, "Level");
    EXPECT_TRUE(level.flag);
    EXPECT_EQ(level.count, 7);
    EXPECT_EQ(level.createdSeenCount, 7);  // fields were in place before the created hook
    EXPECT_FLOAT_EQ(level.ratio, 0.5f);
    EXPECT_DOUBLE_EQ(level.precise, 0.1);
    EXPECT_EQ(level.gear, Gear::Reverse);
    // The last two hex digits of "#ff000080" are alpha: 0x80 is 128, so the expected value is 128
    // / 255.
    EXPECT_EQ(level.tint, Color(1, 0, 0, 128 / 255.0f));
    // Three numbers for a Quat are read as Euler degrees. Comparing the rotated forward vectors
    // avoids depending on the quaternion's sign, since q and -q are the same rotation.
    EXPECT_TRUE(ApproxEqual(level.turn * axis::Forward, Euler(0, 45, 0) * axis::Forward));
    EXPECT_EQ(level.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(level.target.Get(), world.Find("Level/Bays/Bay2/Marker"));
    // The JSON names only the object; because the field is a Ref<Everything>, it resolves to that
    // object's component.
    EXPECT_EQ(level.peer.Get(), &At(world, "GameManager"));
    ASSERT_EQ(level.targets.size(), 3u);
    EXPECT_EQ(level.targets[0].Get(), world.Find("Level/Bays/Bay1"));
    // A null entry keeps its place as an empty reference, so the list still has three items.
    EXPECT_FALSE(level.targets[1]);
    EXPECT_EQ(level.targets[2].Get(), loader.Template("Bay"));
    // A yaw of 90 degrees turns forward onto +x.
    EXPECT_TRUE(ApproxEqual(world.Find("Level")->transform.Forward(), {1, 0, 0}));
    EXPECT_EQ(world.Find("Level/Hidden")->Layer(), 5);
    EXPECT_FALSE(world.Find("Level/Hidden")->ActiveSelf());
    EXPECT_EQ(world.FindWithTag("GM"), world.Find("GameManager"));

    // Each instance's inner reference points at its own marker; overrides apply per instance.
    for (const char* bay : {"Level/Bays/Bay1", "Level/Bays/Bay2", "Level/Bays/Bay3"}) {
        // "./Marker" is written once in the template but must resolve three times, each time to
        // the marker under that bay.
        Everything& e = At(world, bay);
        EXPECT_EQ(e.target.Get(), world.Find((std::string(bay) + "/Marker").c_str())) << bay;
    }
    EXPECT_EQ(world.Find("Level/Bays/Bay1/Marker")->GetComponent<Marker>()->index, 0);
    EXPECT_EQ(world.Find("Level/Bays/Bay2/Marker")->GetComponent<Marker>()->index, 2);
    // The override wins over the template's own count of 1.
    EXPECT_EQ(At(world, "Level/Bays/Bay2").count, 9);
    EXPECT_FALSE(world.Find("Level/Bays/Bay3")->ActiveSelf());

    // A template copied at run time is redirected the same way.
    SceneObject& copy = world.Copy(*loader.Template("Bay"), world.Find("Level"));
    EXPECT_EQ(copy.GetComponent<Everything>()->target.Get(), copy.FindChild("Marker"));

    // Runs Level's two bindings on GameManager: Add takes its count from 0 to 5, and Rename
    // replaces its label "gm".
    level.Press();
    EXPECT_EQ(At(world, "GameManager").count, 5);
    EXPECT_EQ(At(world, "GameManager").label, "pressed");
}

TEST_F(SceneTest, ADumpLoadsBackIntoTheSameScene) {
    ASSERT_TRUE(loader.LoadAdditiveText(kScene, "scenes/test.json").Ok());
    At(world, "Level").count = 42;  // live state shows in the dump
    Json first = loader.Dump();
    // A second, empty world, so references in the dump cannot be met by objects of the first.
    World again;
    SceneLoader& other = again.Service<SceneManager>().Loader();
    // Goes through text rather than handing over the Json value, so the dump is parsed like any
    // scene file.
    SceneBuild b = other.LoadAdditiveText(first.dump(), "dump.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    // Dumping the reloaded scene must give the same data again, which catches anything lost or
    // altered on the way out or in.
    EXPECT_EQ(other.Dump(), first);
    EXPECT_EQ(At(again, "Level").count, 42);
    EXPECT_EQ(At(again, "Level").target.Get(), again.Find("Level/Bays/Bay2/Marker"));
}

TEST_F(SceneTest, BadDataFailsWithWhereAndWhatAndLeavesNothing) {
    struct Case {
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})",
         "bad.json: A: unknown component \"Nope\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Marker", "idx": 1} ]} ]})",
         "bad.json: A: Marker.idx: unknown field"},
        {R"({"objects": [ {"name": "A", "children": [ {"name": "B", "components": [ {"type": "Marker", "index": "one"} ]} ]} ]})",
         "bad.json: A/B: Marker.index: expected a whole number, found \"one\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Everything", "gear": "Fifth"} ]} ]})",
         "Everything.gear: expected one of Reverse, Neutral, First (or its number)"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Everything", "target": "Nowhere"} ]} ]})",
         "bad.json: A: Everything.target: missing reference \"Nowhere\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Everything", "peer": "B"} ]}, {"name": "B"} ]})",
         "bad.json: A: Everything.peer: \"B\" has no Everything"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Everything", "target": "B"} ]}, {"name": "B"}, {"name": "B"} ]})",
         "bad.json: A: Everything.target: the path \"B\" is not unique (2 objects)"},
        {"{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "bad.json:2:16: malformed JSON"},
        {R"({"objects": [ {"name": "A", "template": "Missing"} ]})",
         "bad.json: A: unknown template \"Missing\""},
        {R"({"objects": [ {"name": "A", "layer": 40} ]})",
         "bad.json: A: layer: expected a whole number from 0 to 31"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "Everything", "onPress": [ {"target": "A", "component": "Everything", "operation": "Fly"} ]} ]} ]})",
         "Everything.onPress: expected item 0: an operation of Everything, not \"Fly\""},
        {R"({"objects": [ {"name": "A", "count": 3} ]})",
         "bad.json: A: unknown property \"count\""},
        {R"([1, 2])", "bad.json: expected an object"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so nothing from one failure can affect the next.
        World w;
        // Present before the load, so the count of 1 below shows both that the failed scene added
        // nothing and that it left earlier objects alone.
        w.CreateObject("Existing");
        SceneLoader& l = w.Service<SceneManager>().Loader();
        SceneBuild b = l.LoadAdditiveText(c.scene, "bad.json");
        // Searches for the text instead of comparing whole strings, as some expected messages
        // leave out the leading file and object path.
        EXPECT_NE(b.error.find(c.message), std::string::npos)
            << "got: " << b.error << "\nwanted: " << c.message;
        w.Frame(1.0 / 60);
        EXPECT_EQ(w.ObjectCount(), 1u) << c.message;  // nothing half-built stays behind
        EXPECT_NE(w.Find("Existing"), nullptr);
    }
    // Deep nesting is refused, not recursed into without end.
    std::string deep = R"({"objects": [)";
    // Each round opens an object and its children array, and each "]}" in the next loop closes one
    // such pair. The text is therefore well formed, and the depth limit is the only thing left to
    // refuse it.
    for (int i = 0; i < 200; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 200; ++i) deep += "]}";
    deep += "]}";
    World w;
    EXPECT_NE(w.Service<SceneManager>()
                  .Loader()
                  .LoadAdditiveText(deep, "deep.json")
                  .error.find("nested deeper"),
              std::string::npos);
}

TEST_F(SceneTest, AsyncLoadSwapsInTheFrameThatBeganItAndKeepsSurvivors) {
    namespace fs = std::filesystem;
    // Test data goes under the build directory, keeping the source tree unchanged.
    fs::path dir = fs::path(DS_BINARY_DIR) / "scene_test_data";
    fs::create_directories(dir / "scenes");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before any load reads it.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / "scenes" / name) << text;
    };
    // The order of this list gives the scene indices used below: 0 is a.json, 1 is b.json and 2 is
    // the one that must fail.
    write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/broken.json"]})");
    write("a.json", kScene);
    write("b.json", R"({"objects": [ {"name": "B", "components": [ {"type": "Everything"} ]} ]})");
    write("broken.json", R"({"objects": [ {"name": "X", "components": [ {"type": "Nope"} ]} ]})");
    SceneManager& scenes = world.Service<SceneManager>();
    // These calls return an error text, so an empty string means success.
    ASSERT_EQ(scenes.UseDataFolder(dir), "");
    ASSERT_EQ(scenes.LoadScene(0), "");
    // Kept to check later that the survivor is the very same object and not a new one with the
    // same name.
    SceneObject* gm = world.Find("GameManager");

    // Begins the load from inside a frame, as game code would. The check on load makes it start
    // just once, and progress is sampled at that moment, before the swap.
    struct Starter : Behaviour {
        std::shared_ptr<SceneLoad> load;
        std::vector<float> seen;
        void PerFrame() override {
            if (!load) {
                load = GetWorld().Service<SceneManager>().LoadSceneAsync(1);
                seen.push_back(load->progress);
            }
        }
    };
    // Attached to the game manager because that object outlives the swap; the reference is still
    // read after scene 0 is gone.
    Starter& starter = gm->AddComponent<Starter>();
    // This single frame both starts the load and completes it, so progress is 0 inside PerFrame
    // and 1 afterwards.
    world.Frame(1.0 / 60);
    ASSERT_TRUE(starter.load);
    EXPECT_EQ(starter.seen, std::vector<float>{0.0f});
    EXPECT_TRUE(starter.load->isDone);
    EXPECT_FLOAT_EQ(starter.load->progress, 1.0f);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.Find("Level"), nullptr);
    EXPECT_NE(world.Find("B"), nullptr);
    EXPECT_EQ(world.Find("GameManager"), gm);
    EXPECT_NE(loader.Template("Bay"), nullptr);  // templates outlive their scene

    // Scene 0 again, while scene 1's "B" stands: the new scene's references find its own objects
    // even where the kept game manager's path is the same as the incoming one's.
    ASSERT_EQ(scenes.LoadScene(0), "");
    EXPECT_EQ(At(world, "Level").target.Get(), world.Find("Level/Bays/Bay2/Marker"));
    // Back to scene 1, so the failing load below has a running scene with "B" to leave in place.
    ASSERT_EQ(scenes.LoadScene(1), "");

    // The failure arrives through the load handle: it still counts as done after a frame, but
    // carries an error, and the active index stays at 1.
    auto failed = scenes.LoadSceneAsync(2);
    world.Frame(1.0 / 60);
    EXPECT_TRUE(failed->isDone);
    EXPECT_NE(failed->error.find("unknown component \"Nope\""), std::string::npos);
    EXPECT_NE(world.Find("B"), nullptr);  // the old scene keeps running
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_TRUE(world.GetLog().Contains("Scene load failed"));
}

TEST_F(SceneTest, AScenePartInItsOwnFileJoinsTheScene) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(DS_BINARY_DIR) / "scene_include_data";
    fs::create_directories(dir / "scenes");
    // "Menu" does not exist in this part. It comes from the including scene, so references can
    // only be resolved once both are joined.
    std::ofstream(dir / "scenes" / "part.json") << R"({
      "templates": [ {"name": "Post", "components": [ {"type": "Marker", "index": 4} ]} ],
      "objects": [ {"name": "Garage", "components": [ {"type": "Everything", "target": "Menu",
          "targets": ["Menu"]} ]} ]})";
    std::ofstream(dir / "scenes" / "broken_part.json")
        << R"({"objects": [ {"name": "X", "layer": 99} ]})";
    // Include paths are looked up relative to this folder.
    loader.SetDataFolder(dir);
    // The scene uses the part's template "Post" for its own child, and its top-level "set" changes
    // the part's object, with keys that start from the object's path.
    SceneBuild b = loader.LoadAdditiveText(R"({"include": ["scenes/part.json"],
      "objects": [ {"name": "Menu", "children": [ {"name": "P", "template": "Post"} ]} ],
      "set": { "Garage/#active": false, "Garage/Everything.count": 3,
               "Garage/Everything.targets": ["Menu/P", "Menu"] }})",
                                           "scenes/menu.json");
    ASSERT_TRUE(b.Ok()) << b.error;
    EXPECT_EQ(At(world, "Garage").target.Get(),
              world.Find("Menu"));  // a part may point outside itself
    // The value 4 comes from the template defined in the part.
    EXPECT_EQ(world.Find("Menu/P")->GetComponent<Marker>()->index, 4);
    // The including scene adapts the part.
    EXPECT_FALSE(world.Find("Garage")->ActiveSelf());
    EXPECT_EQ(At(world, "Garage").count, 3);
    // A list replaced whole, though the part's own list still had references to resolve.
    EXPECT_EQ(At(world, "Garage").targets,
              (std::vector<Ref<SceneObject>>{world.Find("Menu/P"), world.Find("Menu")}));

    World w;
    SceneLoader& l = w.Service<SceneManager>().Loader();
    l.SetDataFolder(dir);
    // The error must name the part and its object, not the scene that included it.
    SceneBuild bad = l.LoadAdditiveText(
        R"({"include": ["scenes/broken_part.json"], "objects": [ {"name": "Menu"} ]})",
        "scenes/menu.json");
    EXPECT_NE(bad.error.find("scenes/broken_part.json: X: layer"), std::string::npos) << bad.error;
    // With no part to blame, the message points at the including scene's "include" entry and the
    // path it could not read.
    bad = l.LoadAdditiveText(R"({"include": ["scenes/none.json"]})", "scenes/menu.json");
    EXPECT_NE(bad.error.find("scenes/menu.json: include: cannot read \"scenes/none.json\""),
              std::string::npos)
        << bad.error;
    w.Frame(1.0 / 60);
    // Neither failed load leaves anything, not even "Menu", which was valid by itself.
    EXPECT_EQ(w.ObjectCount(), 0u);
}

// Walks the registry, so it also covers component types added later, provided they are linked into
// this test program.
TEST(SceneData, NoComponentDescribesAFieldTheEntryKeysAlreadyUse) {
    // "type" names the component and "enabled" its flag in a scene entry, so a field of either
    // name could never be set or dumped.
    for (const TypeInfo* t : ComponentRegistry::All())
        for (const FieldInfo& f : t->fields)
            EXPECT_TRUE(f.name != "type" && f.name != "enabled") << t->name << "." << f.name;
}
