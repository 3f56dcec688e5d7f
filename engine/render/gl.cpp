/*
 * Turns a pending GL error into an exception carrying its hex code.
 */
#include "engine/render/gl.h"

#include <string>

#include "engine/render/render_error.h"

namespace engine::gl {

void check(std::string_view what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    // Drains further flags, so a later check does not report them.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", error);
    throw RenderError("GL error " + std::string(code) + " in " + std::string(what));
}

}  // namespace engine::gl
