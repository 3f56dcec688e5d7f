#pragma once
// Triangle meshes as shared assets: built from primitives, merged from
// several parts, or read from a content file. Faces are wound clockwise seen
// from outside (the world is left-handed), normals point out.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    uint32_t color = 0xFFFFFFFFu;  // RGBA bytes in memory order, multiplied into the material colour
};

uint32_t pack_color(const Color& c);
Color unpack_color(uint32_t rgba);

struct Mesh {
    static constexpr const char* kAssetKind = "mesh";

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Bounds bounds;

    size_t triangle_count() const { return indices.size() / 3; }
    void compute_bounds();
    // Appends `other` placed by `transform` (normals by its inverse transpose) and tinted by `tint`.
    // With `corners` (8 values at the corners of `other`'s bounds, as MeshRenderer::occlusion),
    // each vertex's alpha is multiplied by their blend at its place in those bounds.
    void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f), const Color& tint = {},
                const float* corners = nullptr);
};

// Adds faces with the winding of the renderer, whatever order the corners come in.
class MeshBuilder {
  public:
    uint32_t vertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
    // A triangle whose front faces along `outward`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward);
    // A flat quad of four corners in order around it, facing along `normal`.
    void quad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& normal,
              const Vec2& uv0 = {0, 0}, const Vec2& uv1 = {1, 0}, const Vec2& uv2 = {1, 1},
              const Vec2& uv3 = {0, 1});
    Mesh finish();

  private:
    Mesh mesh_;
};

}  // namespace engine
