/*
 * Draws a world with OpenGL ES: first its cameras, then the overlays on top. render() refreshes
 * the static batches, picks the sun and places the moving meshes once; then each camera, lowest
 * depth first, gets a shadow map if it needs one, opaque meshes, sky, transparent meshes and
 * effects. The passes share state that lasts one frame: the sun, the shadow matrix and its valid
 * flag, and the matrices and bounds indexed like the scene's renderer list. A context must be
 * current for construction, drawing and destruction. The shaders for the world are made late, when
 * a camera draws or after a frame that had none.
 */
#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_error.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_target.h"
#include "engine/render/surface_textures.h"
#include "engine/core/screen.h"

namespace engine {

namespace {

// Sets the size of the arrays filled in set_mesh_uniforms; the mesh shader's light arrays must
// hold at least as many.
constexpr int kMaxPointLights = 8;

// Takes the place of a missing material. There is one object at one address, so renderers without
// a material compare equal and are drawn in the same groups.
const Material& default_material() {
    static const Material material;
    return material;
}

// Used when a scene has no settings of its own; never destroyed, so no exit-order worries.
const RenderSettings& default_settings() {
    static const RenderSettings* settings = new RenderSettings();
    return *settings;
}

void set_blend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == BlendMode::Additive) {
        // Adds the source, weighted by its alpha, and leaves what is there undimmed, so the order
        // of additive draws does not change the sum.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        // Alpha has its own factors so that it is not multiplied by itself. Drawing 0.5 over an
        // alpha of 1 gives 0.5 + 1 x 0.5 = 1; with the colour's factors it would be 0.25 + 0.5 =
        // 0.75 and leave a see-through spot in the target.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void fill_instance(InstanceData& out, const glm::mat4& model, const Color& tint) {
    const float* m = &model[0][0];
    std::copy(m, m + 16, out.model);
    // The inverse transpose keeps normals at right angles to a stretched surface. Under scale (2,
    // 1, 1) the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1,
    // 0): their product is still 0.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const float* n = &normal[0][0];
    std::copy(n, n + 9, out.normal);
    out.tint[0] = tint.r, out.tint[1] = tint.g, out.tint[2] = tint.b, out.tint[3] = tint.a;
}

// Points the instance slots at the run beginning with instance `first`, by adding its byte offset
// to the attribute pointers. The mesh's vertex array and the instance buffer must both be bound
// already, since the pointers are recorded from those bindings.
void bind_instances(size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const size_t base = first * sizeof(InstanceData);
    // A matrix takes one slot per column: four floats, 16 bytes apart, for the model; three
    // floats, 12 bytes apart, for the normal matrix.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModel0 + c);
        glVertexAttribPointer(kModel0 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + c * 16));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(kNormal0 + c);
        glVertexAttribPointer(kNormal0 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, normal) + c * 12));
    }
    glEnableVertexAttribArray(kTint);
    glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, tint)));
}

// Static chunks are already in world space: the instance slots read constants.
void use_identity_instance() {
    // A disabled slot reads the constant set below. The switch belongs to the bound vertex array,
    // so the chunk's must be bound first, and the slots from kModel0 to kTint must be consecutive.
    for (GLuint a = kModel0; a <= kTint; ++a) glDisableVertexAttribArray(a);
    glVertexAttrib4f(kModel0, 1, 0, 0, 0);
    glVertexAttrib4f(kModel0 + 1, 0, 1, 0, 0);
    glVertexAttrib4f(kModel0 + 2, 0, 0, 1, 0);
    glVertexAttrib4f(kModel0 + 3, 0, 0, 0, 1);
    glVertexAttrib3f(kNormal0, 1, 0, 0);
    glVertexAttrib3f(kNormal0 + 1, 0, 1, 0);
    glVertexAttrib3f(kNormal0 + 2, 0, 0, 1);
    glVertexAttrib4f(kTint, 1, 1, 1, 1);
}

// Alpha is passed on unscaled.
Color scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Authored colours are as seen on screen; lighting adds up light in linear terms (gamma 2).
Vec3 linear(const Color& c, float k = 1) {
    // Squares first and then applies the intensity: a channel of 0.5 at intensity 2 gives 0.25 x 2
    // = 0.5.
    return {c.r * c.r * k, c.g * c.g * k, c.b * c.b * k};
}

// The quality's switches go right after the source's #version line.
std::string with_defines(const char* source, const std::string& defines) {
    std::string s(source);
    // GLSL wants #version ahead of everything else, so the text goes in after the first newline.
    // If there is none, find gives npos, adding 1 wraps to 0, and the text lands at the front.
    const size_t line = s.find('\n') + 1;
    return s.insert(line, defines);
}

// Casters this far beyond the view's sphere toward the sun still throw their shadows into it.
constexpr float kCasterReach = 60;
// Units of the map that fall on a unit of cloud noise.
constexpr float kCloudDrift = 0.004f;

}  // namespace

QualitySettings quality_settings(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low:
            // Filled by position, so the values must follow the order of the fields in
            // QualitySettings. Medium and high leave out the last ones, which keep the defaults
            // declared there.
            return {0, 0, 0, false, 1, 1, false, false};
        case RenderQuality::Medium:
            return {1024, 4, 40, true, 4, 1};
        case RenderQuality::High:
            // Leaves the switch for the return below it, which also answers for any value outside
            // the three names.
            break;
    }
    return {2048, 9, 60, true, 8, 2};
}

