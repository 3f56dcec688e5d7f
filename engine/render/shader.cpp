/*
 * Builds GL programs from pairs of GLSL ES sources and holds the engine's own shader sources as
 * string constants. A ShaderProgram compiles the vertex stage, then the fragment stage, then
 * links; a failure at any of these steps frees the GL objects made so far and throws, so an object
 * that exists holds a linked program. Creating, using and destroying one needs the GL context
 * current on the calling thread. Some of the mesh and sky sources are not complete as they stand:
 * they count on macros or the glow function being put in after their #version line.
 */
#include "engine/render/shader.h"

#include <vector>

#include "engine/render/render_error.h"

namespace engine {

namespace {

// Returns a compiled shader that the caller must delete, or deletes it itself and throws
// RenderError with the driver's log. `program` serves only the message. A stage other than
// GL_VERTEX_SHADER is named there as fragment, which holds because the constructor passes just
// these two.
GLuint compile(const std::string& program, GLenum stage, std::string_view source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // The length goes along because a string_view need not end in a zero; given no length, GL
    // would read on to the next zero byte.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // The size GL reports counts the closing zero and is 0 when there is no log. The vector
        // starts zeroed and holds at least one char, so log.data() is a terminated string even
        // then: size 0 gives one zero byte and an empty text.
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

// The body reads name_, because `name` has been moved from by then. Both stages are compiled
// before the program object is made, so a compile error has only shaders to clean up. When a
// constructor throws, the destructor does not run, so each failing path deletes by hand what it
// made.
ShaderProgram::ShaderProgram(std::string name, std::string_view vertex_source,
                             std::string_view fragment_source)
    : name_(std::move(name)) {
    GLuint vs = compile(name_, GL_VERTEX_SHADER, vertex_source);
    GLuint fs = 0;
    // If this throws, compile has already deleted the fragment shader; the vertex shader from the
    // call before is still held here and must go before the error is passed on unchanged.
    try {
        fs = compile(name_, GL_FRAGMENT_SHADER, fragment_source);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Linking matches the fragment stage's inputs to the vertex stage's outputs by name and type,
    // so two sources that each compile can still fail here.
    glLinkProgram(program_);
    // Deleting an attached shader only marks it: GL keeps it until the program that holds it goes.
    // Doing so before the link status is checked covers both outcomes, and glDeleteProgram later
    // frees all three objects.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<size_t>(std::max(size, 1)));
        glGetProgramInfoLog(program_, size, nullptr, log.data());
        // The log had to be read first, since it goes with the program.
        glDeleteProgram(program_);
        throw RenderError("shader \"" + name_ + "\" does not link: " + log.data());
    }
}

// Copying is deleted, so the program has one owner and is deleted once. The context must still be
// current here. If the program is in use at that moment, GL puts the deletion off until it no
// longer is.
ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

// `name` must not be null, since it becomes a std::string key, built on each call whether the map
// has it or not. Locations are fixed by the link, and the program is linked just once, in the
// constructor, so an entry never goes stale.
GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    // A -1 is stored as well, so a name the program lacks costs one GL query instead of one on
    // each call. The glUniform functions ignore location -1, so a caller may set it without a
    // check.
    uniforms_.emplace(name, location);
    return location;
}

namespace shaders {

// The glow of the air around the sun (mu the cosine of the angle to it), the same
// in the sky and in the fog so they meet without a seam: mu^6 and mu^48 by
// squaring, since a software rasteriser's pow is a log and an exp on every pixel.
// Goes after the defines of both fragment shaders, hence its own precision.
const char* const kSunGlow = R"(highp float sun_glow_falloff(highp float mu) {
    highp float m2 = mu * mu;
    highp float m6 = m2 * m2 * m2;
    highp float m24 = m6 * m6 * m6 * m6;
    return 0.5 * m6 + 0.5 * m24 * m24;
}
)";

// Meshes: per-instance placement (model and normal matrices) and tint, so
// every renderer sharing a mesh and material goes out in one draw call. The
// renderer puts its quality's #defines (SHADOW_TAPS, NORMAL_MAPS) after the
// first line.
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
uniform mat4 u_shadow_matrix;
uniform float u_shadow_offset;
uniform vec4 u_shadow_point;
uniform vec3 u_camera_position;
uniform vec3 u_light_dir;
uniform vec3 u_fog_color;
uniform vec3 u_sun_glow;
out vec3 v_haze;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_open;
out vec3 v_shadow;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_uv = a_uv * u_uv_scale;
    v_color = a_color * a_tint;
    // Opaque surfaces blend nothing: their vertex alpha is the sky's openness baked by the level's tools.
    v_open = a_color.a;
    // Looked up a little off the surface along its normal: no acne, and no
    // constant bias large enough to detach shadows from their casters.
    v_shadow = (u_shadow_matrix * vec4(v_world + normalize(v_normal) * u_shadow_offset, 1.0)).xyz;
    // The weapon view takes the shadow at the eyes as a whole: a gun a few texels
    // across would only shadow itself in speckles.
    if (u_shadow_point.w > 0.5) v_shadow = (u_shadow_matrix * vec4(u_shadow_point.xyz, 1.0)).xyz;
    // The haze's colour (brighter toward the sun, as the sky's horizon there) changes slowly across
    // the view: per vertex it is nearly the same, a tenth of the pixel cost cheaper on a software
    // rasteriser, and fog shows it only from its start out, where the land's cells are small on screen.
    vec3 view = world.xyz - u_camera_position;
    vec3 d = vec3(view.x, max(view.y, 0.0), view.z) / max(length(view), 1e-3);
    v_haze = u_fog_color + u_sun_glow * sun_glow_falloff(max(dot(d, -u_light_dir), 0.0));
    gl_Position = u_view_proj * world;
}
)";

