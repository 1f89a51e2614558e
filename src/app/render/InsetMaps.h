#pragma once
// Inset maps: orthographic cameras with their own background in part of the screen. Each is
// redrawn every few frames into a picture of its own, drawn onto its viewport every frame: a
// map of the town reads as well at half the rate, at half the cost.
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/DriverClock.h"
#include "app/render/GlProgram.h"

namespace engine {
class Camera;
}

namespace app {

struct Viewport {
    int x, y, w, h;
};
// A camera's rectangle of a `width` × `height` target, in pixels.
Viewport ViewportOf(const engine::Camera& cam, int width, int height);
// An orthographic camera with its own background in part of the screen.
bool IsInsetMap(const engine::Camera& cam, const Viewport& v, int width, int height);

// An inset map's picture between redraws.
struct MapPicture {
    const engine::Camera* cam = nullptr;
    uint64_t camIndex = 0;  // with the address: the same camera, not a new one in its place
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    uint64_t drawnAt = 0;  // the renderer's frame number (0: never)
    bool seen = false;     // drawn this frame
    bool failed = false;   // the GL could not make it at this size
    void Release();
};

class InsetMaps {
public:
    // A map is redrawn every this many frames, unless told otherwise.
    static constexpr uint64_t kFrames = 2;

    InsetMaps() = default;
    ~InsetMaps();
    InsetMaps(const InsetMaps&) = delete;
    InsetMaps& operator=(const InsetMaps&) = delete;

    bool Build(std::string* error);
    // The picture a map keeps, made or remade at this size; none if the GL cannot. Leaves
    // `frameTarget` bound.
    MapPicture* PictureFor(const engine::Camera& cam, int w, int h, GLuint frameTarget);
    static bool Due(const MapPicture& p, uint64_t frame, uint64_t every = kFrames) {
        return p.drawnAt == 0 || frame - p.drawnAt >= every;
    }
    // The picture onto its viewport, pixel for pixel. `emptyVao` is any vertex array.
    void Show(const MapPicture& p, const Viewport& v, GLuint emptyVao,
              const FrameCounters& counters);
    // After the cameras: pictures of maps no longer drawn go.
    void DropUnseen();

private:
    GlProgram copy_;
    std::vector<MapPicture> maps_;
};

}  // namespace app
