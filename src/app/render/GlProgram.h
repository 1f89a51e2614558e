#pragma once
// A linked pair of shaders and the locations of its uniforms, each looked up once by its name:
// drivers are slow at finding uniforms by name, and the frame sets hundreds of them.
#include <map>
#include <string>
#include <string_view>

#include "app/render/Gl.h"

namespace app {

// Compiles and links, through the thread's program cache when one is open; 0, with `error`, when
// either shader fails. `defines` goes between the version line and the source ("#define SUN\n").
GLuint LinkProgram(const char* vertex, const char* fragment, std::string* error,
                   const std::string& defines = {});
// Compiles and links the shaders' full texts; `retrievable` asks the GL to keep the binary.
GLuint LinkSources(const std::string& vertex, const std::string& fragment, std::string* error,
                   bool retrievable = false);

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertex, const char* fragment, std::string* error,
               const std::string& defines = {});
    GLuint Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    // -1 for a uniform the program does not use, as the GL says.
    GLint Uniform(std::string_view name);

private:
    GLuint id_ = 0;
    // Keyed by the name's own copy: a caller's string may be gone by the next frame.
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace app