// An exact match in lower case; "High" gives nothing, and the caller decides what to do then.
std::optional<RenderQuality> parse_quality(std::string_view name) {
    if (name == "low") return RenderQuality::Low;
    if (name == "medium") return RenderQuality::Medium;
    if (name == "high") return RenderQuality::High;
    return std::nullopt;
}

// Makes what overlays need, plus the buffers and the shadow map. The mesh, sky and effect shaders
// wait for prepare_world().
Renderer::Renderer(RenderQuality quality) : quality_(quality), settings_(quality_settings(quality)) {
    // glGetString returns null without a current context, and every call below depends on one.
    if (!glGetString(GL_VERSION)) throw RenderError("no OpenGL ES context is current");
    // A rasteriser on the CPU takes its anisotropic filtering tap by tap: any of it
    // made llvmpipe's frames of the game scene about five times slower, more than
    // the shadows and the normal maps together.
    if (gl::software_renderer()) settings_.anisotropy = 1;
    overlay_shader_ =
        std::make_unique<ShaderProgram>("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment);
    // Comes after the anisotropy has been settled, because the cache is handed the value here.
    cache_ = std::make_unique<GpuCache>(settings_.anisotropy, settings_.blend_mips);
    // For the sky, which draws three vertices without any attributes; binding an array with
    // nothing enabled keeps other buffers out of it.
    glGenVertexArrays(1, &empty_vao_);

    // With a size of 0 neither texture nor framebuffer is made, and draw_camera skips the shadow
    // pass for lack of a framebuffer.
    if (settings_.shadow_size > 0) {
        // Compared in the sampler: each lookup is already a bilinear blend of four depth tests.
        glGenTextures(1, &shadow_texture_);
        glBindTexture(GL_TEXTURE_2D, shadow_texture_);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, settings_.shadow_size, settings_.shadow_size);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup passes where the point is no farther from the sun than the depth stored in the
        // map.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow_framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
        // The framebuffer has depth and no colour, so drawing and reading colour are both switched
        // off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        // Asked while the framebuffer is still bound; the default one is bound again before a
        // failure is thrown.
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) throw RenderError("cannot make the sun's shadow map");
    }
    // Holds the matrices and tints of moving meshes. The shadow pass and both mesh passes each
    // replace its contents, so a pass must issue its draws before the next one uploads.
    glGenBuffers(1, &instance_buffer_);

    glGenVertexArrays(1, &effect_vao_);
    // The vertex array remembers the layout and the buffer bound when each pointer is set.
    // draw_effects then only refills that buffer and binds the array.
    glBindVertexArray(effect_vao_);
    glGenBuffers(1, &effect_vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vertices_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));

    glGenVertexArrays(1, &overlay_vao_);
    glBindVertexArray(overlay_vao_);
    glGenBuffers(1, &overlay_vertices_);
    glGenBuffers(1, &overlay_indices_);
    glBindBuffer(GL_ARRAY_BUFFER, overlay_vertices_);
    // The index buffer's binding is part of the vertex array, so it has to be made while the
    // overlay's own array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay_indices_);
    const auto ostride = static_cast<GLsizei>(sizeof(BatchVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ostride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ostride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ostride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);
    gl::check("renderer set-up");
}

