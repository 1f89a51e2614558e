#pragma once
// Turns the scene's render data into pixels: every camera into its viewport (sky, lit meshes,
// sprites, particles), the full-screen post volumes, then the UI canvases scaled to the window.
// It only reads the scene.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace app {

struct RenderStats {
    int cameras = 0;
    int meshes = 0;
    int particles = 0;
    int widgets = 0;
    int drawCalls = 0;
    int64_t triangles = 0;  // handed to the GPU, every pass
    // With driver timing on: of the frame's processor time, that spent in the GL calls that
    // hand work to the GPU (draws, uploads, clears), where a software rasteriser does the GPU's
    // geometry work; and how many calls were timed (each timing's clock reads add their own
    // cost, once inside and once outside the timed calls).
    double driverSeconds = 0;
    int driverTimings = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current OpenGL 3.3 core context. `fontPath` is the UI font.
    bool Init(const std::string& fontPath, std::string* error);
    // Where Init keeps its compiled programs between runs: the player's cache folder unless
    // set; an empty path keeps none.
    void SetProgramCacheFolder(std::filesystem::path folder) {
        programFolder_ = std::move(folder);
        programFolderSet_ = true;
    }
    // Of Init's programs: those loaded from the cache folder, those built from their sources,
    // and the cache's files refused (another GL's, other sources', damaged).
    struct ProgramCounts {
        int loaded = 0, built = 0, refused = 0;
    };
    ProgramCounts Programs() const { return programs_; }
    // Draws a frame into the current framebuffer of `width` × `height` pixels, at the
    // graphics quality the world's player settings ask for (High without them).
    void Draw(const engine::World& world, int width, int height);
    // Draws the key map over everything.
    void SetHelpVisible(bool visible) { help_ = visible; }
    bool HelpVisible() const { return help_; }
    const RenderStats& Stats() const { return stats_; }
    // Times the GL calls that hand work to the GPU into the stats (for benchmarks).
    void SetDriverTiming(bool on);
    // Whether draws may name their first instance where the GL can (the default); off, draws
    // point the instance attributes at their run, as a plain 3.3 GL needs.
    void SetBaseInstance(bool allowed);

    // The current framebuffer as RGBA rows from the top.
    static std::vector<uint8_t> ReadPixels(int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    bool help_ = false;
    bool useBaseInstance_ = true;
    bool timeDriver_ = false;
    std::filesystem::path programFolder_;
    bool programFolderSet_ = false;
    ProgramCounts programs_;
    uint64_t settingsRevision_ = 0;  // of the player settings last applied
};

// The calling thread's processor time so far, in seconds (time it waited or was preempted
// does not count).
double ThreadSeconds();

// Writes RGBA rows from the top to a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace app
