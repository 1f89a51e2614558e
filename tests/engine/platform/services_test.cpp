// Number formats, colours, random numbers, the wall clock, the data folder and web links.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/platform/Platform.h"

using namespace engine;

// Small engine services are checked one by one: number text, colour comparison, seeded random
// numbers, a clock that can be pinned, the data folder and the opening of links. The tests share
// no objects, but the data folder test changes the process environment and has to put it back.
// Headless mode lets the link test see a decision without starting a browser.
TEST(TextFormats, OnePlaceForEveryNumberTheGameShows) {
    EXPECT_EQ(text::Int(-1500), "-1500");
    EXPECT_EQ(text::Int(0), "0");
    struct Case {
        double value;
        const char *shortest, *fixed2, *rounded;
    };
    // Rounded takes halves away from zero, so 20.5 gives 21 and -2.5 gives -3. Real writes 1e7 out
    // in full, without an exponent.
    for (Case c : {Case{150, "150", "150.00", "150"}, Case{20.5, "20.5", "20.50", "21"},
                   Case{-2.5, "-2.5", "-2.50", "-3"}, Case{0.1, "0.1", "0.10", "0"},
                   Case{3.14159, "3.14159", "3.14", "3"},
                   Case{1e7, "10000000", "10000000.00", "10000000"}}) {
        EXPECT_EQ(text::Real(c.value), c.shortest) << c.value;
        EXPECT_EQ(text::Fixed2(c.value), c.fixed2) << c.value;
        EXPECT_EQ(text::Rounded(c.value), c.rounded) << c.value;
    }
    EXPECT_EQ(text::Real(0.1f), "0.1");  // a float's own shortest form, not its double's
    EXPECT_EQ(text::Real(20.5f), "20.5");
}

TEST(Colours, EqualWithinTheEnginesTolerance) {
    EXPECT_EQ(Color(1, 0, 0), Color::Red());
    // A difference of 0.000001 counts as equal; 0.0001 on the next line does not.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f), Color(0.500001f, 0.5f, 0.5f));
    EXPECT_NE(Color(0.5f, 0.5f, 0.5f), Color(0.5001f, 0.5f, 0.5f));
    EXPECT_NE(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    EXPECT_EQ(Color::FromBytes(255, 0, 255), Color(1, 0, 1));
}

TEST(RandomSource, SeededRunsRepeatAndStayInRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        float v = a.Value();
        EXPECT_EQ(v, b.Value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        int n = a.Range(3, 7);
        // Drawn only to keep b in step with a; without it the next Value calls would no longer
        // match.
        b.Range(3, 7);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 7);  // whole-number ranges leave out the top
    }
    // An empty range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(WallClock, TestsCanPinAndAdvanceIt) {
    Clock clock;
    // One day after the Unix epoch, 86400 seconds in ticks.
    DateTime start{DateTime::kUnixEpochTicks + 86400LL * DateTime::kTicksPerSecond,
                   DateKind::Local};
    clock.Set(start);
    EXPECT_EQ(clock.NowLocal(), start);
    clock.Advance(90);
    EXPECT_EQ(clock.NowLocal().ticks - start.ticks, 90 * DateTime::kTicksPerSecond);
    // One day, three hours and 61 seconds: the 61 carry into one minute and one second.
    auto parts = SplitSpan(DateTime::kTicksPerDay + 3 * 3600 * DateTime::kTicksPerSecond +
                           61 * DateTime::kTicksPerSecond);
    EXPECT_EQ(parts.days, 1);
    EXPECT_EQ(parts.hours, 3);
    EXPECT_EQ(parts.minutes, 1);
    EXPECT_EQ(parts.seconds, 1);
    clock.Release();
    EXPECT_GT(clock.NowLocal().ticks, start.ticks);  // the real clock is long past 1970
}

TEST(PlatformServices, DataFolderFollowsXdgUnlessSet) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DefaultDataFolder(), std::filesystem::path("/tmp/xdg-test/drivingschool"));
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    // rfind from position 0 matches only at the start, so this says the relative path was not
    // used.
    EXPECT_NE(DefaultDataFolder().string().rfind("relative", 0), 0u);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    Platform p;
    p.SetDataFolder("/tmp/elsewhere");
    EXPECT_EQ(p.DataFolderText(), "/tmp/elsewhere");
}

TEST(PlatformServices, OnlyWebLinksOpenAndHeadlessOnlyLogs) {
    Platform p;
    Log log;
    p.SetHeadless(true);
    EXPECT_FALSE(p.OpenUrl("https://example.org/page", log));
    EXPECT_TRUE(log.Contains("Open URL: https://example.org/page"));
    p.SetHeadless(false);
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "; rm -rf /"}) {
        EXPECT_FALSE(p.OpenUrl(bad, log)) << bad;
        EXPECT_TRUE(log.Contains(std::string("not a web link: ") + bad)) << bad;
    }
    // The list holds the refused addresses too: one from the headless call and four from the loop.
    EXPECT_EQ(p.OpenedUrls().size(), 5u);
}
