/*
 * Turns the bytes of a .glb model into plain vertex and index lists and keeps one result per model
 * name. Find reads the file under a size cap and hands the bytes to ParseGlb, which screens the
 * JSON, lets tinygltf parse it, then walks the scene with AddNode; AddPrimitive appends the
 * triangles of each mesh to one shared Build. Reader checks an accessor's range once, so the loops
 * fetch without further checks. Faults found on the walk are thrown as Fail and become an error
 * string in ParseGlb. Set the folder before the first Find: a name asked for without one stays
 * null until the folder changes.
 */
#include "app/render/MeshAssets.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/ReadFile.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace app {

namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

// 16 MiB. The file read and ParseGlb both hold to it, since ParseGlb may be handed bytes from
// elsewhere; it also keeps the size within the unsigned int that tinygltf takes.
constexpr size_t kMaxModelBytes = 16u << 20;
constexpr size_t kMaxVertices = 1u << 20;
// What one model may hold in all, over every node that names a mesh: far above any model of the
// game (a few thousand vertices), and low enough that a file naming one mesh from many nodes or
// primitives cannot take all memory.
constexpr size_t kMaxModelVertices = kMaxVertices;
// Three indices a triangle, so this allows 1,048,576 triangles.
constexpr size_t kMaxModelIndices = 3 * kMaxVertices;
// tinygltf copies the JSON into a tree of its own by recursion, some hundred bytes a value: a deep
// nest overflows the stack, and a long list takes a hundred times its length. Our models' JSON is
// a few kilobytes, six levels deep.
constexpr size_t kMaxJsonBytes = 256u << 10;
// Counts arrays and objects together: the 65th one open at once is refused.
constexpr int kMaxJsonDepth = 64;

// tinygltf never touches the file system for us: every byte comes through the capped read.
bool NoFile(const std::string&, void*) {
    // With every file reported as missing, tinygltf cannot follow a uri to a separate file.
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoRead(std::vector<unsigned char>*, std::string*, const std::string&, void*) {
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Pictures are drawn from data/textures by name, never decoded from inside a model.
bool KeepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*) {
    // True stands for success: false would make the picture count as a failed load.
    return true;
}

// Thrown from any depth of the walk and caught in ParseGlb, where `why` becomes the caller's error
// text.
struct Fail {
    std::string why;
};

// Null when the JSON chunk is fit for tinygltf, or not there at all (tinygltf says why then).
const char* JsonChunkFault(std::string_view bytes) {
    // A .glb opens with a 12-byte header, then the first chunk's length at byte 12, its type at 16
    // and its data from 20.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF" || bytes.substr(16, 4) != "JSON")
        return nullptr;
    uint32_t length = 0;
    // Copied out, because the view's bytes may not be aligned for a uint32_t.
    std::memcpy(&length, bytes.data() + 12, sizeof length);
    if (length > kMaxJsonBytes) return "its JSON is too long";
    // substr cuts at the end of the bytes, so a length larger than the file does not lead the scan
    // outside it.
    std::string_view json = bytes.substr(20, length);
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            // Skips the escaped character, so in "a\"[" the inner quote does not end the string
            // and the bracket is not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return "its JSON nests too deep";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return nullptr;
}

// The bytes of element `i` of an accessor, checked to lie inside its buffer.
class Reader {
public:
    // Follows accessor, buffer view and buffer, checking each link before it is used, and throws
    // Fail at the first bad one. Once built, At may be called for any element below Count()
    // without a check of its own.
    Reader(const tinygltf::Model& m, int index, int type, int componentType) {
        if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
            throw Fail{"an attribute names no accessor"};
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        // A sparse accessor replaces some of its values from other views, which At does not
        // follow, so it is refused.
        if (a.type != type || a.componentType != componentType || a.sparse.isSparse)
            throw Fail{"an accessor is not of the kind expected"};
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
            throw Fail{"an accessor names no buffer view"};
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
            throw Fail{"a buffer view names no buffer"};
        const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
        // When the view gives no stride, this is the element's own size, as for tightly packed
        // data; a value that is not positive reports a bad one.
        int stride = a.ByteStride(v);
        size_t element =
            static_cast<size_t>(
                tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(componentType))) *
            static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
        if (stride <= 0) throw Fail{"an accessor has a bad stride"};
        count_ = a.count;
        stride_ = static_cast<size_t>(stride);
        // The offset is compared first, so the subtraction after it cannot go below zero.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            throw Fail{"a buffer view runs past its buffer"};
        if (a.byteOffset > v.byteLength) throw Fail{"an accessor runs past its buffer view"};
        // Counted in elements, not bytes: a huge count must not wrap around the sum.
        size_t room = v.byteLength - a.byteOffset;
        // The last element needs its own bytes, not a whole stride. With 44 bytes of room, 12-byte
        // elements and a stride of 16, three fit: 3 - 1 is not above (44 - 12) / 16 = 2. A fourth
        // is refused.
        if (count_ > 0 && (element > room || count_ - 1 > (room - element) / stride_))
            throw Fail{"an accessor runs past its buffer view"};
        base_ = data.data() + v.byteOffset + a.byteOffset;
    }
    size_t Count() const { return count_; }
    template <typename T>
    T At(size_t i, size_t component) const {
        // memcpy, since file data need not be aligned for T. The caller keeps `i` below Count()
        // and `component` within the type given to the constructor.
        T out;
        std::memcpy(&out, base_ + i * stride_ + component * sizeof(T), sizeof(T));
        return out;
    }

private:
    // Points into the model's buffer, so a Reader must not outlive the model.
    const unsigned char* base_ = nullptr;
    size_t count_ = 0, stride_ = 0;
};

