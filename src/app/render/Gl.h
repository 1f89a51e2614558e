#pragma once
// OpenGL 3.3 core entry points. Debian's libGL exports every core function, so prototypes are
// enough; a port to a platform without that would load them through SDL_GL_GetProcAddress here.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <cstdint>

namespace app {
// Byte offset into a bound buffer, in the form the GL attribute calls take.
inline const void* GlOffset(std::uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}
}  // namespace app
