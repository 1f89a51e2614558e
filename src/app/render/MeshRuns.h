#pragma once
// Draws runs of mesh instances from one instance buffer, changing between runs only the face
// culling, picture and vertex array that differ from the run before.
#include <vector>

#include "app/render/DriverClock.h"
#include "app/render/Gl.h"
#include "app/render/ViewList.h"

namespace app {

class Meshes;
class Textures;

class MeshRuns {
public:
    MeshRuns() = default;
    ~MeshRuns();
    MeshRuns(const MeshRuns&) = delete;
    MeshRuns& operator=(const MeshRuns&) = delete;

    // Needs a current GL context and the shapes built.
    void SetUp(Meshes& meshes);
    // Whether draws may name their first instance where the GL can.
    void AllowBaseInstance(bool allowed) { baseInstance_ = allowed && baseInstanceSupported_; }

    // The instances the next runs draw.
    void Upload(const std::vector<Instance>& instances, const FrameCounters& counters);
    // Starts a list of runs: whatever came between may have set anything.
    void Forget();
    void Draw(const Run& run, Textures& textures, const FrameCounters& counters);

private:
    void PointInstances(size_t first);

    GLuint instanceVbo_ = 0;
    // Draws name their first instance (GL 4.2 or its extension), where allowed.
    bool baseInstanceSupported_ = false, baseInstance_ = false;
    // What the runs drawn so far left set.
    struct State {
        GLenum faces = 0;  // 0 unknown, GL_NONE no culling, else the front face
        GLuint texture = 0, vao = 0;
    } state_;
};

}  // namespace app
