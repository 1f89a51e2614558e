// Models and pictures from the game data: the fixture files read back as written, damaged
// files fail with a reason instead of crashing, missing names are logged once, and every model
// and picture the scenes name is there and loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "app/render/MeshAssets.h"
#include "app/render/Textures.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(DS_SOURCE_DIR) / "tests/app/render/fixtures";
const fs::path kData = fs::path(DS_SOURCE_DIR) / "data";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const app::MeshPrimitive* ByMaterial(const app::MeshAsset& a, const std::string& name) {
    for (const app::MeshPrimitive& p : a.primitives)
        if (p.material == name) return &p;
    return nullptr;
}

TEST(MeshAssetsTest, FixtureModelKeepsItsMaterialsPlacesAndFacing) {
    std::string why;
    auto asset = app::ParseGlb(Slurp(kFixtures / "models/block.glb"), &why);
    ASSERT_TRUE(asset) << why;
    ASSERT_EQ(asset->primitives.size(), 2u);
    const app::MeshPrimitive* paint = ByMaterial(*asset, "Paint");
    const app::MeshPrimitive* lamp = ByMaterial(*asset, "Emitter");
    ASSERT_TRUE(paint && lamp);
    EXPECT_EQ(paint->tint, app::MeshTint::Paint);
    EXPECT_EQ(lamp->tint, app::MeshTint::Emitter);
    EXPECT_TRUE(paint->texture.empty());
    EXPECT_EQ(lamp->texture, "dots");
    EXPECT_NEAR(lamp->emission.x, 0.25f, 1e-5f);
    EXPECT_NEAR(lamp->color.r, 0.5f, 1e-5f);
    EXPECT_EQ(paint->indices.size(), 36u);  // six faces of two triangles

    // The lamp was modelled on the right (+x): the file's mirrored x comes back as ours.
    for (const app::MeshVertex& v : lamp->vertices) {
        EXPECT_GE(v.position.x, 0.6f - 1e-5f);
        EXPECT_LE(v.position.x, 1.0f + 1e-5f);
    }
    // Every face of the cube faces out, and its triangles wind the same way as their normal.
    for (size_t i = 0; i < paint->indices.size(); i += 3) {
        const auto& a = paint->vertices[paint->indices[i]];
        const auto& b = paint->vertices[paint->indices[i + 1]];
        const auto& c = paint->vertices[paint->indices[i + 2]];
        engine::Vec3 centre = (a.position + b.position + c.position) / 3.0f;
        EXPECT_GT(glm::dot(a.normal, centre - engine::Vec3(0, 0.5f, 0)), 0) << "triangle " << i / 3;
        engine::Vec3 wound = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(wound, a.normal), 0) << "triangle " << i / 3;
    }
    EXPECT_NEAR(asset->radius, std::sqrt(1.5f), 1e-4f);  // the cube's top corners
}

