// Compiled programs kept between runs: a second start of the renderer loads every program from
// the cache and draws the same frame; a file that is damaged, cut short, another GL's or other
// sources', or one the GL refuses, is refused, the program built anew and the file written again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/WindowTest.h"
#include "app/render/Gl.h"
#include "app/render/ProgramCache.h"
#include "app/render/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;
using app::ProgramCache;
using app::ProgramFile;

namespace {

// Two tests run a program cache against a real GL context and a scratch folder on disk. Only that
// folder carries over from one start to the next: each start makes a new Renderer or ProgramCache,
// so whatever it loads must have come from a file. The first test compares counts and pixels of
// two whole renderer starts. The second spoils one stored file in several ways and follows it
// through three caches, which store it, refuse and replace it, then load the replacement.
class ProgramCacheTest : public apptest::WindowTest {
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // asked about here before going on.
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        // The test's name keeps the two tests' folders apart; one left by an earlier run under the
        // same name is emptied below, or its files would spoil the counts.
        folder = fs::temp_directory_path() /
                 ("ds_program_cache_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next cache opens it. Binary mode keeps newline bytes as they are.
    static void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    static int FilesIn(const fs::path& dir) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
        return n;
    }

    fs::path folder;
};

TEST_F(ProgramCacheTest, ASecondStartLoadsEveryProgramAndDrawsTheSameFrame) {
    engine::SceneObject& camObject = world.CreateObject("Main Camera");
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.clearFlags = engine::CameraClear::SolidColor;
    cam.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    camObject.transform.localPosition = {0, 0, -5};
    world.CreateObject("Box").AddComponent<engine::MeshRenderer>();
    engine::SceneObject& sun = world.CreateObject("Sun");
    sun.AddComponent<engine::Light>().type = engine::LightType::Directional;
    sun.transform.SetLocalEulerAngles({50, 30, 0});
    if (!Open({})) GTEST_SKIP() << skipReason;
    const app::WindowOptions options;
    std::vector<uint8_t> frames[2];
    app::Renderer::ProgramCounts counts[2];
    // The renderer dies at the end of each round, so the second cannot reuse the first one's
    // programs.
    for (int start = 0; start < 2; ++start) {
        app::Renderer r;
        r.SetProgramCacheFolder(folder);
        std::string error;
        ASSERT_TRUE(r.Init(options.fontPath, &error)) << error;
        // Counted before any drawing, while the files are counted after both starts: a program
        // stored later than Init would make the two differ.
        counts[start] = r.Programs();
        for (int i = 0; i < 2; ++i) r.Draw(world, 320, 240);  // the second with the shadow ready
        frames[start] = app::Renderer::ReadPixels(320, 240);
    }
    // Keeps the equalities below from holding trivially with nothing built.
    EXPECT_GT(counts[0].built, 10);
    EXPECT_EQ(counts[0].loaded, 0);
    EXPECT_EQ(FilesIn(folder), counts[0].built) << "one file a program, no temporary left";
    EXPECT_EQ(counts[1].loaded, counts[0].built);
    EXPECT_EQ(counts[1].built, 0);
    EXPECT_EQ(counts[1].refused, 0);
    EXPECT_TRUE(frames[0] == frames[1]) << "programs loaded from the cache draw the same";
}

TEST_F(ProgramCacheTest, AFileThatIsNotThisGlsProgramIsRefusedAndRebuilt) {
    if (!Open({})) GTEST_SKIP() << skipReason;
    const std::string vs =
        "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    // This string shares its name with the namespace alias, yet fs::path still works below: lookup
    // before :: passes over variables.
    const std::string fs = "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> spoil;
    };
    // Changes one field and encodes the file again, so that it is refused for that field and not
    // for a broken layout.
    auto reencoded = [](const std::string& bytes, auto change) {
        ProgramFile f;
        EXPECT_TRUE(ProgramFile::Decode(bytes, f));
        change(f);
        return f.Encode();
    };
    const std::vector<Case> cases = {
        {"a byte of the binary flipped",
         [](const std::string& b) {
             std::string s = b;
             // XOR with a nonzero value changes the byte whatever it was: 0x00 becomes 0x5a, and
             // 0x5a becomes 0x00.
             s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x5a);
             return s;
         }},
        {"cut short", [](const std::string& b) { return b.substr(0, b.size() - 9); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"not a program file", [](const std::string&) { return std::string(200, 'x'); }},
        {"another GL's",
         [&](const std::string& b) {
             return reencoded(b, [](ProgramFile& f) { f.identity = "Other\nGPU\n4.6\n"; });
         }},
        {"other sources'",
         [&](const std::string& b) {
             // The file stays under the name made for the right sources, so the name alone must
             // not be enough to accept it.
             return reencoded(b, [](ProgramFile& f) { ++f.sourceHash; });
         }},
        {"whole, but nothing the GL can load",
         [&](const std::string& b) {
             return reencoded(b, [](ProgramFile& f) {
                 // The length stays and the values wrap at 256: byte 37 becomes 259 - 256 = 3.
                 for (size_t i = 0; i < f.binary.size(); ++i)
                     f.binary[i] = static_cast<uint8_t>(i * 7);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, so the first cache has to build and store the program.
        fs::remove_all(folder);
        ProgramCache first;
        first.Open(folder);
        if (!first.Keeps()) GTEST_SKIP() << "this GL hands out no program binaries";
        std::string error;
        GLuint p = first.Link(vs, fs, &error);
        ASSERT_NE(p, 0u) << error;
        glDeleteProgram(p);
        const fs::path file = first.FileFor(vs, fs);
        ASSERT_TRUE(fs::exists(file));
        const std::string good = Read(file);
        Write(file, c.spoil(good));

        ProgramCache second;
        second.Open(folder);
        p = second.Link(vs, fs, &error);
        EXPECT_NE(p, 0u) << error;
        GLint linked = 0;
        // Without a program, linked stays 0 and the check fails without a GL error; deleting
        // program 0 is ignored by GL.
        if (p) glGetProgramiv(p, GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        glDeleteProgram(p);
        // One link counts both as refused and as built: the refusal is noted, then the sources are
        // compiled.
        EXPECT_EQ(second.Refused(), 1);
        EXPECT_EQ(second.Built(), 1);
        EXPECT_EQ(second.Loaded(), 0);
        EXPECT_EQ(FilesIn(folder), 1) << "written again in place, no temporary left";

        // The file count cannot tell a rewritten file from the spoilt one; a third cache loading
        // it can.
        ProgramCache third;
        third.Open(folder);
        p = third.Link(vs, fs, &error);
        glDeleteProgram(p);
        EXPECT_EQ(third.Loaded(), 1) << "the rebuilt program was stored";
        EXPECT_EQ(third.Refused(), 0);
    }
}

}  // namespace
