#pragma once
// The one place that includes the GL ES 3.0 headers.
#include <GLES3/gl3.h>

#include <string_view>

namespace engine::gl {

// Throws RenderError naming `what` when the GL error flag is set.
void check(std::string_view what);

}  // namespace engine::gl
