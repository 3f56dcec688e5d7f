#pragma once
// The one place that includes the GL ES 3.0 headers.
#include <GLES3/gl3.h>

#include <string_view>

namespace engine::gl {

// Throws RenderError naming `what` when the GL error flag is set.
void check(std::string_view what);

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU (Mesa's
// llvmpipe and softpipe, SwiftShader): every pixel there costs the game's own
// processor time, so it is drawn at the cheapest look.
bool is_software_renderer(std::string_view renderer);
// The same for the context current on this thread (false without one).
bool software_renderer();

}  // namespace engine::gl
