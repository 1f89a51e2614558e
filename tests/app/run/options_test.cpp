// The command line: values out of the range a run can hold, empty paths and contradictions are
// refused with a message naming the option; values at the edges are taken as given.
#include <gtest/gtest.h>

#include "app/run/Options.h"

TEST(Options, RefusesValuesARunCannotHold) {
    // The error text is looked for as a part of the message, so a row may give the whole wording
    // or just the piece that matters.
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr when the line is taken
    };
    // For --frames the rows sit on both sides of the limit: 100000000 is taken and 100000001
    // refused, while 2147483648 is one more than a 32-bit int holds. 1e400 is too large for a
    // double; 1e-320 lies below the smallest normal double, about 2.2e-308, and is still taken.
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {{"--game-data", ""}, "--game-data needs a value, not an empty one"},
        {{"--scene", ""}, "--scene needs a value, not an empty one"},
        {{"--script", ""}, "--script needs a value, not an empty one"},
        {{"--seconds", "40000000"},
         "--seconds expects a number that is not negative, at most 1000000, not \"40000000\""},
        {{"--seconds", "1e12"}, "at most 1000000, not \"1e12\""},
        {{"--seconds", "1e400"}, "not \"1e400\""},
        {{"--seconds", "nan"}, "not \"nan\""},
        {{"--seconds", "inf"}, "not \"inf\""},
        {{"--seconds", "-1"}, "not \"-1\""},
        {{"--seconds", "5s"}, "not \"5s\""},
        {{"--frames", "2147483648"},
         "--frames expects a whole number that is not negative, at most 100000000"},
        {{"--frames", "100000001"}, "at most 100000000"},
        {{"--frames", "2.5"}, "not \"2.5\""},
        {{"--seed", "99999999999999999999"}, "--seed expects a whole number"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot needs a window"},
        {{"--seconds", "1e-320"}, nullptr},
        {{"--seconds", "1000000"}, nullptr},
        {{"--frames", "100000000"}, nullptr},
        {{"--seed", "18"}, nullptr},
        {{"--screenshot", "x.png"}, nullptr},
    };
    for (const Case& c : cases) {
        app::Options options;
        auto error = app::ParseOptions(c.args, options);
        // The label shows at most the first two words; the size check keeps a row of one word from
        // reading past the end.
        std::string line = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
        if (!c.error) {
            EXPECT_FALSE(error) << line << ": " << *error;
            continue;
        }
        ASSERT_TRUE(error) << line;
        EXPECT_NE(error->find(c.error), std::string::npos) << line << ": " << *error;
    }
    app::Options tiny;
    // The table checks just that 1e-320 is taken; this second parse looks at the stored value,
    // which must not be flushed to zero.
    ASSERT_FALSE(app::ParseOptions({"--seconds", "1e-320"}, tiny));
    EXPECT_GT(*tiny.seconds, 0);  // a tiny positive number, not a negative one
}

TEST(Options, TakesAValueAfterAnEqualsSignAsWellAsAfterASpace) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // nullptr when the line is taken
    };
    // The first row mixes both forms. Its folder holds a second equals sign, so the split has to
    // be at the first one: --data-dir=/tmp/a=b gives /tmp/a=b.
    const Case cases[] = {
        {{"--frames=5", "--data-dir=/tmp/a=b", "--seed", "7", "--version", "--verbose"}, nullptr},
        {{"--frames="}, "--frames needs a value, not an empty one"},
        {{"--data-dir="}, "--data-dir needs a value, not an empty one"},
        {{"--frames=-1"}, "--frames expects a whole number that is not negative"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--bogus=1"}, "unknown option \"--bogus\""},
    };
    for (const Case& c : cases) {
        app::Options options;
        auto error = app::ParseOptions(c.args, options);
        if (!c.error) {
            // The values below belong to the one accepted row, so another row with a null error
            // would need checks of its own.
            ASSERT_FALSE(error) << c.args[0] << ": " << *error;
            EXPECT_EQ(options.frames, 5);
            EXPECT_EQ(options.dataDir, "/tmp/a=b");
            EXPECT_EQ(options.seed, 7u);
            EXPECT_TRUE(options.version);
            EXPECT_TRUE(options.verbose);
            continue;
        }
        ASSERT_TRUE(error) << c.args[0];
        EXPECT_NE(error->find(c.error), std::string::npos) << c.args[0] << ": " << *error;
    }
}
