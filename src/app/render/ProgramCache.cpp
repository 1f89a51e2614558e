/*
 * Links shader programs from binaries kept on disk where it can and from their sources where it
 * cannot. Open comes first, with a GL context current, and settles the GL's identity and whether
 * anything is kept. Link then tries Load and, on any refusal, builds from the sources and hands
 * the result to Store. ProgramFile turns a binary and what it depends on into checked bytes and
 * back. A per-thread pointer, set by Scope, names the cache in use.
 */
#include "app/render/ProgramCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "app/render/GlProgram.h"

namespace app {

namespace {

constexpr char kMagic[8] = {'D', 'S', 'P', 'R', 'O', 'G', '1', '\n'};
// Beyond any real program: a length past this is a damaged file.
constexpr uint32_t kMaxBinary = 64u << 20;

thread_local ProgramCache* tCurrent = nullptr;

// Copies the value's raw bytes in the machine's own byte order, so T must be a plain number and
// Take must read the same type.
template <typename T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
bool Take(const std::string& in, size_t& at, T& v) {
    // Needs `at` to be no greater than the size, or the unsigned subtraction would wrap. On
    // failure neither `at` nor `v` changes.
    if (in.size() - at < sizeof v) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString gives null on an error, which a std::string cannot be made from.
    return s ? s : "";
}

void ClearGlErrors() {
    // Bounded because a GL without a usable context may report an error at every call, and the
    // loop would never end.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

// Decode reads the fields in exactly this order. An identity of 100 bytes and a binary of 1000
// make 8 + 4 + 100 + 8 + 4 + 4 + 1000 + 8 = 1136 bytes.
std::string ProgramFile::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    Put(out, static_cast<uint32_t>(identity.size()));
    out += identity;
    Put(out, sourceHash);
    Put(out, format);
    Put(out, static_cast<uint32_t>(binary.size()));
    out.append(reinterpret_cast<const char*>(binary.data()), binary.size());
    // Over everything before it: a flipped or cut byte anywhere shows.
    Put(out, ProgramCache::Hash(out));
    return out;
}

bool ProgramFile::Decode(const std::string& bytes, ProgramFile& out) {
    // At least 16 bytes must be there, or taking the checksum's size off below would wrap.
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (sum != ProgramCache::Hash(bytes.substr(0, body))) return false;
    const std::string in = bytes.substr(0, body);
    size_t at = sizeof kMagic;
    uint32_t idLen = 0, binLen = 0;
    // The length is compared with what is left, not added to `at`, so a huge one cannot overflow.
    // From here on a false return may leave `out` partly filled.
    if (!Take(in, at, idLen) || in.size() - at < idLen) return false;
    out.identity.assign(in, at, idLen);
    at += idLen;
    // The binary must end exactly where the body does; bytes left over are refused as well as
    // missing ones.
    if (!Take(in, at, out.sourceHash) || !Take(in, at, out.format) || !Take(in, at, binLen) ||
        binLen > kMaxBinary || in.size() - at != binLen)
        return false;
    out.binary.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    return true;
}

std::filesystem::path ProgramCache::DefaultFolder() {
    // A variable that is set but empty counts as unset, here and for the two below.
    if (const char* own = std::getenv("DS_SHADER_CACHE"); own && *own)
        return std::string_view(own) == "off" ? std::filesystem::path() : own;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
    return base / "drivingschool" / "shaders";
}

// The seed lets hashes chain: hashing the fragment text with the vertex text's hash as seed equals
// hashing the two joined. Empty text returns the seed.
uint64_t ProgramCache::Hash(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

void ProgramCache::Open(std::filesystem::path folder) {
    folder_ = std::move(folder);
    loaded_ = built_ = refused_ = 0;
    identity_ =
        GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n";
    // Stays 0 if the GL rejects the query, which turns keeping off.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);  // an error on a GL without them
    ClearGlErrors();
    keeps_ = !folder_.empty() && formats > 0;
}

std::filesystem::path ProgramCache::FileFor(const std::string& vertex,
                                            const std::string& fragment) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin",
                  static_cast<unsigned long long>(Hash(fragment, Hash(vertex))));
    return folder_ / name;
}

GLuint ProgramCache::Link(const std::string& vertex, const std::string& fragment,
                          std::string* error) {
    if (!keeps_) {
        ++built_;
        return LinkSources(vertex, fragment, error);
    }
    const uint64_t sourceHash = Hash(fragment, Hash(vertex));
    const std::filesystem::path file = FileFor(vertex, fragment);
    if (GLuint p = Load(file, sourceHash)) {
        ++loaded_;
        return p;
    }
    // Counted before the attempt, so a program that fails to build is in the count too.
    ++built_;
    GLuint p = LinkSources(vertex, fragment, error, true);
    if (p) Store(p, file, sourceHash);
    return p;
}

GLuint ProgramCache::Load(const std::filesystem::path& file, uint64_t sourceHash) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;  // not kept yet: no refusal
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ProgramFile f;
    // The identity is compared because the file's name comes from the sources alone: after a
    // driver update the same name holds a binary of the old driver.
    if (!ProgramFile::Decode(bytes, f) || f.identity != identity_ || f.sourceHash != sourceHash) {
        ++refused_;
        return 0;
    }
    GLuint p = glCreateProgram();
    glProgramBinary(p, f.format, f.binary.data(), static_cast<GLsizei>(f.binary.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    ClearGlErrors();  // an unknown format is an error as well as a failed link
    // The GL may refuse a binary even when the identity matches. Returning 0 makes Link build the
    // program and replace the file.
    if (!ok) {
        glDeleteProgram(p);
        ++refused_;
        return 0;
    }
    return p;
}

// Every failure here just returns: the program is already linked and usable, and only the next
// start loses time.
void ProgramCache::Store(GLuint program, const std::filesystem::path& file, uint64_t sourceHash) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    ProgramFile f;
    f.identity = identity_;
    f.sourceHash = sourceHash;
    f.binary.resize(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, f.binary.data());
    ClearGlErrors();
    if (got <= 0) return;
    // The GL may write fewer bytes than it announced; the unused tail is cut off before encoding.
    f.binary.resize(static_cast<size_t>(got));
    f.format = format;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Whole under a name of this process's, then renamed over the old: another start reading
    // the file sees the old one or the new one, never part of either.
    std::filesystem::path temp = file;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string bytes = f.Encode();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A full disk may show only at the flush, so it is checked before the rename can replace a
        // good file. The stream closes at the end of this block, ahead of the rename.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

// Remembers the cache in force before, so scopes can nest; they must end in reverse order on the
// thread that began them.
ProgramCache::Scope::Scope(ProgramCache* cache) : before_(tCurrent) {
    tCurrent = cache;
}

ProgramCache::Scope::~Scope() {
    tCurrent = before_;
}

ProgramCache* ProgramCache::Current() {
    return tCurrent;
}

}  // namespace app