void Renderer::prepare_world() {
    // The mesh shader doubles as the "done" flag. If a program fails to build, the flag stays
    // unset and the next call starts over.
    if (mesh_shader_) return;
    // Each quality setting becomes a compile-time constant, with the switches written as 1 or 0,
    // so changing one after this point would not reach the shaders.
    const std::string defines = "#define SHADOW_TAPS " + std::to_string(settings_.shadow_taps) +
                                "\n#define NORMAL_MAPS " + (settings_.normal_maps ? "1" : "0") +
                                "\n#define CLOUD_TAPS " + std::to_string(settings_.cloud_taps) +
                                "\n#define SPECULAR " + (settings_.specular ? "1" : "0") + "\n";
    // The glow's falloff is in both mesh stages: the haze is worked out at the vertices.
    const std::string shader_head = defines + shaders::kSunGlow;
    auto mesh = std::make_unique<ShaderProgram>("mesh", with_defines(shaders::kMeshVertex, shader_head),
                                                with_defines(shaders::kMeshFragment, shader_head));
    shadow_shader_ = std::make_unique<ShaderProgram>("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
    sky_shader_ = std::make_unique<ShaderProgram>("sky", with_defines(shaders::kSkyVertex, defines),
                                                  with_defines(shaders::kSkyFragment, shader_head));
    effect_shader_ =
        std::make_unique<ShaderProgram>("effect", shaders::kEffectVertex, shaders::kEffectFragment);
    cloud_noise_ = upload_texture(procedural::cloud_noise(128, 17));
    mesh_shader_ = std::move(mesh);  // last: what says the rest is made
}

// The context must still be current here and until the members are gone, because the shaders and
// the cache are released after this body.
Renderer::~Renderer() {
    static_chunks_.clear();
    glDeleteVertexArrays(1, &empty_vao_);
    // These may never have been made: the noise needs a frame that prepared the world, and the
    // shadow map a quality that has one.
    if (cloud_noise_) glDeleteTextures(1, &cloud_noise_);
    if (shadow_texture_) glDeleteTextures(1, &shadow_texture_);
    if (shadow_framebuffer_) glDeleteFramebuffers(1, &shadow_framebuffer_);
    glDeleteBuffers(1, &instance_buffer_);
    glDeleteVertexArrays(1, &effect_vao_);
    glDeleteBuffers(1, &effect_vertices_);
    glDeleteVertexArrays(1, &overlay_vao_);
    glDeleteBuffers(1, &overlay_vertices_);
    glDeleteBuffers(1, &overlay_indices_);
}

// Draws into the framebuffer bound at the call, which is how capture() redirects a frame. The
// returned counts live in the renderer and are reset by the next call.
const FrameStats& Renderer::render(World& world, int width, int height) {
    stats_ = {};
    // At least one pixel each way, so the aspect ratios and viewports worked out from the size
    // stay defined.
    width = std::max(width, 1);
    height = std::max(height, 1);
    world.extension<Screen>().set_size(width, height);
    RenderScene& scene = RenderScene::of(world);
    refresh_static(scene);
    // Remembered because the shadow pass binds its own framebuffer and draw_camera must find the
    // way back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target_framebuffer_);
    // Last frame's map is out of date, so the first camera that wants shadows draws a new one.
    shadow_valid_ = false;
    sun_ = {};
    // The first directional light in the list is the sun. Further ones add nothing, as
    // set_mesh_uniforms passes over directional lights.
    for (Light* light : scene.lights()) {
        if (light->type != LightType::Directional) continue;
        sun_ = {true, light->transform().forward(), light->color, light->intensity};
        break;
    }
    cloud_time_ = static_cast<float>(world.time().time);

    // Placement of every dynamic renderer, once per frame whatever the number of cameras.
    const auto& renderers = scene.renderers();
    // Both arrays use the index of the scene's renderer list, so that list must not change until
    // the last camera is drawn. Entries of static or meshless renderers are not filled in; the
    // loops that read the arrays skip the same ones.
    world_matrices_.resize(renderers.size());
    world_bounds_.resize(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        if (r->is_static || !r->mesh) continue;
        world_matrices_[i] = r->transform().local_to_world();
        world_bounds_[i] = r->mesh->bounds.transformed(world_matrices_[i]);
    }

    // glClear obeys the scissor box and the write masks, so all of them are opened first;
    // otherwise leftovers would survive in part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // the meshes' winding in a left-handed world
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    // Sorts a copy and leaves the scene's list alone. The sort is stable, so cameras of equal
    // depth draw in the order they were registered.
    std::vector<Camera*> cameras = scene.cameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras) draw_camera(scene, *camera, width, height);

    // The last camera leaves its own viewport and scissor behind, while overlays cover the whole
    // frame.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    draw_overlays(scene, width, height);

    glBindVertexArray(0);
    // A frame of only overlays after the first: a good time for the world's shaders, which the
    // frame a camera comes on (the menu's scenery arriving) would otherwise wait for too.
    if (cameras.empty() && frames_ > 0) prepare_world();
    // Runs on every 120th frame, about every two seconds at 60 frames a second, so most frames do
    // not pay for it.
    if (++frames_ % 120 == 0) cache_->prune();
    gl::check("frame");
    return stats_;
}

// Serves both the shadow pass and the mesh pass: the caller has chosen the shader and the state,
// and this binds the geometry, draws and counts. The vertex array goes first because the identity
// slots are set on it.
void Renderer::draw_static_chunk(const StaticGpuChunk& chunk) {
    glBindVertexArray(chunk.gpu.vao);
    use_identity_instance();
    glDrawElements(GL_TRIANGLES, chunk.gpu.index_count, GL_UNSIGNED_INT, nullptr);
    ++stats_.draw_calls;
    stats_.triangles += chunk.triangles;
}

size_t Renderer::texture_bytes() const {
    return cache_->texture_bytes();
}

void Renderer::refresh_static(RenderScene& scene) {
    // Both numbers are needed: two worlds may stand at the same version, and the serial tells them
    // apart. While both match, the uploaded batches are reused as they are.
    if (scene.serial() == static_scene_ && scene.static_version() == static_version_) return;
    static_scene_ = scene.serial();
    static_version_ = scene.static_version();
    std::vector<MeshRenderer*> statics;
    for (MeshRenderer* r : scene.renderers()) {
        if (r->is_static) statics.push_back(r);
    }
    // The old batches go before the new ones are built, so the two sets are not on the graphics
    // card together.
    static_chunks_.clear();
    for (StaticChunk& chunk : build_static_chunks(statics)) {
        StaticGpuChunk gpu;
        gpu.material = chunk.material;
        gpu.layer = chunk.layer;
        // Bounds and triangle count are copied because the mesh in main memory is dropped when
        // this loop's list goes, while culling and the statistics still need them.
        gpu.bounds = chunk.mesh.bounds;
        gpu.triangles = static_cast<int>(chunk.mesh.triangle_count());
        gpu.gpu = GpuMesh(chunk.mesh);
        static_chunks_.push_back(std::move(gpu));
    }
}

