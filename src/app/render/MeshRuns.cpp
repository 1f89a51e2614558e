#include "app/render/MeshRuns.h"

#include <cstddef>
#include <string_view>

#include "app/render/Meshes.h"
#include "app/render/SceneAssets.h"
#include "app/render/Textures.h"

namespace app {

namespace {

// Whether draws can name their first instance.
bool HasBaseInstance() {
    GLint major = 0, minor = 0, count = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 4 || (major == 4 && minor >= 2)) return true;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::string_view(name) == "GL_ARB_base_instance") return true;
    }
    return false;
}

}  // namespace

MeshRuns::~MeshRuns() {
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

void MeshRuns::SetUp(Meshes& meshes) {
    baseInstanceSupported_ = HasBaseInstance();
    glGenBuffers(1, &instanceVbo_);
    using S = engine::PrimitiveShape;
    for (S s : {S::Cube, S::Sphere, S::Cylinder, S::Plane, S::Quad, S::Capsule}) {
        AttachInstances(meshes.Get(s));
        if (GpuMesh* far = meshes.GetFar(s)) AttachInstances(*far);
    }
}

void MeshRuns::Upload(const std::vector<Instance>& instances, const FrameCounters& counters) {
    auto clock = counters.Clock();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
}

// The per-instance attributes come after the vertex's own. Points them into the instance
// buffer from instance `first` (the mesh's vertex array must be bound).
void MeshRuns::PointInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = sizeof(Instance);
    size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            3 + c, 4, GL_FLOAT, GL_FALSE, stride,
            GlOffset(base + offsetof(Instance, model) + c * sizeof(engine::Vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(base + offsetof(Instance, emission)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          GlOffset(base + offsetof(Instance, lamps)));
}

void MeshRuns::Forget() {
    state_ = {};
    glActiveTexture(GL_TEXTURE0);
}

void MeshRuns::Draw(const Run& run, Textures& textures, const FrameCounters& counters) {
    // Our world is left-handed and the view turns it into GL's right-handed space, so a face
    // wound counter-clockwise about its outward normal shows clockwise: that is its front.
    const GLenum faces = !run.cull ? GL_NONE : run.mirrored ? GL_CCW : GL_CW;
    if (faces != state_.faces) {
        if (faces == GL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            if (state_.faces == 0 || state_.faces == GL_NONE) glEnable(GL_CULL_FACE);
            glFrontFace(faces);
        }
        state_.faces = faces;
    }
    const GpuMesh& mesh = *run.mesh;
    const GLuint texture = run.texture ? run.texture : textures.White();
    if (texture != state_.texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        state_.texture = texture;
    }
    if (mesh.vao != state_.vao) {
        glBindVertexArray(mesh.vao);
        state_.vao = mesh.vao;
    }
    // With base instances the attributes point at the buffer's start once and for all and the
    // draw names the run's first instance: a draw then changes no vertex state but the mesh,
    // which a software rasteriser revalidates at every change.
    const size_t from = baseInstance_ ? 0 : run.first;
    if (mesh.instancesFrom != static_cast<int64_t>(from)) {
        PointInstances(from);
        mesh.instancesFrom = static_cast<int64_t>(from);
    }
    auto clock = counters.Clock();
    if (baseInstance_)
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT,
                                            GlOffset(0), static_cast<GLsizei>(run.count),
                                            static_cast<GLuint>(run.first));
    else
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, GlOffset(0),
                                static_cast<GLsizei>(run.count));
    ++counters.stats->drawCalls;
    counters.stats->triangles += static_cast<int64_t>(mesh.indexCount / 3) * run.count;
}

}  // namespace app
