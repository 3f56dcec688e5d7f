#include "engine/render/shader.h"

#include <vector>

#include "engine/render/render_error.h"

namespace engine {

namespace {

GLuint compile(const std::string& program, GLenum stage, std::string_view source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
        glGetShaderInfoLog(shader, size, nullptr, log.data());
        glDeleteShader(shader);
        throw RenderError("shader \"" + program + "\" (" +
                          (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          ") does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertex_source,
                             std::string_view fragment_source)
    : name_(std::move(name)) {
    GLuint vs = compile(name_, GL_VERTEX_SHADER, vertex_source);
    GLuint fs = 0;
    try {
        fs = compile(name_, GL_FRAGMENT_SHADER, fragment_source);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
        glGetProgramInfoLog(program_, size, nullptr, log.data());
        glDeleteProgram(program_);
        throw RenderError("shader \"" + name_ + "\" does not link: " + log.data());
    }
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, location);
    return location;
}

namespace shaders {

// Meshes: per-instance placement (model and normal matrices) and tint, so
// every renderer sharing a mesh and material goes out in one draw call.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec3 a_normal0;
layout(location = 9) in vec3 a_normal1;
layout(location = 10) in vec3 a_normal2;
layout(location = 11) in vec4 a_tint;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_uv = a_uv * u_uv_scale;
    v_color = a_color * a_tint;
    gl_Position = u_view_proj * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform int u_point_count;
uniform vec4 u_point_position[8];
uniform vec3 u_point_color[8];
uniform vec3 u_camera_position;
uniform vec3 u_fog;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    vec4 base = texture(u_texture, v_uv) * u_color * v_color;
    vec3 rgb = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = u_ambient + u_light_color * max(dot(n, -u_light_dir), 0.0);
        for (int i = 0; i < u_point_count; ++i) {
            vec3 to_light = u_point_position[i].xyz - v_world;
            float dist = length(to_light);
            float falloff = clamp(1.0 - dist / u_point_position[i].w, 0.0, 1.0);
            light += u_point_color[i] * falloff * falloff * max(dot(n, to_light / max(dist, 1e-4)), 0.0);
        }
        rgb *= light;
    }
    if (u_fog.z > 0.5) {
        float f = clamp((length(v_world - u_camera_position) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
        rgb = mix(rgb, u_fog_color, f);
    }
    o_color = vec4(rgb, base.a);
}
)";

// The sky: one triangle over the whole view, coloured by the height of the
// view direction through each pixel.
const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
    vec4 a = u_inverse_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(u_horizon, u_top, sqrt(y)) : mix(u_horizon, u_bottom, sqrt(-y));
    o_color = vec4(c, 1.0);
}
)";

// Particles and lines, already in world space.
const char* const kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const kEffectFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// The user interface, in pixels from the bottom-left corner.
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

}  // namespace shaders

}  // namespace engine