void Renderer::draw_camera(RenderScene& scene, Camera& camera, int width, int height) {
    prepare_world();
    // The viewport is given in fractions of the frame: x 0.5 and width 0.5 of 1280 pixels give a
    // left edge at 640 and a width of 640.
    const int vx = static_cast<int>(camera.viewport.x * width),
              vy = static_cast<int>(camera.viewport.y * height);
    const int vw = std::max(1, static_cast<int>(camera.viewport.z * width));
    const int vh = std::max(1, static_cast<int>(camera.viewport.w * height));
    glViewport(vx, vy, vw, vh);
    // A clear ignores the viewport and obeys the scissor, so without this box one half of a split
    // screen would wipe the other.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    ++stats_.cameras;

    // Taken from the camera's own rectangle, so half of a 1280 x 720 frame gets 640 / 720, about
    // 0.89, and nothing looks squeezed.
    const float aspect = static_cast<float>(vw) / vh;
    // A camera that keeps what was drawn before (the weapon's) uses the world camera's map.
    const bool keeps = camera.clear_flags == ClearFlags::Depth || camera.clear_flags == ClearFlags::Nothing;
    // A keeping camera still draws its own map when no camera before it in this frame has made
    // one.
    if (shadow_framebuffer_ && sun_.present && !(keeps && shadow_valid_)) {
        draw_shadow_map(scene, camera, aspect);
        // The shadow pass changed the framebuffer and viewport and turned the scissor off; all of
        // it is put back before anything is cleared or drawn.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_framebuffer_));
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
    }
    const glm::mat4 view_proj = camera.projection_matrix(aspect) * camera.view_matrix();
    // A depth clear does nothing while depth writes are off.
    glDepthMask(GL_TRUE);
    switch (camera.clear_flags) {
        case ClearFlags::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky comes after the opaque meshes
            break;
        case ClearFlags::SolidColor:
            glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::Nothing:
            break;
    }
    // Set once for both mesh passes. Uniforms belong to their program, so the sky's shader running
    // in between does not disturb them.
    set_mesh_uniforms(scene, camera, view_proj);
    draw_meshes(scene, camera, view_proj, false);
    // Only where no opaque surface is: the sky's pixels are the dearest to shade, and
    // on the ground half of the view they would all be drawn over.
    if (camera.clear_flags == ClearFlags::Sky) draw_sky(scene, view_proj);
    draw_meshes(scene, camera, view_proj, true);
    draw_effects(scene, camera, view_proj);
}