TEST(MeshAssetsTest, DamagedModelsFailWithAReason) {
    std::string good = Slurp(kFixtures / "models/block.glb");
    ASSERT_GT(good.size(), 200u);
    // A first accessor's count pushed past its data, the JSON chunk's length unchanged.
    std::string overrun = good;
    size_t at = overrun.find("\"count\":36");
    ASSERT_NE(at, std::string::npos);
    overrun.replace(at, 10, "\"count\":99");
    std::string badIndex = good;
    at = badIndex.find("\"indices\":3");
    ASSERT_NE(at, std::string::npos);
    badIndex.replace(at, 11, "\"indices\":9");  // an accessor of positions read as indices
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a model", "hello, this is not a glTF file at all"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 12)},
        {"accessor past its buffer", overrun},
        {"indices of the wrong kind", badIndex},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(app::ParseGlb(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// Every cut and every single damaged byte of a good model: read or refused, never a crash
// (the sanitizers watch), and whatever is read keeps its indices inside its vertices.
TEST(MeshAssetsTest, EveryTruncationAndDamagedByteIsReadOrRefusedSafely) {
    const std::string good = Slurp(kFixtures / "models/block.glb");
    auto check = [](const std::string& bytes) {
        std::string why;
        auto asset = app::ParseGlb(bytes, &why);
        if (!asset) return why.empty() ? 1 : 0;
        for (const app::MeshPrimitive& p : asset->primitives)
            for (uint32_t i : p.indices)
                if (i >= p.vertices.size()) return 1;
        return 0;
    };
    int bad = 0, refused = 0;
    for (size_t n = 0; n < good.size(); ++n) {
        bad += check(good.substr(0, n));
        refused += !app::ParseGlb(good.substr(0, n), nullptr);
    }
    EXPECT_EQ(refused, static_cast<int>(good.size())) << "a cut file is never taken as whole";
    for (size_t at = 0; at < good.size(); ++at)
        for (char value : {'\0', '\xff', '9'}) {
            std::string damaged = good;
            damaged[at] = value;
            bad += check(damaged);
        }
    EXPECT_EQ(bad, 0);
}

TEST(MeshAssetsTest, MissingOrUnsafeNamesAreLoggedOnceAndReadAsNothing) {
    std::vector<std::string> log;
    app::MeshAssets assets;
    assets.SetFolder(kFixtures, [&](const std::string& l) { log.push_back(l); });
    EXPECT_NE(assets.Find("block"), nullptr);
    EXPECT_TRUE(log.empty());
    for (const char* name : {"no_such_model", "../fixtures/models/block", "models/block", ""}) {
        log.clear();
        EXPECT_EQ(assets.Find(name), nullptr) << name;
        EXPECT_EQ(assets.Find(name), nullptr) << name;
        EXPECT_EQ(log.size(), 1u) << name;
    }
    EXPECT_NE(log.front().find("not a model name"), std::string::npos);
}

// A far version is optional: no file is no news, but a broken one is still reported.
TEST(MeshAssetsTest, OptionalModelsAreQuietWhenAbsentAndLoggedWhenBroken) {
    fs::path folder = fs::temp_directory_path() / "mesh_assets_optional";
    fs::remove_all(folder);
    fs::create_directories(folder / "models");
    std::ofstream(folder / "models/broken.glb") << "not a model";
    fs::copy_file(kFixtures / "models/block.glb", folder / "models/block.glb");
    std::vector<std::string> log;
    app::MeshAssets assets;
    assets.SetFolder(folder, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(assets.FindOptional("absent"), nullptr);
    EXPECT_EQ(assets.FindOptional("absent"), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(assets.FindOptional("block"), nullptr);
    EXPECT_EQ(assets.FindOptional("broken"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.front().find("broken"), std::string::npos);
    fs::remove_all(folder);
}

TEST(TexturesTest, PngDecodesTopRowFirstAndDamagedOnesFail) {
    std::string png = Slurp(kFixtures / "textures/dots.png");
    std::string why;
    auto p = app::DecodePng(png, &why);
    ASSERT_TRUE(p) << why;
    ASSERT_EQ(p->width, 2);
    ASSERT_EQ(p->height, 2);
    const std::vector<uint8_t> want = {255, 0, 0,   255, 0,   255, 0,   255,
                                       0,   0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(std::vector<uint8_t>(p->Rgba().begin(), p->Rgba().end()), want);
    for (const std::string& bad : {std::string(), png.substr(0, 20), png.substr(0, png.size() - 20),
                                   std::string("GIF89a not a png")}) {
        why.clear();
        EXPECT_FALSE(app::DecodePng(bad, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(app::ReadPicture(kFixtures, "missing", &why));
    EXPECT_FALSE(app::ReadPicture(kFixtures, "../textures/dots", &why));
    EXPECT_TRUE(app::ReadPicture(kFixtures, "dots", &why));
}

TEST(TexturesTest, PicturesOverTheLargestSideAreRefusedWithOneLogLine) {
    // huge_4096 is the 65 KB file that decodes to 64 MB.
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {
        {"side_2048", true}, {"side_2049", false}, {"tall_2049", false}, {"huge_4096", false}};
    for (const Case& c : cases) {
        std::string why;
        auto p = app::ReadPicture(kFixtures, c.name, &why);
        EXPECT_EQ(p.has_value(), c.loads) << c.name << ": " << why;
        if (c.loads) continue;
        EXPECT_NE(why.find("larger than 2048 pixels a side"), std::string::npos) << why;
        // Refused before any drawing, so no GL context is needed here.
        std::vector<std::string> log;
        app::Textures textures;
        textures.SetFolder(kFixtures, [&](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(textures.Get(c.name), 0u);
        EXPECT_EQ(textures.Get(c.name), 0u);
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log[0].find(c.name), std::string::npos) << log[0];
    }
}

// What the scenes name, by the field that names it.
std::set<std::string> Named(const std::string& field) {
    std::set<std::string> names;
    const std::string key = "\"" + field + "\":";
    for (const auto& e : fs::directory_iterator(kData / "scenes")) {
        std::string text = Slurp(e.path());
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t open = text.find_first_not_of(' ', at + key.size());
            if (open == std::string::npos || text[open] != '"') continue;
            size_t close = text.find('"', open + 1);
            names.insert(text.substr(open + 1, close - open - 1));
        }
    }
    return names;
}

TEST(MeshAssetsTest, EveryModelAndPictureTheScenesNameLoads) {
    std::set<std::string> meshes = Named("mesh");
    ASSERT_FALSE(meshes.empty());
    app::MeshAssets assets;
    std::vector<std::string> log;
    assets.SetFolder(kData, [&](const std::string& l) { log.push_back(l); });
    std::set<std::string> pictures = Named("sprite");
    std::set<std::string> mainTex = Named("_MainTex");
    pictures.insert(mainTex.begin(), mainTex.end());
    for (const std::string& m : meshes) {
        const app::MeshAsset* a = assets.Find(m);
        ASSERT_NE(a, nullptr) << m;
        for (const app::MeshPrimitive& p : a->primitives)
            if (!p.texture.empty()) pictures.insert(p.texture);
    }
    EXPECT_TRUE(log.empty()) << log.front();
    for (const std::string& name : pictures) {
        std::string why;
        EXPECT_TRUE(app::ReadPicture(kData, name, &why)) << name << ": " << why;
    }
}

// The fixture's two chunks, to build damaged models from.
struct Chunks {
    std::string json, bin;
};

Chunks Split(const std::string& glb) {
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, glb.data() + at, 4);
        return size_t{v};
    };
    size_t jsonLength = u32(12);
    return {glb.substr(20, jsonLength), glb.substr(28 + jsonLength, u32(20 + jsonLength))};
}

std::string Glb(Chunks c) {
    while (c.json.size() % 4) c.json += ' ';
    while (c.bin.size() % 4) c.bin += '\0';
    std::string out;
    auto u32 = [&](size_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    out += "glTF";
    u32(2);
    u32(28 + c.json.size() + c.bin.size());
    u32(c.json.size());
    out += "JSON" + c.json;
    u32(c.bin.size());
    out += std::string("BIN\0", 4) + c.bin;
    return out;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

void PutFloat(std::string& bin, size_t at, float value) {
    std::memcpy(bin.data() + at, &value, sizeof value);
}

// Files made to exhaust or overrun the reader: refused with a reason, in bounded time and memory.
TEST(MeshAssetsTest, HostileCountsNodeGraphsAndJsonAreRefused) {
    const Chunks good = Split(Slurp(kFixtures / "models/block.glb"));
    ASSERT_TRUE(app::ParseGlb(Glb(good), nullptr)) << "the fixture packs back whole";
    const std::string nodes = "\"nodes\":[{\"mesh\":0,\"name\":\"block\"}]";
    const std::string sceneNodes = "\"scenes\":[{\"nodes\":[0]}]";
    const std::string asset = "\"asset\":{";
    std::string longList = asset + "\"extras\":[0";
    while (longList.size() < (300u << 10)) longList += ",0";
    longList += "],";
    std::string chain, many, manyRoots;
    for (int i = 0; i < 40; ++i)
        chain += "{\"children\":[" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
    chain += "{\"mesh\":0}";
    // 300 nodes naming one mesh of 100 primitives of 36 vertices: more than a model may hold.
    const size_t from = good.json.find("\"primitives\":[") + 14;
    const std::string primitives = good.json.substr(from, good.json.find("]}]", from) - from);
    std::string morePrimitives = primitives;
    for (int i = 1; i < 50; ++i) morePrimitives += "," + primitives;
    for (int i = 0; i < 300; ++i) {
        many += std::string(i ? "," : "") + "{\"mesh\":0}";
        manyRoots += (i ? "," : "") + std::to_string(i);
    }
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        std::pair<size_t, float> binEdit;  // byte offset 0: none
    } cases[] = {
        // 2 bytes times 2^63 wraps to nothing, which once passed the bounds check.
        {"an index count that wraps the bounds check",
         {{"\"bufferView\":3,\"componentType\":5123,\"count\":36",
           "\"bufferView\":3,\"componentType\":5123,\"count\":9223372036854775809"}},
         {0, 0}},
        {"nodes that each name the next twice", {{nodes, "\"nodes\":[" + chain + "]"}}, {0, 0}},
        {"one mesh named by more nodes than a model may hold",
         {{primitives, morePrimitives},
          {nodes, "\"nodes\":[" + many + "]"},
          {sceneNodes, "\"scenes\":[{\"nodes\":[" + manyRoots + "]}]"}},
         {0, 0}},
        // tinygltf copies extras by recursion: this deep a nest once overflowed the stack.
        {"extras nested 50000 deep",
         {{asset, asset + "\"extras\":" + std::string(50000, '[') + std::string(50000, ']') + ","}},
         {0, 0}},
        {"a JSON chunk far longer than any model's", {{asset, longList}}, {0, 0}},
        {"a texture coordinate that is not a number",
         {},
         {864 + 4, std::numeric_limits<float>::quiet_NaN()}},
    };
    for (const auto& c : cases) {
        Chunks damaged = good;
        for (const auto& [before, after] : c.edits) Replace(damaged.json, before, after);
        if (c.binEdit.first) PutFloat(damaged.bin, c.binEdit.first, c.binEdit.second);
        std::string why;
        EXPECT_FALSE(app::ParseGlb(Glb(damaged), &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// A normal too long to square in float still gives its direction; one that is not a number
// faces up, as one of no length does.
TEST(MeshAssetsTest, NormalsOutOfFloatRangeStillReadAsUnitNormals) {
    Chunks c = Split(Slurp(kFixtures / "models/block.glb"));
    const size_t normals = 432;  // the paint primitive's, three floats a vertex
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        engine::Vec3 file;  // glTF's x: ours mirrored
        engine::Vec3 want;
    } cases[] = {
        {{1e30f, 0, 0}, {-1, 0, 0}},
        {{0, -3e38f, 3e38f}, {0, -std::sqrt(0.5f), std::sqrt(0.5f)}},
        {{inf, 0, 0}, {0, 1, 0}},
        {{0, std::nanf(""), 1}, {0, 1, 0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int k = 0; k < 3; ++k) PutFloat(c.bin, normals + 12 * i + 4 * k, cases[i].file[k]);
    std::string why;
    auto asset = app::ParseGlb(Glb(c), &why);
    ASSERT_TRUE(asset) << why;
    const app::MeshPrimitive* paint = ByMaterial(*asset, "Paint");
    ASSERT_TRUE(paint);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const engine::Vec3 got = paint->vertices[i].normal;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], cases[i].want[k], 1e-5f) << "vertex " << i;
    }
}

}  // namespace
