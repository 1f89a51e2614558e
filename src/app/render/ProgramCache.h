#pragma once
// Linked shader programs kept between runs where the GL hands them out as binaries, so a second
// start skips compiling and linking them. A file holds the identity of the GL that made it
// (vendor, renderer, version) and the hash of its sources; a file of another GL or other sources,
// a damaged one, or one the GL refuses is dropped, the program built from its sources and stored
// anew. Files are written whole under a temporary name and then renamed, so a start that stops
// half-way never leaves half a file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/render/Gl.h"

namespace app {

// One stored program as it lies in its file.
struct ProgramFile {
    std::string identity;
    uint64_t sourceHash = 0;
    uint32_t format = 0;
    std::vector<uint8_t> binary;

    std::string Encode() const;
    // False for anything not written by Encode whole (a damaged or cut file).
    static bool Decode(const std::string& bytes, ProgramFile& out);
};

class ProgramCache {
public:
    // The player's cache folder for programs: $XDG_CACHE_HOME/drivingschool/shaders, or
    // ~/.cache/drivingschool/shaders; DS_SHADER_CACHE names another ("off": none). Empty when
    // there is none.
    static std::filesystem::path DefaultFolder();
    static uint64_t Hash(const std::string& text, uint64_t seed = 14695981039346656037ULL);

    // Needs a current GL context: reads its identity and whether it hands out binaries. An
    // empty folder keeps nothing.
    void Open(std::filesystem::path folder);
    // A linked program from the full texts of its two shaders (version line included); 0, with
    // `error`, when they do not build.
    GLuint Link(const std::string& vertex, const std::string& fragment, std::string* error);

    // Whether programs are kept at all: a folder, and a GL with binary formats.
    bool Keeps() const { return keeps_; }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path FileFor(const std::string& vertex, const std::string& fragment) const;
    const std::string& Identity() const { return identity_; }
    // Since Open: programs loaded from files, built from sources, and files refused.
    int Loaded() const { return loaded_; }
    int Built() const { return built_; }
    int Refused() const { return refused_; }

    // The cache that LinkProgram goes through on this thread while one lives.
    class Scope {
    public:
        explicit Scope(ProgramCache* cache);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ProgramCache* before_;
    };
    static ProgramCache* Current();

private:
    GLuint Load(const std::filesystem::path& file, uint64_t sourceHash);
    void Store(GLuint program, const std::filesystem::path& file, uint64_t sourceHash);

    std::filesystem::path folder_;
    std::string identity_;
    bool keeps_ = false;
    int loaded_ = 0, built_ = 0, refused_ = 0;
};

}  // namespace app
