#pragma once
// What each graphics quality the player picks asks of the renderer. High is the full look; the
// lower ones give up, most costly first under a software rasteriser: the sun's shadow map,
// resolution of the 3D view, lamps, how far the view reaches, rain drops and the inset map's
// redraws.
#include <cstddef>
#include <cstdint>

#include "engine/platform/PlayerSettings.h"

namespace app {

struct RenderQuality {
    bool shadows = true;        // the sun's shadow map drawn and read
    uint64_t shadowFrames = 1;  // the shadow map is redrawn every this many frames
    float viewScale = 1;        // of the window's pixels, each way, that the 3D view draws
    size_t frameLamps = 32;     // lamps a frame lights with, nearest the eye
    int lampsPerThing = 4;      // of those, how many light one thing
    // Sizes on screen are radii in the window's pixels.
    float farPixels = 64;       // under which the far version is drawn
    float nearReach = 1e30f;    // metres to a thing's centre past which only far versions are drawn
    float speckPixels = 1.5f;   // under which a thing is left out
    float drawDistance = 0;     // metres past which the haze has hidden all (0: the sky's own)
    float rainShare = 1;        // of the sky's drops
    uint64_t mapFrames = 2;     // an inset map is redrawn every this many frames
    bool blendMips = true;      // pictures blend their two nearest sizes (else take the nearer)
    bool softShadows = true;    // shadow edges filtered between the map's texels
    bool smoothStretch = true;  // a view drawn smaller is filtered up (else its pixels doubled)

    friend bool operator==(const RenderQuality&, const RenderQuality&) = default;
};

RenderQuality QualityFor(engine::GraphicsQuality quality);

}  // namespace app