// A node carries either a whole matrix or separate parts, each of them optional; with none of them
// it is the identity.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices by column, so the numbers copy straight across.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF writes a rotation as x, y, z, w, while this constructor takes w first. The order of the
    // three steps matters: a vertex is scaled, then rotated, then moved.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Gives the bare name of a picture, such as "wood" for the uri "textures/wood.png"; a picture
// without a uri goes by its own name. A broken link or unfit name means no texture, not a failed
// model.
std::string TextureName(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= m.textures.size()) return {};
    int source = m.textures[static_cast<size_t>(textureIndex)].source;
    if (source < 0 || static_cast<size_t>(source) >= m.images.size()) return {};
    const tinygltf::Image& image = m.images[static_cast<size_t>(source)];
    std::string name =
        image.uri.empty() ? image.name : std::filesystem::path(image.uri).stem().string();
    return IsAssetName(name) ? name : std::string();
}

// One per parse and passed through the whole walk, so a mesh named by several nodes counts against
// the totals each time it is placed.
struct Build {
    MeshAsset asset;
    std::vector<bool> reached;  // by node
    size_t vertices = 0, indices = 0;
};

void AddPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Mat4& world,
                  Build& build) {
    MeshAsset& out = build.asset;
    // Only plain triangle lists go on; -1 is a mode left unset, which glTF reads as triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return;  // lines and points: not drawn
    auto attribute = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    int posIndex = attribute("POSITION");
    if (posIndex < 0) throw Fail{"a primitive has no positions"};
    Reader pos(m, posIndex, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
    std::optional<Reader> nor, uv;
    if (int i = attribute("NORMAL"); i >= 0)
        nor.emplace(m, i, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
    if (int i = attribute("TEXCOORD_0"); i >= 0)
        uv.emplace(m, i, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT);
    size_t n = pos.Count();
    // One index picks position, normal and texture coordinate together, so the lists must match.
    if ((nor && nor->Count() != n) || (uv && uv->Count() != n))
        throw Fail{"a primitive's attributes differ in length"};
    if (n > kMaxVertices) throw Fail{"a primitive has too many vertices"};
    // The total never passes the cap, so the subtraction cannot wrap. Both checks come before the
    // vertex list is allocated.
    if (n > kMaxModelVertices - build.vertices) throw Fail{"the model has too many vertices"};
    build.vertices += n;

    MeshPrimitive prim;
    // A primitive without a valid material keeps the defaults: white, no emission and its own
    // tint.
    if (p.material >= 0 && static_cast<size_t>(p.material) < m.materials.size()) {
        const tinygltf::Material& mat = m.materials[static_cast<size_t>(p.material)];
        prim.material = mat.name;
        const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            prim.color = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                          static_cast<float>(f[2]), static_cast<float>(f[3])};
        if (mat.emissiveFactor.size() == 3)
            prim.emission =
                Vec3(mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]);
        prim.texture = TextureName(m, mat.pbrMetallicRoughness.baseColorTexture.index);
        prim.doubleSided = mat.doubleSided;
        if (mat.name == "Paint") prim.tint = MeshTint::Paint;
        if (mat.name == "Emitter") prim.tint = MeshTint::Emitter;
    }
    // Into our space: x mirrored on both sides of the node's placement.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    // If a node moves by x = 2, a glTF vertex at x = 1 lands on 3. Here the vertex enters as -1
    // and the mirrored placement takes it to -3, the mirror image of 3.
    Mat4 place = mirror * world * mirror;
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling. A
    // scale of zero has no inverse; the checks on the length below catch what comes of it.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place)));
    prim.vertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        MeshVertex& v = prim.vertices[i];
        Vec3 gp{pos.At<float>(i, 0), pos.At<float>(i, 1), pos.At<float>(i, 2)};
        v.position = Vec3(place * engine::Vec4(-gp.x, gp.y, gp.z, 1));
        // Without normals each vertex starts from up in the model's space, which the node's
        // rotation may still turn.
        Vec3 gn = nor ? Vec3{nor->At<float>(i, 0), nor->At<float>(i, 1), nor->At<float>(i, 2)}
                      : Vec3{0, 1, 0};
        v.normal = normalMatrix * Vec3(-gn.x, gn.y, gn.z);
        float len = glm::length(v.normal);
        if (std::isinf(len)) {  // its square passed float's range: shorten it first
            // A component of 1e20 squares to 1e40, past float's limit of about 3.4e38. Divided by
            // the largest component, the length is at most the square root of 3. An infinite
            // component becomes not a number and takes the upward normal below.
            v.normal /=
                std::max({std::abs(v.normal.x), std::abs(v.normal.y), std::abs(v.normal.z)});
            len = glm::length(v.normal);
        }
        // Not a number, or no direction: a normal that faces up.
        v.normal = len > 1e-8f && std::isfinite(len) ? v.normal / len : Vec3(0, 1, 0);
        v.uv = uv ? Vec2{uv->At<float>(i, 0), uv->At<float>(i, 1)} : Vec2{0, 0};
        if (!std::isfinite(v.uv.x) || !std::isfinite(v.uv.y))
            throw Fail{"a texture coordinate is not a number"};
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) ||
            !std::isfinite(v.position.z))
            throw Fail{"a position is not a number"};
        // Taken after placement and over all primitives, so it bounds the assembled model about
        // its origin.
        out.radius = std::max(out.radius, glm::length(v.position));
    }
    if (p.indices >= 0) {
        // at() throws std::out_of_range for an index past the list, which ParseGlb catches. The
        // accessor's own component type is handed to Reader, so the switch below is what refuses
        // types unfit for indices.
        const tinygltf::Accessor& a = m.accessors.at(static_cast<size_t>(p.indices));
        Reader idx(m, p.indices, TINYGLTF_TYPE_SCALAR, a.componentType);
        if (idx.Count() > kMaxModelIndices - build.indices)
            throw Fail{"the model has too many indices"};
        build.indices += idx.Count();
        prim.indices.resize(idx.Count());
        for (size_t i = 0; i < idx.Count(); ++i) {
            uint32_t k = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    k = idx.At<uint8_t>(i, 0);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                    k = idx.At<uint16_t>(i, 0);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                    k = idx.At<uint32_t>(i, 0);
                    break;
                default:
                    throw Fail{"indices are not unsigned integers"};
            }
            // Keeps a draw from reading outside the primitive's vertex buffer.
            if (k >= n) throw Fail{"an index points past the vertices"};
            prim.indices[i] = k;
        }
    } else {
        // Without indices, each three vertices in a row form a triangle; they use up the index
        // budget too.
        if (n > kMaxModelIndices - build.indices) throw Fail{"the model has too many indices"};
        build.indices += n;
        prim.indices.resize(n);
        for (size_t i = 0; i < n; ++i) prim.indices[i] = static_cast<uint32_t>(i);
    }
    // Drops an incomplete last triangle: 8 indices become 6. The swap loop below relies on whole
    // threes.
    prim.indices.resize(prim.indices.size() / 3 * 3);
    if (prim.indices.empty()) return;
    // Mirroring turns the winding; put it back so front faces stay front faces.
    for (size_t i = 0; i < prim.indices.size(); i += 3)
        std::swap(prim.indices[i + 1], prim.indices[i + 2]);
    out.primitives.push_back(std::move(prim));
}