void Renderer::draw_shadow_map(RenderScene& scene, Camera& camera, float aspect) {
    // The part of the view the map covers, as a sphere: its size does not change as the
    // view turns, so the map's texels stay the same size and the edges do not swim.
    const float near = std::max(camera.near_clip, 1e-3f);
    // The camera's own distance wins when it is above 0, otherwise the quality's applies. The
    // member also feeds set_mesh_uniforms, so a camera that reuses the map uses this reach too.
    shadow_reach_ = camera.shadow_distance > 0 ? camera.shadow_distance : settings_.shadow_distance;
    // Kept between twice the near plane and the far plane: with near 0.1, a reach of 60 and a far
    // clip of 40 the slice ends at 40. The inner max keeps the upper limit from falling below the
    // lower one, which clamp requires.
    const float far = std::clamp(shadow_reach_, near * 2, std::max(camera.far_clip, near * 2));
    const glm::mat4 slice = glm::perspectiveLH_NO(glm::radians(camera.field_of_view), aspect, near, far);
    const glm::mat4 to_world = glm::inverse(slice * camera.view_matrix());
    Vec3 corners[8];
    Vec3 centre{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides of the clip cube: i = 5 is binary 101 and gives
        // (1, -1, 1). Dividing by w afterwards undoes the perspective.
        const glm::vec4 p = to_world * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        corners[i] = Vec3(p) / p.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up absorbs the tiny differences that turning the view causes in the sum, so 23.41
    // and 23.42 both become 24 and the texel size holds.
    radius = std::ceil(radius);

    const Vec3 dir = glm::normalize(sun_.direction);
    // The view matrix cannot be built when up runs along the direction, so a sun almost straight
    // overhead uses Z instead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const glm::mat4 light_view = glm::lookAtLH(Vec3{0, 0, 0}, dir, up);
    // The sphere's centre moves in whole texels, so a still scene's shadows stay still.
    const float texel = 2 * radius / static_cast<float>(settings_.shadow_size);
    Vec3 c = Vec3(light_view * glm::vec4(centre, 1));
    // With a radius of 32 and a map of 2048 a texel is 64 / 2048 = 0.03125 units; an x of 1.05 is
    // 33.6 texels and moves to 33, or 1.03125.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The light's view stands at the world origin, so the centre is written into the box itself.
    // With a radius of 32 the depth runs from 92 before the centre to 32 behind it, 124 in all.
    const glm::mat4 light_proj =
        glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - kCasterReach, c.z + radius);
    const glm::mat4 light_view_proj = light_proj * light_view;
    // Clip space runs from -1 to 1 and texture space from 0 to 1, so halving and adding 0.5 takes
    // -1 to 0 and 1 to 1, for the depth as well.
    const glm::mat4 to_texture = glm::translate(glm::mat4(1.0f), Vec3{0.5f, 0.5f, 0.5f}) *
                                 glm::scale(glm::mat4(1.0f), Vec3{0.5f, 0.5f, 0.5f});
    shadow_matrix_ = to_texture * light_view_proj;
    shadow_texel_world_ = texel;
    shadow_valid_ = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
    // With the camera's scissor still on, the clear would reach only part of the map.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, settings_.shadow_size, settings_.shadow_size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Slope-scaled: surfaces steep to the sun need more, flat ones next to none.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_shader_->use();
    glUniformMatrix4fv(shadow_shader_->uniform("u_view_proj"), 1, GL_FALSE, &light_view_proj[0][0]);

    const Frustum frustum(light_view_proj);
    // The camera's layers decide who casts, so what this camera does not show throws no shadow,
    // also for a later camera that reuses the map.
    const LayerMask mask = camera.culling_mask;
    auto casts = [](const Material* m) { return !m || (m->blend == BlendMode::Opaque && !m->shadow_stand_in); };
    for (StaticGpuChunk& chunk : static_chunks_) {
        if (!casts(chunk.material.get()) || !mask.contains(chunk.layer) || !frustum.intersects(chunk.bounds))
            continue;
        draw_static_chunk(chunk);
        ++stats_.shadow_draw_calls;
    }

    // Dynamic casters by mesh alone: the material does not matter to depth.
    const auto& renderers = scene.renderers();
    std::vector<std::pair<const Mesh*, size_t>> casters;
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        if (r->is_static || !r->mesh || !casts(r->material.get())) continue;
        if (!mask.contains(r->game_object().layer()) || !frustum.intersects(world_bounds_[i])) continue;
        casters.emplace_back(r->mesh.get(), i);
    }
    if (!casters.empty()) {
        // Sorting by mesh pointer brings equal meshes together; the renderer index in the pair
        // only settles ties.
        std::sort(casters.begin(), casters.end());
        instances_.resize(casters.size());
        for (size_t k = 0; k < casters.size(); ++k)
            fill_instance(instances_[k], world_matrices_[casters[k].second], Color{1, 1, 1, 1});
        // All casters go up in one upload, in sorted order, and each draw below reads its own
        // stretch.
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                     instances_.data(), GL_STREAM_DRAW);
        // Each round draws one run of equal meshes: for A, A, B the first covers instances 0 and 1
        // and the second starts at 2 with a count of 1.
        for (size_t start = 0; start < casters.size();) {
            size_t end = start + 1;
            while (end < casters.size() && casters[end].first == casters[start].first) ++end;
            const GpuMesh& gpu = cache_->mesh(renderers[casters[start].second]->mesh.ptr);
            glBindVertexArray(gpu.vao);
            // Bound again after the cache lookup, so that bind_instances records this buffer
            // whatever was bound in the meantime.
            glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
            bind_instances(start);
            const auto count = static_cast<GLsizei>(end - start);
            glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr, count);
            ++stats_.draw_calls;
            ++stats_.shadow_draw_calls;
            stats_.triangles += static_cast<int>(gpu.index_count / 3) * count;
            start = end;
        }
    }
    glBindVertexArray(0);
    // The offset is for the map alone; left on, it would push back the visible meshes drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::draw_sky(RenderScene& scene, const glm::mat4& view_proj) {
    const RenderSettings& s = scene.settings() ? *scene.settings() : default_settings();
    // On the far plane: it passes only where the depth is still as cleared.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    sky_shader_->use();
    glUniformMatrix4fv(sky_shader_->uniform("u_inverse_view_proj"), 1, GL_FALSE,
                       &glm::inverse(view_proj)[0][0]);
    glUniform3f(sky_shader_->uniform("u_top"), s.sky_top.r, s.sky_top.g, s.sky_top.b);
    glUniform3f(sky_shader_->uniform("u_horizon"), s.sky_horizon.r, s.sky_horizon.g, s.sky_horizon.b);
    glUniform3f(sky_shader_->uniform("u_bottom"), s.sky_bottom.r, s.sky_bottom.g, s.sky_bottom.b);
    const Vec3 to_sun = -glm::normalize(sun_.direction);
    glUniform3f(sky_shader_->uniform("u_sun_to"), to_sun.x, to_sun.y, to_sun.z);
    const Color glow = sun_glow();
    glUniform3f(sky_shader_->uniform("u_sun_glow"), glow.r, glow.g, glow.b);
    // Near white whatever its tint: the disk is far brighter than anything the screen shows.
    const Color disk{std::min(1.0f, 0.75f + sun_.color.r * 0.3f), std::min(1.0f, 0.73f + sun_.color.g * 0.3f),
                     std::min(1.0f, 0.68f + sun_.color.b * 0.3f), 1};
    glUniform3f(sky_shader_->uniform("u_sun_disk"), disk.r, disk.g, disk.b);
    // The setting is an angle in degrees. No sun, or a size of 0 or less, sends zeros for the
    // edges.
    const float sun_size = sun_.present ? glm::radians(std::max(s.sun_size, 0.0f)) : 0.0f;
    if (sun_size > 0) {
        // The wider angle has the smaller cosine, so the pair goes from outer to inner edge: a
        // size of 2 degrees gives about 0.99905 and 0.99939.
        glUniform2f(sky_shader_->uniform("u_sun_edge"), std::cos(sun_size * 1.25f), std::cos(sun_size));
    } else {
        glUniform2f(sky_shader_->uniform("u_sun_edge"), 0, 0);
    }
    glUniform3f(sky_shader_->uniform("u_fog_color"), s.fog_color.r, s.fog_color.g, s.fog_color.b);
    // With fog on, the haze never falls below 0.01, which leaves exactly 0 to mean that fog is
    // off.
    glUniform1f(sky_shader_->uniform("u_haze"), s.fog ? std::max(s.haze, 0.01f) : 0.0f);
    glUniform1f(sky_shader_->uniform("u_clouds"), std::clamp(s.clouds, 0.0f, 1.0f));
    // The two axes move at different rates: after 100 seconds the offsets are 0.4 and 0.16.
    glUniform2f(sky_shader_->uniform("u_cloud_offset"), cloud_time_ * kCloudDrift, cloud_time_ * kCloudDrift * 0.4f);
    glUniform1i(sky_shader_->uniform("u_cloud_noise"), 3);
    // Unit 3 stays clear of the mesh shader's units 0 to 2, so the shadow map is still in place
    // for the transparent pass. Unit 0 is made active again because the material code binds there
    // without asking.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, cloud_noise_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    stats_.triangles += 1;
}

