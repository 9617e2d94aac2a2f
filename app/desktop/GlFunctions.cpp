/*
 * Defines the OpenGL function pointers as null and fills them by name from the current context,
 * stopping at the first that cannot be found.
 */
#include "app/desktop/GlFunctions.h"

#include <SDL2/SDL_video.h>

namespace lakeside::gl {

#define LK_GL_DEFINE(type, name) type name = nullptr;
LK_GL_FUNCTIONS(LK_GL_DEFINE)
#undef LK_GL_DEFINE

bool Load(std::string& missing) {
// Pointers fetched before a failure stay set; missing is written only then.
#define LK_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name) {                                                               \
        missing = "gl" #name;                                                  \
        return false;                                                          \
    }
    LK_GL_FUNCTIONS(LK_GL_LOAD)
#undef LK_GL_LOAD
    return true;
}

}  // namespace lakeside::gl
