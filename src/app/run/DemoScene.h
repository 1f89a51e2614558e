#pragma once
// A scene built in code that exercises every kind of render data: a field of shapes under a sun
// and lamps, a main and a minimap camera, smoke, and a menu of panels, labels, buttons and a
// slider. Used to measure the renderer and to look at it.
namespace engine {
class World;
}

namespace app {

struct DemoSceneSize {
    int meshes = 200;
    int widgets = 40;
};

void BuildDemoScene(engine::World& world, DemoSceneSize size = {});

}  // namespace app
