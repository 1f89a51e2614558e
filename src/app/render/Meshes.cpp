/*
 * Makes the GL meshes that get drawn: built-in shapes computed here as loose triangles, and models
 * read through cpu_. Both end in Upload, which fills a vertex array with position, normal and
 * texture coordinate; loose triangles are first merged into indexed vertices, while models arrive
 * indexed. Build fills the shapes up front, and Asset uploads a model when it is first asked for
 * and remembers the outcome. Building, loading and releasing all call GL, so its context must be
 * current for them, the destructor included.
 */
#include "app/render/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace app {

namespace {
using engine::Vec3;

using engine::Vec2;
using Vertex = MeshVertex;
using Triangles = std::vector<Vertex>;

// Corners a, b, c, d take the picture's bottom left, bottom right, top right and top left.
void Quad(Triangles& t, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Two triangles, a-b-c and a-c-d, share the diagonal. The second texture coordinate runs
    // downwards, so the bottom corners have 1.
    t.push_back({a, n, {0, 1}});
    t.push_back({b, n, {1, 1}});
    t.push_back({c, n, {1, 0}});
    t.push_back({a, n, {0, 1}});
    t.push_back({c, n, {1, 0}});
    t.push_back({d, n, {0, 0}});
}

// Each face has its own normal, so corners are not shared between faces: merging leaves 24
// vertices, not 8.
Triangles Cube() {
    Triangles t;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0};
            n[axis] = s;
            Vec3 u{0, 0, 0}, v{0, 0, 0};
            // The two directions across the face are the axes that follow, wrapping round: for
            // axis 2 they are 0 and 1.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            Quad(t, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return t;
}

// A sphere of radius r whose upper half is raised by `lift` and lower half lowered by it: a
// capsule when lift > 0.
Triangles RoundBody(float r, float lift, int slices = 16, int stacks = 10) {
    // `theta` runs from the top pole to the bottom and `phi` round the y axis. With r and lift
    // both 0.5 the poles sit at y = 1 and -1, a capsule 2 high.
    Triangles t;
    auto at = [&](int i, int j) {
        float theta = 3.14159265f * static_cast<float>(j) / static_cast<float>(stacks);
        float phi = 6.2831853f * static_cast<float>(i) / static_cast<float>(slices);
        Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        Vec3 p = n * r;
        // Only the position shifts; the normal stays that of the sphere.
        p.y += n.y >= 0 ? lift : -lift;
        return Vertex{p,
                      n,
                      {static_cast<float>(i) / static_cast<float>(slices),
                       static_cast<float>(j) / static_cast<float>(stacks)}};
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // The last slice ends at i = slices, not back at 0, so its texture coordinate reaches
            // 1 instead of running backwards across the picture. At the poles one triangle of each
            // pair has no area.
            Vertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            for (const Vertex& v : {a, b, c, a, c, d}) t.push_back(v);
        }
    if (lift > 0) {
        // The straight middle.
        for (int i = 0; i < slices; ++i) {
            float p0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(slices);
            float p1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(slices);
            Vec3 n0{std::cos(p0), 0, std::sin(p0)}, n1{std::cos(p1), 0, std::sin(p1)};
            Vertex a{n0 * r + Vec3(0, -lift, 0), n0, {}}, b{n1 * r + Vec3(0, -lift, 0), n1, {}};
            Vertex c{n1 * r + Vec3(0, lift, 0), n1, {}}, d{n0 * r + Vec3(0, lift, 0), n0, {}};
            for (const Vertex& v : {a, b, c, a, c, d}) t.push_back(v);
        }
    }
    return t;
}

// `h` is half the height, so the cylinder is 2 high and 1 across. Each slice adds two side
// triangles and one for each cap.
Triangles Cylinder(int slices = 16) {
    Triangles t;
    const float r = 0.5f, h = 1.0f;
    for (int i = 0; i < slices; ++i) {
        float p0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(slices);
        float p1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(slices);
        Vec3 n0{std::cos(p0), 0, std::sin(p0)}, n1{std::cos(p1), 0, std::sin(p1)};
        float u0 = static_cast<float>(i) / static_cast<float>(slices);
        float u1 = static_cast<float>(i + 1) / static_cast<float>(slices);
        Vertex a{n0 * r + Vec3(0, -h, 0), n0, {u0, 1}}, b{n1 * r + Vec3(0, -h, 0), n1, {u1, 1}};
        Vertex c{n1 * r + Vec3(0, h, 0), n1, {u1, 0}}, d{n0 * r + Vec3(0, h, 0), n0, {u0, 0}};
        for (const Vertex& v : {a, b, c, a, c, d}) t.push_back(v);
        for (float y : {-h, h}) {
            // Caps get vertices of their own with a vertical normal, which keeps the rim sharp.
            // The centre maps to (0.5, 0.5) and the rim point at x = 0.5 to (1, 0.5).
            Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
            // A cap shows the picture as seen from above.
            for (Vec3 p : {Vec3(0, y, 0), n0 * r + Vec3(0, y, 0), n1 * r + Vec3(0, y, 0)})
                t.push_back({p, n, {p.x + 0.5f, 0.5f - p.z}});
        }
    }
    return t;
}