// Walks depth first, handing each child the placement gathered so far. A node without a mesh still
// places its children.
void AddNode(const tinygltf::Model& m, int index, const Mat4& parent, int depth, Build& build) {
    if (index < 0 || static_cast<size_t>(index) >= m.nodes.size())
        throw Fail{"a scene names no node"};
    // Bounds the recursion; roots start at depth 0.
    if (depth > 64) throw Fail{"nodes nest too deep"};
    // Nodes form trees: one named twice would be drawn twice, and a few nodes that each name
    // the next twice would be walked 2^depth times.
    if (build.reached[static_cast<size_t>(index)]) throw Fail{"a node is reached twice"};
    // Marked before the children are walked, so a loop of nodes meets its own mark and ends in
    // Fail.
    build.reached[static_cast<size_t>(index)] = true;
    const tinygltf::Node& node = m.nodes[static_cast<size_t>(index)];
    Mat4 world = parent * NodeMatrix(node);
    if (node.mesh >= 0) {
        if (static_cast<size_t>(node.mesh) >= m.meshes.size()) throw Fail{"a node names no mesh"};
        for (const tinygltf::Primitive& p : m.meshes[static_cast<size_t>(node.mesh)].primitives)
            AddPrimitive(m, p, world, build);
    }
    for (int child : node.children) AddNode(m, child, world, depth + 1, build);
}

}  // namespace