// Lit surfaces are lit in linear light (colours squared: gamma 2, cheap on a
// phone), tone mapped and brought back to the screen's gamma; unlit ones keep
// their colour as authored. Fog then blends either toward the haze of the sky
// in that direction, so distant geometry melts into the horizon.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_open;
in vec3 v_shadow;
in vec3 v_haze;
uniform sampler2D u_texture;
uniform sampler2D u_normal_map;
uniform sampler2DShadow u_shadow_map;
uniform vec4 u_color;
uniform int u_lit;
uniform int u_opaque;
uniform vec2 u_uv_scale;
uniform float u_world_uv;
uniform float u_normal_strength;
uniform float u_specular;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform float u_exposure;
uniform int u_point_count;
uniform vec4 u_point_position[8];
uniform vec3 u_point_color[8];
uniform vec3 u_camera_position;
uniform vec3 u_fog;
uniform vec3 u_shadow_params;
out vec4 o_color;

vec3 tone_map(vec3 x) {
    // A filmic shoulder (soft highlights) over a near-straight toe: the usual fitted
    // film curve's toe (slope 0.2 at black, here 0.57) turned dark paint and gun steel to coal.
    return clamp((x * (2.51 * x + 0.08)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

float sun_shadow(vec3 n) {
#if SHADOW_TAPS > 0
    vec3 p = v_shadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float t = u_shadow_params.x;
#if SHADOW_TAPS >= 9
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) s += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * t, p.z));
    s /= 9.0;
#elif SHADOW_TAPS >= 4
    float s = (texture(u_shadow_map, vec3(p.xy + vec2(-0.5, -0.5) * t, p.z)) +
               texture(u_shadow_map, vec3(p.xy + vec2(0.5, -0.5) * t, p.z)) +
               texture(u_shadow_map, vec3(p.xy + vec2(-0.5, 0.5) * t, p.z)) +
               texture(u_shadow_map, vec3(p.xy + vec2(0.5, 0.5) * t, p.z))) * 0.25;
#else
    float s = texture(u_shadow_map, p);
#endif
    // Fades out toward the end of the map's reach instead of stopping at a line.
    float d = length(v_world - u_camera_position);
    return mix(s, 1.0, clamp((d - u_shadow_params.y) / max(u_shadow_params.z - u_shadow_params.y, 1e-3), 0.0, 1.0));
#else
    return 1.0;
#endif
}

void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec2 uv = v_uv;
    vec3 tangent = vec3(1.0, 0.0, 0.0), bitangent = vec3(0.0, 1.0, 0.0);
    if (u_world_uv > 0.0) {
        // Projected from the world along the surface's main axis, so scaled
        // boxes keep one texel size; v runs down the picture, so up is -v.
        vec3 a = abs(n);
        if (a.x >= a.y && a.x >= a.z) {
            uv = v_world.zy;
            tangent = vec3(0.0, 0.0, 1.0);
        } else if (a.y >= a.z) {
            uv = v_world.xz;
            bitangent = vec3(0.0, 0.0, 1.0);
        } else {
            uv = v_world.xy;
        }
        uv = vec2(uv.x, -uv.y) / u_world_uv * u_uv_scale;
    }
    vec4 base = texture(u_texture, uv) * u_color * v_color;
    vec3 rgb = base.rgb;
    vec3 view = v_world - u_camera_position;
    if (u_lit == 1) {
#if NORMAL_MAPS
        if (u_normal_strength > 0.0) {
            vec3 t = texture(u_normal_map, uv).xyz * 2.0 - 1.0;
            t.xy *= u_normal_strength;
            n = normalize(tangent * t.x - bitangent * t.y + n * t.z);
        }
#endif
        vec3 albedo = rgb * rgb;
        // Corners, undersides and the foot of walls see less of the sky and the ground.
        float open = u_opaque == 1 ? v_open : 1.0;
        vec3 light = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5) * open;
        float facing = dot(n, -u_light_dir);
        vec3 glint = vec3(0.0);
        if (facing > 0.0) {
            vec3 sun = u_light_color * sun_shadow(n);
            light += sun * facing;
#if SPECULAR
            // The sun's highlight (half-vector): what makes metal read as metal, the gun's edges too.
            vec3 h = normalize(-u_light_dir - normalize(view));
            float g = max(dot(n, h), 0.0);
            g *= g;
            g *= g;
            g *= g;
            g *= g;
            glint = sun * u_specular * (g * g) * facing;  // the 32nd power
#endif
        }
        for (int i = 0; i < u_point_count; ++i) {
            vec3 to_light = u_point_position[i].xyz - v_world;
            float dist = length(to_light);
            float falloff = clamp(1.0 - dist / u_point_position[i].w, 0.0, 1.0);
            light += u_point_color[i] * falloff * falloff * max(dot(n, to_light / max(dist, 1e-4)), 0.0);
        }
        rgb = sqrt(tone_map((albedo * light + glint) * u_exposure));
    }
    if (u_fog.z > 0.5) {
        float dist = length(view);
        float f = clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
        rgb = mix(rgb, v_haze, f);
    }
    o_color = vec4(rgb, u_opaque == 1 ? 1.0 : base.a);
}
)";