Color Renderer::sun_glow() const {
    // The light the air scatters around the sun, as seen: brightest near it, in the sky and the fog alike.
    if (!sun_.present) return {0, 0, 0, 1};
    // The intensity counts up to 1 here, so a sun of intensity 3 lights surfaces more strongly but
    // glows no more than one of 1.
    return scaled(sun_.color, 0.3f * std::clamp(sun_.intensity, 0.0f, 1.0f));
}

// Sends what stays the same for a whole camera: view, ambient light, fog, shadows, sun and point
// lights. bind_material adds what differs between materials.
void Renderer::set_mesh_uniforms(RenderScene& scene, Camera& camera, const glm::mat4& view_proj) {
    const RenderSettings& s = scene.settings() ? *scene.settings() : default_settings();
    mesh_shader_->use();
    glUniformMatrix4fv(mesh_shader_->uniform("u_view_proj"), 1, GL_FALSE, &view_proj[0][0]);
    glUniform1i(mesh_shader_->uniform("u_texture"), 0);
    glUniform1i(mesh_shader_->uniform("u_normal_map"), 1);
    glUniform1i(mesh_shader_->uniform("u_shadow_map"), 2);
    const Vec3 eye = camera.transform().position();
    glUniform3f(mesh_shader_->uniform("u_camera_position"), eye.x, eye.y, eye.z);
    const Vec3 sky = linear(s.ambient), ground = linear(s.ambient_ground);
    glUniform3f(mesh_shader_->uniform("u_ambient_sky"), sky.x, sky.y, sky.z);
    glUniform3f(mesh_shader_->uniform("u_ambient_ground"), ground.x, ground.y, ground.z);
    glUniform1f(mesh_shader_->uniform("u_exposure"), std::max(s.exposure, 0.0f));
    glUniform3f(mesh_shader_->uniform("u_fog"), s.fog_start, s.fog_end, s.fog ? 1.0f : 0.0f);
    glUniform3f(mesh_shader_->uniform("u_fog_color"), s.fog_color.r, s.fog_color.g, s.fog_color.b);
    const Color glow = sun_glow();
    glUniform3f(mesh_shader_->uniform("u_sun_glow"), glow.r, glow.g, glow.b);

    // No map this frame: every lookup lands outside it and reads lit.
    const glm::mat4 shadow = shadow_valid_ ? shadow_matrix_ : glm::translate(glm::mat4(1.0f), Vec3{4, 4, 4});
    glUniformMatrix4fv(mesh_shader_->uniform("u_shadow_matrix"), 1, GL_FALSE, &shadow[0][0]);
    // One and a half shadow texels, measured in world units: 0.046875 for a texel of 0.03125, so
    // the offset grows with the coarseness of the map.
    glUniform1f(mesh_shader_->uniform("u_shadow_offset"), shadow_texel_world_ * 1.5f);
    // The same test as in draw_camera; the two have to agree on which cameras borrow the map.
    const bool keeps = camera.clear_flags == ClearFlags::Depth || camera.clear_flags == ClearFlags::Nothing;
    glUniform4f(mesh_shader_->uniform("u_shadow_point"), eye.x, eye.y, eye.z, keeps ? 1.0f : 0.0f);
    const float reach = shadow_reach_;
    // The first value is the width of one texel in texture space, with the max guarding the
    // division when there is no map. The others are 80 percent of the reach and the whole of it:
    // 48 and 60 for a reach of 60.
    glUniform3f(mesh_shader_->uniform("u_shadow_params"), 1.0f / static_cast<float>(std::max(settings_.shadow_size, 1)),
                reach * 0.8f, reach);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadow_texture_);
    glActiveTexture(GL_TEXTURE0);

    struct Point {
        Vec3 position;
        float range;
        Color color;
        float distance;
    };
    std::vector<Point> points;
    const Frustum frustum(view_proj);
    // Any light that is not directional is treated as a point light. One without range, or whose
    // sphere misses the view, is dropped before it can take one of the few places.
    for (Light* light : scene.lights()) {
        if (light->type == LightType::Directional) continue;
        const Vec3 p = light->transform().position();
        if (light->range <= 0 || !frustum.intersects_sphere(p, light->range)) continue;
        const Vec3 c = linear(light->color, light->intensity);
        points.push_back({p, light->range, Color{c.x, c.y, c.z, 1}, glm::length(p - eye)});
    }
    // The nearest point lights win when there are more than the shader takes.
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.distance < b.distance; });
    const int count = std::min(static_cast<int>(points.size()), kMaxPointLights);
    // Packed flat for the upload: four floats per light for position and range, three for the
    // colour.
    float positions[kMaxPointLights * 4] = {};
    float colors[kMaxPointLights * 3] = {};
    for (int i = 0; i < count; ++i) {
        positions[i * 4] = points[i].position.x, positions[i * 4 + 1] = points[i].position.y;
        positions[i * 4 + 2] = points[i].position.z, positions[i * 4 + 3] = points[i].range;
        colors[i * 3] = points[i].color.r, colors[i * 3 + 1] = points[i].color.g,
                   colors[i * 3 + 2] = points[i].color.b;
    }
    const Vec3 sun_dir = glm::normalize(sun_.direction);
    // Without a sun its light is sent as black, so the shader needs no separate switch.
    const Vec3 sun = sun_.present ? linear(sun_.color, sun_.intensity) : Vec3{0, 0, 0};
    glUniform3f(mesh_shader_->uniform("u_light_dir"), sun_dir.x, sun_dir.y, sun_dir.z);
    glUniform3f(mesh_shader_->uniform("u_light_color"), sun.x, sun.y, sun.z);
    glUniform1i(mesh_shader_->uniform("u_point_count"), count);
    // With no lights in view the arrays keep their old contents, and the count of 0 sent above
    // says that none are in use.
    if (count > 0) {
        glUniform4fv(mesh_shader_->uniform("u_point_position[0]"), count, positions);
        glUniform3fv(mesh_shader_->uniform("u_point_color[0]"), count, colors);
    }
}

