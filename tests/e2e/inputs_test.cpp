// What a player or a modder may hand the program: a FIFO or a folder where a file belongs, a
// scene nested deep enough to overflow a recursive reader. Each is an error with a message and
// an exit code, never a hang or a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "e2e/ProgramRun.h"
#include "engine/core/HostileText.h"
#include "game/profile/PlayerData.h"
#include "game/profile/ProfileCodec.h"

using e2e::Result;
using e2e::RunProgram;

TEST(Inputs, FifosFoldersAndDeepScenesAreRefusedWithAMessage) {
    namespace fs = std::filesystem;
    fs::path dir = e2e::Scratch();
    fs::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // A field's value 70,000 lists deep: 140 KB.
    std::ofstream(dir / "deep.json")
        << R"({"objects": [ {"name": "A", "components": [ {"type": "TextLabel", "text": )"
        << std::string(70000, '[') << std::string(70000, ']') << "} ]} ]}";
    e2e::Write(dir / "ok.txt", "frames 1\n");
    const std::string base = "--headless --data-dir " + (dir / "profile").string() + " ";
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {"--scene " + (dir / "pipe").string(), 1,
         "cannot read the scene file: it is not a regular file"},
        {"--scene " + (dir / "folder").string(), 1,
         "cannot read the scene file: it is a folder, not a file"},
        {"--scene " + (dir / "deep.json").string(), 1,
         "malformed JSON: values nested deeper than 256 levels"},
        {"--script " + (dir / "pipe").string(), 2,
         "cannot read the script: it is not a regular file"},
        {"--script " + (dir / "folder").string(), 2,
         "cannot read the script: it is a folder, not a file"},
        {"--script " + (dir / "ok.txt").string(), 0, "ran 1 frames headless"},
    };
    for (const Case& c : cases) {
        Result r = RunProgram(base + c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Inputs, AHostileProfileReachesTheTerminalEscaped) {
    namespace fs = std::filesystem;
    fs::path dir = e2e::Scratch();
    // A member name that retitles the terminal and starts a C1 control sequence, in place of
    // one of the same length, so the rest of the file stays as written.
    const std::string from = "NumarInmatriculare";
    const std::string to = std::string("\x1b]0;pwned\x07\xc2\x9b") + "3m\r\n\x7f\xff";
    ASSERT_EQ(to.size(), from.size());
    game::PlayerData p;
    p.NumarInmatriculare = "DS 01 RAL";
    std::vector<uint8_t> bytes = game::EncodeProfile(p);
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
    const fs::path profile = dir / "profile" / "RT4418pd.txt";
    std::ofstream(profile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const std::string runs[] = {
        "profile show " + profile.string(),
        "--headless --data-dir " + (dir / "profile").string() + " --frames 1",
    };
    for (const std::string& args : runs) {
        e2e::Result r = e2e::RunProgram(args);
        EXPECT_NE(r.output.find("\\x1b]0;pwned\\x07"), std::string::npos) << args << "\n"
                                                                          << r.output;
        EXPECT_TRUE(hostile::Printable(r.output, true)) << args << "\n" << r.output;
    }
}