// Depth only, from the sun: the shadow map.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_view_proj;
void main() {
    gl_Position = u_view_proj * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0));
}
)";

// A GLES program needs a fragment stage to link even where no colour is wanted. With main empty,
// the depth that reaches the map is the one GL derives from gl_Position; a discard or a write to
// gl_FragDepth would change that.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky: one triangle over the whole view, coloured by the height of the
// view direction through each pixel, with the sun's disk and glow, a band of
// haze at the horizon (the fog's colour, so far geometry melts into it) and
// clouds drifting on a plane high above.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_inverse_view_proj;
out vec3 v_dir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // The view ray through this corner, near plane to far: affine across the screen, so the
    // pixels take it interpolated instead of unprojecting each one.
    vec4 a = u_inverse_view_proj * vec4(p, -1.0, 1.0);
    vec4 b = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_dir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs CLOUD_TAPS defined and kSunGlow inserted after the #version line: GLSL ES rejects an
// undefined name in #if instead of reading it as 0. The layers go on in order, gradient, clouds,
// haze with glow, sun disk, so haze covers the clouds and the disk covers both. The square root
// makes the gradient steep near the horizon: y = 0.25 is already halfway to u_top. Adding 0.08 to
// y keeps the cloud coordinates finite at the horizon. With u_clouds at 0.5, cover starts at a
// noise of 0.5 and is full at 0.9, before the fade near the horizon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 v_dir;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec3 u_sun_to;
uniform vec3 u_sun_glow;
uniform vec3 u_sun_disk;
uniform vec2 u_sun_edge;  // cosines of the disk's soft edge, outer and inner; 0, 0: no disk
uniform vec3 u_fog_color;
uniform float u_haze;
uniform float u_clouds;
uniform vec2 u_cloud_offset;
uniform sampler2D u_cloud_noise;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_dir);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(u_horizon, u_top, sqrt(y)) : mix(u_horizon, u_bottom, sqrt(-y));
    float mu = max(dot(dir, u_sun_to), 0.0);
    if (u_clouds > 0.0 && y > 0.0) {
        vec2 p = dir.xz / (y + 0.08) * 0.18 + u_cloud_offset;
        float d = texture(u_cloud_noise, p).r;
#if CLOUD_TAPS >= 2
        d = d * 0.7 + texture(u_cloud_noise, p * 3.1 + vec2(0.37, 0.61)).r * 0.3;
#endif
        float cover = smoothstep(1.0 - u_clouds, 1.2 - u_clouds * 0.6, d) * smoothstep(0.0, 0.2, y);
        // Thicker parts are greyer underneath; the side toward the sun is lit.
        float m2 = mu * mu;
        vec3 cloud = mix(vec3(0.97, 0.97, 0.96), vec3(0.7, 0.72, 0.76), smoothstep(0.5, 1.0, cover) * 0.6) +
                     u_sun_glow * (m2 * m2 * m2 * m2) * 0.4;
        c = mix(c, cloud, cover * 0.92);
    }
    vec3 glow = u_sun_glow * sun_glow_falloff(mu);
    if (u_haze > 0.0) {
        // Toward the horizon the sky turns into the fog; below it, the fog stays.
        float h = y > 0.0 ? exp(-y * u_haze) : 1.0;
        c = mix(c, u_fog_color + glow, h);
    } else {
        c += glow;
    }
    if (u_sun_edge.y > 0.0) c = mix(c, u_sun_disk, smoothstep(u_sun_edge.x, u_sun_edge.y, dot(dir, u_sun_to)));
    o_color = vec4(min(c, vec3(1.0)), 1.0);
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

// Multiplies alpha along with the colour: 0.5 in both texture and vertex gives 0.25. A plain white
// texture leaves the vertex colour as it is, so untextured effects can share this program. Colour
// is not multiplied by alpha here; that is left to the blend state.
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

// The inputs must keep the names and types of kOverlayVertex's outputs, or the program does not
// link. That vertex stage puts everything at one depth, so which picture lies on top comes from
// the order of drawing, not from depth.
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
