/*
 * Builds GL programs from shader text and remembers their uniform locations. GlProgram::Build goes
 * through LinkProgram, which completes the sources and hands them to the current program cache, or
 * straight to LinkSources when there is none. Failure travels back as a zero id, with the GL's log
 * in the error string if the caller gave one. These calls, the destructor's included, need a
 * current GL context.
 */
#include "app/render/GlProgram.h"

#include "app/render/ProgramCache.h"

namespace app {

namespace {

GLuint Compile(GLenum kind, const std::string& text, std::string* error) {
    const char* src = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, std::string* error,
                   const std::string& defines) {
    // GLSL wants the version line before everything else, so the defines follow it.
    const std::string head = "#version 330 core\n" + defines;
    const std::string v = head + vertex, f = head + fragment;
    if (ProgramCache* cache = ProgramCache::Current()) return cache->Link(v, f, error);
    return LinkSources(v, f, error);
}

GLuint LinkSources(const std::string& vertex, const std::string& fragment, std::string* error,
                   bool retrievable) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    // The hint takes effect at the next link, so it has to be set before glLinkProgram.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are merely marked for deletion here; the GL frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertex, const char* fragment, std::string* error,
                      const std::string& defines) {
    // The old program goes first, so a failed build leaves none at all, and its cached locations
    // go with it.
    if (id_) glDeleteProgram(id_);
    uniforms_.clear();
    id_ = LinkProgram(vertex, fragment, error, defines);
    return id_ != 0;
}

GLint GlProgram::Uniform(std::string_view name) {
    if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
    // The GL needs a terminated string, which a string_view does not promise. A result of -1 is
    // cached as well.
    std::string owned(name);
    GLint at = glGetUniformLocation(id_, owned.c_str());
    uniforms_.emplace(std::move(owned), at);
    return at;
}

}  // namespace app