// Shared corners are drawn once: software GL shades every vertex it is given.
GpuMesh Upload(const std::vector<Vertex>& unique, const std::vector<uint32_t>& indices) {
    // Measured from the mesh's origin, not from the middle of its vertices.
    float radius = 0;
    for (const Vertex& v : unique) radius = std::max(radius, glm::length(v.position));
    GpuMesh m;
    m.radius = radius;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unique.size() * sizeof(Vertex)),
                 unique.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it must be bound by now and still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Locations 0, 1 and 2 must match the position, normal and texture coordinate inputs of the
    // shaders that draw these meshes.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlOffset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          GlOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlOffset(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(indices.size());
    return m;
}

// Merges corners that are equal in all eight numbers. The six corners of a Quad become four
// vertices with indices 0, 1, 2, 0, 2, 3.
GpuMesh Upload(const Triangles& t) {
    std::vector<Vertex> unique;
    std::vector<uint32_t> indices;
    std::map<std::array<float, 8>, uint32_t> seen;
    for (const Vertex& v : t) {
        std::array<float, 8> key{v.position.x, v.position.y, v.position.z, v.normal.x,
                                 v.normal.y,   v.normal.z,   v.uv.x,       v.uv.y};
        // The size before the push is the index a new vertex will get; for a known corner, emplace
        // leaves the stored index alone.
        auto [it, added] = seen.emplace(key, static_cast<uint32_t>(unique.size()));
        if (added) unique.push_back(v);
        indices.push_back(it->second);
    }
    return Upload(unique, indices);
}

// Clears the handles afterwards, so a second call deletes nothing.
void Release(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
}
}  // namespace

// Call it once: it writes over the handles without releasing earlier ones.
void Meshes::Build() {
    using S = engine::PrimitiveShape;
    Triangles plane, quad;
    Quad(plane, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    // A quad faces back along the forward axis, towards a camera behind it.
    Quad(quad, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    meshes_[static_cast<size_t>(S::Cube)] = Upload(Cube());
    meshes_[static_cast<size_t>(S::Sphere)] = Upload(RoundBody(0.5f, 0));
    meshes_[static_cast<size_t>(S::Cylinder)] = Upload(Cylinder());
    meshes_[static_cast<size_t>(S::Plane)] = Upload(plane);
    meshes_[static_cast<size_t>(S::Quad)] = Upload(quad);
    meshes_[static_cast<size_t>(S::Capsule)] = Upload(RoundBody(0.5f, 0.5f));
    // Coarser versions of the round shapes: this sphere has 8 x 5 x 2 = 80 triangles against 320
    // for the full one. The flat-sided shapes get none.
    far_[static_cast<size_t>(S::Sphere)] = Upload(RoundBody(0.5f, 0, 8, 5));
    far_[static_cast<size_t>(S::Cylinder)] = Upload(Cylinder(8));
    far_[static_cast<size_t>(S::Capsule)] = Upload(RoundBody(0.5f, 0.5f, 6, 4));
}

void Meshes::SetFolder(const std::filesystem::path& dataFolder, MeshAssets::LogFn log) {
    // Compared before cpu_ takes the new folder, since Folder() would then already match.
    // Releasing ends the life of every pointer Asset has returned.
    if (dataFolder != cpu_.Folder()) ReleaseAssets();
    cpu_.SetFolder(dataFolder, std::move(log));
}

// Returns null for a model that could not be loaded, and remembers that too. `made` runs only
// during the upload, so a later call for the same name does not invoke it.
GpuAsset* Meshes::Asset(const std::string& name, const std::function<void(GpuMesh&)>& made) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
    std::unique_ptr<GpuAsset>& slot = assets_[name];
    const MeshAsset* cpu = cpu_.Find(name);
    if (!cpu) return nullptr;
    slot = std::make_unique<GpuAsset>();
    slot->radius = cpu->radius;
    auto upload = [&](const MeshAsset& from, std::vector<GpuPrimitive>& into) {
        for (const MeshPrimitive& p : from.primitives) {
            GpuPrimitive g{Upload(p.vertices, p.indices),
                           p.tint,
                           p.color,
                           p.emission,
                           p.texture,
                           p.doubleSided};
            // Gets the mesh by reference before it is stored, so whatever it changes there is
            // kept.
            if (made) made(g.mesh);
            into.push_back(std::move(g));
        }
    };
    upload(*cpu, slot->primitives);
    // For "car" this looks for "car_far"; without such a file the far list stays empty and nothing
    // is logged.
    if (const MeshAsset* far = cpu_.FindOptional(name + "_far")) upload(*far, slot->far);
    return slot.get();
}

void Meshes::ReleaseAssets() {
    // Entries of models that failed to load are null and own no GL objects.
    for (auto& [name, asset] : assets_)
        if (asset)
            for (auto* list : {&asset->primitives, &asset->far})
                for (GpuPrimitive& p : *list) Release(p.mesh);
    // Forgets the failures as well, so each name is tried afresh next time.
    assets_.clear();
}

Meshes::~Meshes() {
    ReleaseAssets();
    for (GpuMesh& m : meshes_) Release(m);
    for (GpuMesh& m : far_) Release(m);
}

}  // namespace app
