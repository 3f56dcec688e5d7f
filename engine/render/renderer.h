#pragma once
// Draws a world into the current GL framebuffer: each camera in order of
// depth (the sun's shadow map fitted to its view, its clear, the sky, static
// batches, instanced renderers, see-through surfaces, particles, lines), then
// the screen-space overlays (the user interface). Needs an OpenGL ES 3.0
// context current on this thread for its whole life.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/effect_geometry.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_batch.h"
#include "engine/render/static_batch.h"
#include "engine/render/texture.h"

namespace engine {

class World;
class Camera;
class RenderScene;

// What a weak phone can afford (Low: no shadow map, no normal maps, one cloud
// layer) up to the full look (High).
enum class RenderQuality { Low, Medium, High };

struct QualitySettings {
    int shadow_size = 0;          // texels along a side of the sun's shadow map; 0: no shadows
    int shadow_taps = 0;          // filtered lookups per pixel: 1, 4 or 9
    float shadow_distance = 0;    // metres of the view the map covers
    bool normal_maps = false;
    float anisotropy = 1;         // the most the textures are filtered along a slant, where the GPU can
    int cloud_taps = 1;
    bool blend_mips = true;       // trilinear; off, bilinear from the nearest mipmap (half the texture reads)
    bool specular = true;         // the sun's glint on metal and glass
};
QualitySettings quality_settings(RenderQuality quality);
// "low", "medium", "high"; nullopt for anything else.
std::optional<RenderQuality> parse_quality(std::string_view name);

struct FrameStats {
    int draw_calls = 0;         // the shadow pass's included
    int shadow_draw_calls = 0;
    int triangles = 0;
    int cameras = 0;
    int renderers_drawn = 0;   // dynamic renderers that passed culling, summed over cameras
    int renderers_culled = 0;  // outside a camera's view or layers
    int static_chunks_drawn = 0;
    int particles = 0;
    int overlay_triangles = 0;
};

class Renderer {
  public:
    // Compiles the overlays' shader; throws RenderError when the context cannot run it. The
    // world's shaders (and the sky's cloud noise) are made when a camera first draws, or in the
    // second frame when it has none, and throw then: a first frame of only panels (the menu's,
    // before its scenery) waits for none of them.
    explicit Renderer(RenderQuality quality = RenderQuality::High);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One frame of `world` at `width` x `height` pixels. Also sets the world's Screen size.
    const FrameStats& render(World& world, int width, int height);
    const FrameStats& stats() const { return stats_; }
    // Frees the GPU copies of meshes and textures nobody holds any more (low memory); they
    // are uploaded again if their assets come back. Returns how many were freed.
    size_t release_unused();
    RenderQuality quality() const { return quality_; }
    // What this renderer does at its quality on this GPU (a software rasteriser filters no slants).
    const QualitySettings& settings() const { return settings_; }
    // Bytes the textures drawn so far hold on the GPU, mipmaps included.
    size_t texture_bytes() const;

    // The bound framebuffer as RGBA, top row first. For a window, read before swapping.
    static Texture read_pixels(int width, int height);
    // One frame drawn off screen at `width` x `height` and read back (a screenshot
    // at a size other than the window's); the framebuffer bound before is bound again.
    Texture capture(World& world, int width, int height);

  private:
    void prepare_world();
    void draw_camera(RenderScene& scene, Camera& camera, int width, int height);
    void draw_shadow_map(RenderScene& scene, Camera& camera, float aspect);
    void draw_sky(RenderScene& scene, const glm::mat4& view_proj);
    void draw_meshes(RenderScene& scene, Camera& camera, const glm::mat4& view_proj, bool transparent);
    void draw_effects(RenderScene& scene, Camera& camera, const glm::mat4& view_proj);
    void draw_overlays(RenderScene& scene, int width, int height);
    void set_mesh_uniforms(RenderScene& scene, Camera& camera, const glm::mat4& view_proj);
    void bind_material(const Material& material);
    void refresh_static(RenderScene& scene);

    RenderQuality quality_;
    QualitySettings settings_;
    std::unique_ptr<ShaderProgram> mesh_shader_;
    std::unique_ptr<ShaderProgram> shadow_shader_;
    std::unique_ptr<ShaderProgram> sky_shader_;
    std::unique_ptr<ShaderProgram> effect_shader_;
    std::unique_ptr<ShaderProgram> overlay_shader_;
    std::unique_ptr<GpuCache> cache_;
    GLuint empty_vao_ = 0;
    GLuint cloud_noise_ = 0;
    GLuint shadow_texture_ = 0, shadow_framebuffer_ = 0;
    GLint target_framebuffer_ = 0;  // where the frame goes, bound again after the shadow pass
    struct Sun {
        bool present = false;
        Vec3 direction{0, -1, 0};  // the way the light travels
        Color color{0, 0, 0, 1};   // as authored
        float intensity = 0;
    };
    Color sun_glow() const;
    float cloud_time_ = 0;
    Sun sun_;
    // The shadow map of this frame: valid once drawn for a camera, reused by overlay cameras.
    bool shadow_valid_ = false;
    glm::mat4 shadow_matrix_{1.0f};
    float shadow_texel_world_ = 0;
    float shadow_reach_ = 0;  // metres of the view the map drawn last covers
    GLuint instance_buffer_ = 0;
    GLuint effect_vao_ = 0, effect_vertices_ = 0;
    GLuint overlay_vao_ = 0, overlay_vertices_ = 0, overlay_indices_ = 0;

    struct StaticGpuChunk {
        std::shared_ptr<const Material> material;
        int layer = 0;
        Bounds bounds;
        GpuMesh gpu;
        int triangles = 0;
    };
    void draw_static_chunk(const StaticGpuChunk& chunk);
    uint64_t static_scene_ = 0;
    uint64_t static_version_ = ~0ull;
    std::vector<StaticGpuChunk> static_chunks_;
    std::vector<std::pair<float, size_t>> chunk_order_;  // this pass's visible chunks: distance, index

    // Per-frame scratch, kept to avoid reallocating.
    std::vector<glm::mat4> world_matrices_;
    std::vector<Bounds> world_bounds_;
    std::vector<InstanceData> instances_;
    EffectGeometry effects_;
    SpriteBatch overlay_batch_;
    FrameStats stats_;
    uint64_t frames_ = 0;
};

}  // namespace engine
