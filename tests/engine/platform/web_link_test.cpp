// Web links: which addresses reach the browser, and which program is started to open them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

using namespace engine;

// OpenUrl is tested in two steps: which addresses it accepts, and which program it starts for an
// accepted one. The first test stays headless and reads the decision from the log. The second puts
// a fake opener at the front of PATH and expects the launch to fail rather than find it.
TEST(WebLinks, OnlyWebAddressesWithAHostAndNoControlCharactersAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The explicit length 22 keeps the zero byte and the x after it: the address before them is 20
    // characters, and a plain literal would end at the zero.
    const Case cases[] = {
        {"https://example.org/page?a=1#top", true},
        {"HTTPS://example.org/", true},  // scheme names are case-insensitive
        {"Http://example.org", true},
        {"http://user@example.org:8080/", true},
        {"http://[::1]:8080/", true},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http://[]/", false},
        {"https://example.org/\nsecond line", false},
        {"https://example.org/\r", false},
        {std::string("https://example.org/\0x", 22), false},
        {"https://exa\x1bmple.org/", false},
        {"https://example.org/\x7f", false},
        {"ftp://example.org/", false},
        {"httpx://example.org/", false},
    };
    for (const Case& c : cases) {
        Platform p;
        Log log;
        p.SetHeadless(true);  // headless: the decision shows in the log, nothing is started
        // Headless calls return false for accepted addresses as well, so only the log tells the
        // cases apart.
        EXPECT_FALSE(p.OpenUrl(c.url, log));
        EXPECT_EQ(log.Contains("Open URL: "), c.opened) << c.url;
        EXPECT_EQ(log.Contains("not a web link"), !c.opened) << c.url;
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find('\n'), std::string::npos) << "one address, one log line";
    }
}

TEST(WebLinks, TheOpenerIsNotLookedUpThroughPath) {
    namespace fs = std::filesystem;
    if (fs::exists("/usr/bin/xdg-open"))
        GTEST_SKIP() << "a real opener is installed; this test would start the browser";
    // A program named like the opener, first on PATH: it must not be the one started.
    fs::path dir = fs::path(DS_BINARY_DIR) / "web_link_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path fake = dir / "xdg-open";
    // When run, the script would leave a file with its own path plus .ran.
    std::ofstream(fake) << "#!/bin/sh\ntouch \"$0.ran\"\n";
    fs::permissions(fake, fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    Platform p;
    Log log;
    p.SetHeadless(false);
    bool started = p.OpenUrl("https://example.org/", log);
    // Put back before the checks, so later tests in this process find the old PATH.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(started) << "started " << fake << " from PATH";
    EXPECT_TRUE(log.Contains("Could not start the browser"));
}
