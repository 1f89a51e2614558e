/*
 * Turns the player's graphics quality into the renderer's settings. It starts from the struct's
 * defaults, which are High's, and the lower qualities overwrite only some fields, so changing a
 * default also reaches each quality that does not set that field.
 */
#include "app/render/RenderQuality.h"

namespace app {

RenderQuality QualityFor(engine::GraphicsQuality quality) {
    RenderQuality q;  // High
    switch (quality) {
        case engine::GraphicsQuality::High:
            break;
        case engine::GraphicsQuality::Medium:
            q.shadowFrames = 2;
            q.viewScale = 0.5f;
            q.frameLamps = 24;
            q.farPixels = 128;
            q.nearReach = 40;
            q.drawDistance = 300;
            q.rainShare = 0.5f;
            q.mapFrames = 4;
            q.speckPixels = 3;
            q.blendMips = false;
            q.softShadows = false;
            break;
        case engine::GraphicsQuality::Low:
            // With no shadow map drawn, its redraw interval and edge filtering stay at the
            // defaults.
            q.shadows = false;
            q.viewScale = 0.5f;
            q.frameLamps = 16;
            q.lampsPerThing = 3;
            q.farPixels = 128;
            q.nearReach = 20;
            q.speckPixels = 8;
            q.drawDistance = 160;
            q.rainShare = 0.25f;
            q.mapFrames = 6;
            q.blendMips = false;
            q.smoothStretch = false;
            break;
    }
    return q;
}

}  // namespace app
