// Range hints on described fields: scene data and settings files outside a field's range are
// refused with where and what, or moved to the nearest end with a log line, the same way.
#include <gtest/gtest.h>

#include "engine/core/HostileText.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsFile.h"
#include "engine/scene/World.h"

using namespace engine;

namespace hinttest {

// Checks that a range on a described field acts the same in scene data and in settings data.
// Hinted is read by the scene loader as a component and Settings by ReadSettings as a plain
// struct, and both hold a list of Stop, so ranges inside list items are covered by either route. A
// range alone turns a value outside it into an error; with Clamped the value moves to the nearest
// end and one line reports it, in the world's log for a scene and in the returned notes for
// settings.
enum class Lane { Left = 0, Middle = 1, Right = 2, Closed = 9 };
// The unnamed pointer carries no value; its type alone selects this table for Lane. The array is
// static because the returned span only points at it.
inline std::span<const EnumName> EnumNameTable(Lane*) {
    static const EnumName names[] = {{"Left", 0}, {"Middle", 1}, {"Right", 2}, {"Closed", 9}};
    return names;
}

struct Stop {
    float seconds = 1;
    static void DescribeFields(StructFields<Stop>& f) {
        f.Field("seconds", &Stop::seconds).Range(0, 60).Clamped().Unit("s");
    }
};

class Hinted : public Component {
public:
    int seats = 2;
    float radius = 0.3f;
    float anything = 0;
    Lane lane = Lane::Left;
    std::vector<Stop> stops;
    static void Describe(Description<Hinted>& d) {
        // Range, Clamped and Unit apply to the field named just before them. The lane range of 0
        // to 2 leaves out Closed, so both that name and the number 9 are refused although the name
        // table holds them. The field without a range still refuses 1e39, which a float cannot
        // hold.
        d.Field("seats", &Hinted::seats)
            .Range(1, 9)
            .Field("radius", &Hinted::radius)
            .Range(0.05, 2)
            .Clamped()
            .Unit("m")
            .Field("anything", &Hinted::anything)
            .Field("lane", &Hinted::lane)
            .Range(0, 2)
            .Field("stops", &Hinted::stops);
    }
};
DS_REGISTER_COMPONENT(Hinted);

struct Settings {
    int retries = 3;
    std::vector<Stop> stops;
    static void DescribeFields(StructFields<Settings>& f) {
        f.Field("retries", &Settings::retries).Range(0, 10).Field("stops", &Settings::stops);
    }
};

}  // namespace hinttest

using hinttest::Hinted;

