/*
 * Uploads meshes and textures to GL objects and keeps the copies for reuse. A lookup goes by the
 * asset's address, checks through a weak handle that the entry still belongs to the asset asked
 * for, and uploads anew when it does not. The cache does not keep assets alive, so the entry of a
 * dead one stays until prune() or until its address is asked for again. Uploads, lookups and
 * destructors all need the GL context current.
 */
#include "engine/render/gpu_resources.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace engine {

GpuMesh::GpuMesh(const Mesh& mesh) : index_count(static_cast<GLsizei>(mesh.indices.size())) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vertices);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indices);
    // This binding is stored in the vertex array, so it must be made while `vao` is bound and left
    // alone until the unbind below. GL_ARRAY_BUFFER is not stored there; each
    // glVertexAttribPointer call records the buffer bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    // Instance slots step once per instance; their buffer is bound at draw time.
    for (GLuint a = kModel0; a <= kTint; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vertices) glDeleteBuffers(1, &vertices);
    if (indices) glDeleteBuffers(1, &indices);
}

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao(o.vao), vertices(o.vertices), indices(o.indices), index_count(o.index_count) {
    // Zeroed names make the source's destructor delete nothing; otherwise the temporary that
    // mesh() moves into its map would take the stored buffers with it.
    o.vao = o.vertices = o.indices = 0;
}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    if (this != &o) {
        this->~GpuMesh();
        vao = o.vao, vertices = o.vertices, indices = o.indices, index_count = o.index_count;
        o.vao = o.vertices = o.indices = 0;
    }
    return *this;
}

namespace {

// GL_EXT_texture_filter_anisotropic: the GLES 3.0 headers do not name it.
constexpr GLenum kMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxAnisotropySupported = 0x84FF;

float supported_anisotropy() {
    // Asked once, at the first smooth texture that wants more than 1, and remembered. It stays at
    // 1 without the extension, and upload_texture then sets nothing.
    static const float most = [] {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        bool found = ext && std::string_view(ext).find("GL_EXT_texture_filter_anisotropic") != std::string_view::npos;
        for (GLint i = 0; i < count && !found; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            found = name && std::string_view(name) == "GL_EXT_texture_filter_anisotropic";
        }
        float value = 1;
        if (found) glGetFloatv(kMaxAnisotropySupported, &value);
        // A query the driver refuses would otherwise leave its error for the next gl::check to
        // throw under an unrelated name.
        while (glGetError() != GL_NO_ERROR) {
        }
        return value;
    }();
    return most;
}

}  // namespace

size_t texture_gpu_bytes(const Texture& t) {
    // Four bytes per RGBA8 texel: 256x256 is 262144 bytes, or 349525 with mipmaps when smooth.
    const size_t base = static_cast<size_t>(t.width) * t.height * 4;
    // A full chain of mipmaps adds a third.
    return t.smooth ? base + base / 3 : base;
}

GLuint upload_texture(const Texture& t, float anisotropy, bool blend_mips) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        // Mipmaps made here rather than by glGenerateMipmap: a software rasteriser compiles a
        // shader for that on first use, a fifth of a second before the first frame.
        Texture level;
        const Texture* above = &t;
        // Runs until both sides are 1, since GL treats a mipmapped texture whose chain stops early
        // as incomplete and samples it as black. A 1x1 image needs no further level.
        for (GLint i = 1; above->width > 1 || above->height > 1; ++i) {
            // The call has finished reading the old level before the assignment replaces it, so
            // `above` may point at `level` itself.
            level = half_size(*above);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.pixels.data());
            above = &level;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, blend_mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const float most = anisotropy > 1 ? supported_anisotropy() : 1;
        // Capped to the driver's limit: 16 asked with 8 supported sets 8.
        if (most > 1) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, std::min(anisotropy, most));
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return id;
}

GpuCache::GpuCache(float anisotropy, bool blend_mips) : anisotropy_(anisotropy), blend_mips_(blend_mips) {
    white_ = upload_texture(Texture(1, 1, {1, 1, 1, 1}));
}

GpuCache::~GpuCache() {
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

const GpuMesh& GpuCache::mesh(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    // The same address may now hold a new asset: the weak handle tells.
    if (it != meshes_.end() && it->second.source.lock() == mesh) return it->second.gpu;
    // emplace leaves an existing key as it is, so the stale entry must go first or the old mesh
    // would be returned.
    if (it != meshes_.end()) meshes_.erase(it);
    auto [placed, ok] = meshes_.emplace(mesh.get(), MeshEntry{mesh, GpuMesh(*mesh)});
    return placed->second.gpu;
}

GLuint GpuCache::texture(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->empty()) return white_;
    auto it = textures_.find(texture.get());
    // Only identity is compared: a texture whose pixels change after its upload keeps the old GPU
    // copy.
    if (it != textures_.end() && it->second.source.lock() == texture) return it->second.id;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.id);
        texture_bytes_ -= it->second.bytes;
        textures_.erase(it);
    }
    GLuint id = upload_texture(*texture, anisotropy_, blend_mips_);
    const size_t bytes = texture_gpu_bytes(*texture);
    texture_bytes_ += bytes;
    textures_.emplace(texture.get(), TextureEntry{texture, id, bytes});
    return id;
}

size_t GpuCache::prune() {
    // Erasing a mesh entry runs its destructor; textures need the loop below to delete the name
    // and lower the byte total. The result counts entries, not bytes: two meshes and three
    // textures give 5.
    size_t freed = std::erase_if(meshes_, [](const auto& e) { return e.second.source.expired(); });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            texture_bytes_ -= it->second.bytes;
            it = textures_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace engine
