#pragma once
// GPU copies of meshes and textures, made the first time they are drawn and
// dropped once their asset is gone. Needs the renderer's GL context current.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// Attribute slots the mesh shader expects.
enum MeshAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kModel0 = 4,   // 4..7: model matrix columns, per instance
    kNormal0 = 8,  // 8..10: normal matrix columns, per instance
    kTint = 11,    // per instance
};

// The per-instance block, as the mesh shader reads it.
struct InstanceData {
    float model[16];
    float normal[9];
    float tint[4];
};

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei index_count = 0;

    GpuMesh() = default;
    explicit GpuMesh(const Mesh& mesh);
    ~GpuMesh();
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
};

class GpuCache {
  public:
    // `anisotropy` above 1 filters textures seen at a slant along the slant, where the GPU can.
    // `blend_mips` off reads only the nearest mipmap (bilinear): half the texture reads of trilinear.
    explicit GpuCache(float anisotropy = 1, bool blend_mips = true);
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh);
    // nullptr: the plain white texture.
    GLuint texture(const std::shared_ptr<const Texture>& texture);
    GLuint white() const { return white_; }
    // Frees what belongs to assets nobody holds any more; returns how many meshes and textures.
    size_t prune();
    size_t mesh_count() const { return meshes_.size(); }
    size_t texture_count() const { return textures_.size(); }
    // What the uploaded textures hold on the GPU, mipmaps included.
    size_t texture_bytes() const { return texture_bytes_; }

  private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
        size_t bytes = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
    float anisotropy_ = 1;
    bool blend_mips_ = true;
    size_t texture_bytes_ = 0;
};

// Uploads RGBA with mipmaps when the texture is smooth; `anisotropy` 1 is plain trilinear,
// or bilinear from the nearest mipmap without `blend_mips`.
GLuint upload_texture(const Texture& texture, float anisotropy = 1, bool blend_mips = true);
// The bytes `texture` takes once uploaded.
size_t texture_gpu_bytes(const Texture& texture);

}  // namespace engine