namespace {

struct Case {
    const char* fields;   // the Hinted entry's fields
    const char* error;    // "": loads
    const char* logged;   // "": logs nothing
    // The default equals Hinted's own, so cases that do not mention the radius also check that it
    // was left alone.
    float radius = 0.3f;  // after a load
    float stop = 1;       // the first stop's seconds after a load
};

TEST(FieldHints, SceneValuesOutOfRangeAreRefusedOrClampedWithWhereAndWhat) {
    const Case cases[] = {
        {R"("seats": 0)", "hints.json: Car: Hinted.seats: expected 1 to 9, found 0", ""},
        {R"("seats": 12)", "hints.json: Car: Hinted.seats: expected 1 to 9, found 12", ""},
        {R"("lane": "Closed")",
         "Hinted.lane: expected one of Left, Middle, Right, found \"Closed\"", ""},
        {R"("lane": 9)", "Hinted.lane: expected one of Left, Middle, Right, found 9", ""},
        {R"("anything": 1e39)", "Hinted.anything: expected a number in range, found 1e+39", ""},
        {R"("radius": 0)", "",
         "hints.json: Car: Hinted.radius: 0 is outside 0.05 to 2 m; using 0.05", 0.05f},
        {R"("radius": 7.5)", "", "Hinted.radius: 7.5 is outside 0.05 to 2 m; using 2", 2},
        {R"("stops": [{"seconds": 90}])", "",
         "hints.json: Car: Hinted.stops: \"seconds\": 90 is outside 0 to 60 s; using 60", 0.3f, 60},
        {R"("seats": 9, "radius": 2, "lane": "Right", "stops": [{"seconds": 0}])", "", "", 2, 0},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<std::string> log;
        // The sink has to be in place before the load, because clamping is logged while the scene
        // is read.
        world.GetLog().AddSink([&](const std::string& line) { log.push_back(line); });
        const std::string scene = std::string(R"({"objects": [{"name": "Car", "components": [)") +
                                  R"({"type": "Hinted", )" + c.fields + "}]}]}";
        SceneBuild b = world.Service<SceneManager>().Loader().LoadAdditiveText(scene, "hints.json");
        if (*c.error) {
            EXPECT_NE(b.error.find(c.error), std::string::npos) << "got: " << b.error;
            // One refused value fails the whole load, so even the object around it must be
            // missing.
            EXPECT_EQ(world.Find("Car"), nullptr) << c.fields;
            continue;
        }
        ASSERT_TRUE(b.Ok()) << c.fields << ": " << b.error;
        const Hinted* h = world.Find("Car")->GetComponent<Hinted>();
        EXPECT_FLOAT_EQ(h->radius, c.radius) << c.fields;
        if (!h->stops.empty()) {
            EXPECT_FLOAT_EQ(h->stops[0].seconds, c.stop) << c.fields;
        }
        const bool wanted = *c.logged != 0;
        size_t found = 0;
        // Searching for an empty string matches any line, so without this guard a case that
        // expects silence would count each logged line.
        for (const std::string& line : log)
            found += wanted && line.find(c.logged) != std::string::npos;
        EXPECT_EQ(found, wanted ? 1u : 0u) << c.fields;
        if (!wanted) {
            EXPECT_TRUE(log.empty()) << c.fields << ": " << (log.empty() ? "" : log[0]);
        }
    }
}

TEST(FieldHints, SettingsFilesNameTheFileTheKeyAndWhatWasExpected) {
    struct SettingsCase {
        const char* text;
        const char* error;  // "": read, with `note` logged
        const char* note;
    };
    const SettingsCase cases[] = {
        {R"({"retries": 11})", "my.json: retries: expected 0 to 10, found 11", ""},
        {R"({"retries": "3"})", "my.json: retries: expected a whole number, found \"3\"", ""},
        {R"({"stops": [{}, {"seconds": "x"}]})", "my.json: stops[1].seconds: expected a number",
         ""},
        {R"({"stops": [{"wait": 1}]})",
         "my.json: stops[0]: expected an object with \"seconds\", found \"wait\"", ""},
        {R"({"retrys": 1})",
         "my.json: expected an object with \"retries\", \"stops\", found \"retrys\"", ""},
        {R"([])", "my.json: expected an object with", ""},
        {R"({"stops": [{"seconds": -4}]})", "",
         "my.json: stops[0].seconds: -4 is outside 0 to 60 s; using 0"},
    };
    for (const SettingsCase& c : cases) {
        hinttest::Settings s;
        // 5 differs from the default of 3, so a failed read that reset the struct would be noticed
        // as well as one that wrote part of the data.
        s.retries = 5;
        SettingsRead r = ReadSettings(Json::parse(c.text), s, "my.json");
        if (*c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
            EXPECT_EQ(s.retries, 5) << c.text << ": nothing changes on bad data";
            continue;
        }
        ASSERT_TRUE(r.Ok()) << r.error;
        ASSERT_EQ(r.notes.size(), 1u) << c.text;
        EXPECT_EQ(r.notes[0], c.note);
    }
}

TEST(FieldHints, SettingsMessagesShowHostileKeysAndValuesEscaped) {
    for (const hostile::Text& h : hostile::Texts()) {
        // The text stands in turn as an unknown key, as the value of a whole-number field and as
        // an unknown key inside a list item.
        for (const Json& data : {Json{{h.text, 1}}, Json{{"retries", h.text}},
                                 Json{{"stops", Json::array({Json{{h.text, 1}}})}}}) {
            hinttest::Settings s;
            SettingsRead r = ReadSettings(data, s, "my.json");
            ASSERT_FALSE(r.Ok()) << h.what;
            EXPECT_TRUE(hostile::Printable(r.error)) << h.what << ": " << r.error;
        }
    }
}

}  // namespace