// Expects the mesh shader in use and texture unit 0 active. It sets every uniform, the culling and
// the blending each time, so nothing carries over from the material before.
void Renderer::bind_material(const Material& m) {
    glUniform4f(mesh_shader_->uniform("u_color"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1i(mesh_shader_->uniform("u_lit"), m.lit ? 1 : 0);
    glUniform1i(mesh_shader_->uniform("u_opaque"), m.blend == BlendMode::Opaque ? 1 : 0);
    glUniform2f(mesh_shader_->uniform("u_uv_scale"), m.uv_scale.x, m.uv_scale.y);
    glUniform1f(mesh_shader_->uniform("u_world_uv"), m.world_uv);
    glUniform1f(mesh_shader_->uniform("u_specular"), m.specular);
    // Asked for only when drawn with normal maps: at low a recipe's map is never made.
    const std::shared_ptr<const Texture>* normals =
        settings_.normal_maps && m.normal_map ? &m.normal_map->get() : nullptr;
    // An empty picture counts as no map. The strength is then sent as 0 and unit 1 keeps whatever
    // it held.
    const bool bumps = normals && !(*normals)->empty();
    glUniform1f(mesh_shader_->uniform("u_normal_strength"), bumps ? m.normal_strength : 0.0f);
    if (bumps) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, cache_->texture(*normals));
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, cache_->texture(m.texture));
    if (m.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    set_blend(m.blend);
}

// Called twice per camera, before and after the sky, and each call takes only the materials of its
// kind: static batches first, then the moving renderers.
void Renderer::draw_meshes(RenderScene& scene, Camera& camera, const glm::mat4& view_proj, bool transparent) {
    const Frustum frustum(view_proj);
    const LayerMask mask = camera.culling_mask;
    mesh_shader_->use();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces are tested against depth without writing it, so they hide behind walls
    // but do not cut holes in each other or in the effects that follow.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);

    // Static batches, the opaque ones near to far (the transparent ones as built): a software
    // rasteriser (and a phone's GPU) skips shading a pixel a nearer batch already covers.
    const Vec3 eye = camera.transform().position();
    chunk_order_.clear();
    for (size_t i = 0; i < static_chunks_.size(); ++i) {
        const StaticGpuChunk& chunk = static_chunks_[i];
        const Material& m = chunk.material ? *chunk.material : default_material();
        if ((m.blend != BlendMode::Opaque) != transparent) continue;
        if (m.shadow_stand_in && shadow_valid_) continue;
        if (!mask.contains(chunk.layer) || !frustum.intersects(chunk.bounds)) continue;
        // From the eye to the batch's nearest point: the centre would put a wall beside the
        // player behind the far side of the yard.
        chunk_order_.push_back({glm::length(glm::clamp(eye, chunk.bounds.min, chunk.bounds.max) - eye), i});
    }
    // Pairs compare by distance and then by index. An eye inside a batch's box has distance 0, so
    // that batch comes first.
    if (!transparent) std::stable_sort(chunk_order_.begin(), chunk_order_.end());
    for (const auto& [distance, i] : chunk_order_) {
        StaticGpuChunk& chunk = static_chunks_[i];
        bind_material(chunk.material ? *chunk.material : default_material());
        draw_static_chunk(chunk);
        ++stats_.static_chunks_drawn;
    }

    // Dynamic renderers: visible ones grouped by mesh and material, one instanced draw per group.
    struct Visible {
        const Mesh* mesh;
        const Material* material;
        float distance;
        size_t index;
    };
    std::vector<Visible> visible;
    const auto& renderers = scene.renderers();
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer* r = renderers[i];
        if (r->is_static || !r->mesh) continue;
        const Material* m = r->material ? r->material.get() : &default_material();
        // Each renderer is taken by exactly one of the two calls, according to its blend mode.
        if ((m->blend != BlendMode::Opaque) != transparent) continue;
        if (m->shadow_stand_in && shadow_valid_) continue;
        if (!mask.contains(r->game_object().layer()) || !frustum.intersects(world_bounds_[i])) {
            if (!transparent) ++stats_.renderers_culled;
            continue;
        }
        visible.push_back({r->mesh.get(), m, glm::length(world_bounds_[i].center() - eye), i});
    }
    if (visible.empty()) return;
    if (transparent) {
        // Far to near, each on its own, so blending composes in the right order.
        std::sort(visible.begin(), visible.end(),
                  [](const Visible& a, const Visible& b) { return a.distance > b.distance; });
    } else {
        // The order has no meaning on screen, since depth settles what is visible; it only puts
        // equal material and mesh pairs side by side for the grouping below.
        std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
            return std::tie(a.material, a.mesh) < std::tie(b.material, b.mesh);
        });
    }
    // Filled in the sorted order, so a group is one unbroken stretch of the buffer and can be
    // drawn from its first index.
    instances_.resize(visible.size());
    for (size_t k = 0; k < visible.size(); ++k) {
        fill_instance(instances_[k], world_matrices_[visible[k].index], renderers[visible[k].index]->color);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                 instances_.data(), GL_STREAM_DRAW);
    for (size_t start = 0; start < visible.size();) {
        size_t end = start + 1;
        // Transparent renderers stay in groups of one, which preserves the far-to-near order at
        // the price of a draw call each.
        if (!transparent) {
            while (end < visible.size() && visible[end].mesh == visible[start].mesh &&
                   visible[end].material == visible[start].material) {
                ++end;
            }
        }
        const MeshRenderer* first = renderers[visible[start].index];
        const GpuMesh& gpu = cache_->mesh(first->mesh.ptr);
        bind_material(*visible[start].material);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
        // Both bindings above must be in place, because this records the buffer into the mesh's
        // vertex array.
        bind_instances(start);
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.index_count, GL_UNSIGNED_INT, nullptr, count);
        ++stats_.draw_calls;
        stats_.renderers_drawn += count;
        stats_.triangles += static_cast<int>(gpu.index_count / 3) * count;
        start = end;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Renderer::draw_effects(RenderScene& scene, Camera& camera, const glm::mat4& view_proj) {
    // Rebuilt for every camera into a member that is used again, so the vertices must be uploaded
    // before the next camera's turn.
    build_effects(scene, camera, effects_);
    stats_.particles += effects_.particles;
    if (effects_.draws.empty()) return;

    glBindVertexArray(effect_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, effect_vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effects_.vertices.size() * sizeof(EffectVertex)),
                 effects_.vertices.data(), GL_STREAM_DRAW);
    effect_shader_->use();
    glUniformMatrix4fv(effect_shader_->uniform("u_view_proj"), 1, GL_FALSE, &view_proj[0][0]);
    glUniform1i(effect_shader_->uniform("u_texture"), 0);
    glEnable(GL_DEPTH_TEST);
    // Effects are hidden by what is in front of them but leave no depth, so overlapping ones all
    // show.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const EffectDraw& d : effects_.draws) {
        // An opaque effect is drawn with alpha blending; the other modes are used as given.
        set_blend(d.blend == BlendMode::Opaque ? BlendMode::Alpha : d.blend);
        glBindTexture(GL_TEXTURE_2D, cache_->texture(d.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
        ++stats_.draw_calls;
        stats_.triangles += static_cast<int>(d.count / 3);
    }
    // Writes go back on because a later depth clear would otherwise have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// All passes write into one batch, lowest order first and equal orders as registered, and the
// batch is uploaded once. It then draws as a list of commands, each with its texture.
void Renderer::draw_overlays(RenderScene& scene, int width, int height) {
    std::vector<OverlayPass*> passes = scene.overlays();
    if (passes.empty()) return;
    std::stable_sort(passes.begin(), passes.end(),
                     [](OverlayPass* a, OverlayPass* b) { return a->overlay_order() < b->overlay_order(); });
    overlay_batch_.clear();
    for (OverlayPass* pass : passes) pass->draw_overlay(overlay_batch_, width, height);
    if (overlay_batch_.indices().empty()) return;

    glBindVertexArray(overlay_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlay_vertices_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay_batch_.vertices().size() * sizeof(BatchVertex)),
                 overlay_batch_.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlay_indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(overlay_batch_.indices().size() * sizeof(uint32_t)),
                 overlay_batch_.indices().data(), GL_STREAM_DRAW);
    overlay_shader_->use();
    glUniform2f(overlay_shader_->uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(overlay_shader_->uniform("u_texture"), 0);
    // Without depth the order of the commands alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    set_blend(BlendMode::Alpha);
    for (const BatchCommand& c : overlay_batch_.commands()) {
        if (c.index_count == 0) continue;
        glBindTexture(GL_TEXTURE_2D, cache_->texture(c.texture));
        // The last argument is an offset in bytes: a first index of 6 means 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(c.first_index) * sizeof(uint32_t)));
        ++stats_.draw_calls;
    }
    // Counted apart from the world's triangles, which do not include these.
    stats_.overlay_triangles = static_cast<int>(overlay_batch_.triangle_count());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

Texture Renderer::capture(World& world, int width, int height) {
    GLint previous = 0;
    // Noted before the off-screen target is bound, so the caller's framebuffer can be put back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    RenderTarget target(width, height);
    target.bind();
    render(world, width, height);
    // Read while the target is still bound: render() returns to the framebuffer it started with,
    // even after a shadow pass.
    Texture shot = read_pixels(width, height);
    // Done before the target is destroyed at the end of the function, so the binding does not
    // refer to a deleted framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return shot;
}

// The same pruning that render() does every 120 frames, for a caller who does not want to wait.
size_t Renderer::release_unused() { return cache_->prune(); }

// Reads from whichever framebuffer is bound, starting at its lower left corner, as four bytes per
// pixel.
Texture Renderer::read_pixels(int width, int height) {
    Texture image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Widened before multiplying, so the product is not worked out in int, where a huge picture
    // could overflow.
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL reads bottom row first; pictures are top row first.
    const size_t row = static_cast<size_t>(width) * 4;
    // Turns the rows over: in a picture 3 high, output row 0 comes from row 2 and output row 2
    // from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + (static_cast<size_t>(height - 1 - y)) * row, row,
                    image.pixels.data() + y * row);
    }
    return image;
}

}  // namespace engine