// Names get joined to folder paths, so neither dots nor separators pass. The ranges are spelled
// out to keep the result independent of the locale.
bool IsAssetName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// Returns nothing on failure and writes the reason to `error`, which may be null.
std::optional<MeshAsset> ParseGlb(std::string_view bytes, std::string* error) {
    tinygltf::TinyGLTF gltf;
    gltf.SetFsCallbacks({&NoFile, &SamePath, &NoRead, &NoWrite, nullptr});
    gltf.SetImageLoader(&KeepImageUndecoded, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (bytes.size() > kMaxModelBytes) {
        if (error) *error = "the file is too large";
        return std::nullopt;
    }
    // Has to run before tinygltf sees the bytes, because its own parse is what the limits guard.
    if (const char* fault = JsonChunkFault(bytes)) {
        if (error) *error = fault;
        return std::nullopt;
    }
    if (!gltf.LoadBinaryFromMemory(&model, &err, &warn,
                                   reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()))) {
        // Keeps the first line of tinygltf's message, so the reason fits on one log line.
        if (error) *error = err.empty() ? "not a glTF binary" : err.substr(0, err.find('\n'));
        return std::nullopt;
    }
    try {
        Build build;
        // AddNode looks up its marks unchecked, so there must be one per node before the walk.
        build.reached.resize(model.nodes.size());
        // A file that names no default scene shows its first. One whose scene is not in the list
        // has each mesh added once, unplaced.
        int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (static_cast<size_t>(scene) < model.scenes.size()) {
            for (int n : model.scenes[static_cast<size_t>(scene)].nodes)
                AddNode(model, n, Mat4(1.0f), 0, build);
        } else {
            for (size_t i = 0; i < model.meshes.size(); ++i)
                for (const tinygltf::Primitive& p : model.meshes[i].primitives)
                    AddPrimitive(model, p, Mat4(1.0f), build);
        }
        if (build.asset.primitives.empty()) throw Fail{"it holds no triangles"};
        // The move is explicit because a member of a local is not moved by itself on return.
        return std::move(build.asset);
    } catch (const Fail& f) {
        if (error) *error = f.why;
    } catch (const std::out_of_range&) {
        if (error) *error = "an index points outside the file's lists";
    }
    return std::nullopt;
}

// The log function is replaced even when the folder stays the same. A new folder destroys the
// cached models, so pointers from earlier Find calls must no longer be used.
void MeshAssets::SetFolder(const std::filesystem::path& dataFolder, LogFn log) {
    log_ = std::move(log);
    if (dataFolder == folder_) return;
    folder_ = dataFolder;
    cache_.clear();
}

const MeshAsset* MeshAssets::FindOptional(const std::string& name) {
    // Looks for the file only when the name is new and valid and a folder is set; the other cases
    // go to Find.
    if (!cache_.count(name) && IsAssetName(name) && !folder_.empty()) {
        // With an error code exists() does not throw; a failed query counts as no file.
        std::error_code ec;
        if (!std::filesystem::exists(folder_ / "models" / (name + ".glb"), ec)) {
            cache_[name] = nullptr;
            return nullptr;
        }
    }
    return Find(name);
}

const MeshAsset* MeshAssets::Find(const std::string& name) {
    // A null entry counts as found, so a failed model is neither read nor logged again.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    // The entry is made before loading, so each early return below leaves null behind. References
    // into a std::map hold while other entries are added.
    std::unique_ptr<MeshAsset>& slot = cache_[name];
    auto say = [&](const std::string& why) {
        if (log_) log_("Model \"" + name + "\" not loaded (" + why + "); drawing its shape");
    };
    if (!IsAssetName(name)) {
        say("not a model name");
        return nullptr;
    }
    if (folder_.empty()) return nullptr;
    engine::FileRead read =
        engine::ReadRegularFile(folder_ / "models" / (name + ".glb"), kMaxModelBytes);
    if (!read.bytes) {
        say(read.error);
        return nullptr;
    }
    std::string why;
    std::optional<MeshAsset> asset = ParseGlb(*read.bytes, &why);
    if (!asset) {
        say(why);
        return nullptr;
    }
    slot = std::make_unique<MeshAsset>(std::move(*asset));
    return slot.get();
}

}  // namespace app
