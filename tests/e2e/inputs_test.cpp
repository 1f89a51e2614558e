// What a player or a modder may hand the program: a FIFO or a folder where a file belongs, a
// scene nested deep enough to overflow a recursive reader. Each is an error with a message and
// an exit code, never a hang or a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "e2e/ProgramRun.h"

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
