/*
 * Turns a pending GL error into an exception and tells from the renderer's name whether drawing
 * runs on the CPU.
 */
#include "engine/render/gl.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/render/render_error.h"

namespace engine::gl {

void check(std::string_view what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    // GL may hold several error flags at once; the rest are cleared so that a later check does not
    // blame its own step for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", error);
    throw RenderError("GL error " + std::string(code) + " in " + std::string(what));
}

bool is_software_renderer(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

bool software_renderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && is_software_renderer(name);
}

}  // namespace engine::gl
