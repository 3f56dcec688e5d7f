/*
 * Packs vertex colours, merges placed meshes and builds faces that wind the right way round. With
 * MeshBuilder, vertices come first and triangles join them by index, so an index must have come
 * from vertex before it is used; finish measures the bounds and moves the mesh out. Mesh::append
 * reads the other mesh's bounds, which must be up to date before the call.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Red goes in the lowest byte, which comes first in memory on a little-endian machine. Channels
// are clamped to 0 to 1, so 0.5 becomes 128 and 1.7 becomes 255.
uint32_t pack_color(const Color& c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

Color unpack_color(uint32_t v) {
    return {(v & 0xFF) / 255.0f, (v >> 8 & 0xFF) / 255.0f, (v >> 16 & 0xFF) / 255.0f,
            (v >> 24 & 0xFF) / 255.0f};
}

void Mesh::compute_bounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = {vertices[0].position, vertices[0].position};
    for (const MeshVertex& v : vertices) bounds.include(v.position);
}

namespace {

// The blend of eight corner values at `p` inside `box` (trilinear).
float corner_blend(const float* corners, const Bounds& box, const Vec3& p) {
    // The floor avoids dividing by zero in a flat box: on an axis without thickness t is 0 and the
    // lower corners decide.
    const Vec3 size = glm::max(box.max - box.min, Vec3(1e-6f));
    const Vec3 t = glm::clamp((p - box.min) / size, Vec3(0.0f), Vec3(1.0f));
    float value = 0;
    for (int i = 0; i < 8; ++i) {
        // Corner 5 (binary 101) weighs t.x * (1 - t.y) * t.z; at the box's centre each corner
        // weighs 1/8.
        const float w = (i & 1 ? t.x : 1 - t.x) * (i & 2 ? t.y : 1 - t.y) * (i & 4 ? t.z : 1 - t.z);
        value += w * corners[i];
    }
    return value;
}

}  // namespace

void Mesh::append(const Mesh& other, const glm::mat4& transform, const Color& tint, const float* corners) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool tinted = tint != Color{};
    // A mirroring transform turns the winding over; swap two corners to keep the fronts outside.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (MeshVertex v : other.vertices) {
        // Blended before the position is overwritten, because the box is in the other mesh's own
        // space.
        const float open = corners ? corner_blend(corners, other.bounds, v.position) : 1.0f;
        v.position = Vec3(transform * Vec4(v.position, 1.0f));
        v.normal = glm::normalize(normal_matrix * v.normal);
        if (tinted || corners) {
            Color c = unpack_color(v.color);
            const Color k = tinted ? tint : Color{1, 1, 1, 1};
            v.color = pack_color({c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a * open});
        }
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
    Bounds placed = other.bounds.transformed(transform);
    // base is the vertex count before this append, so the first part sets the bounds instead of
    // growing what an empty mesh held.
    if (base == 0) {
        bounds = placed;
    } else {
        bounds.include(placed);
    }
}

uint32_t MeshBuilder::vertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    mesh_.vertices.push_back({position, normal, uv, 0xFFFFFFFFu});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

// Swaps b and c when their order faces against outward. A triangle without area gives a dot
// product of 0 and keeps its order.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
    const Vec3& pa = mesh_.vertices[a].position;
    const Vec3& pb = mesh_.vertices[b].position;
    const Vec3& pc = mesh_.vertices[c].position;
    // Clockwise seen from outside in a left-handed world: the plain cross product points out.
    if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::quad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& normal,
                       const Vec2& uv0, const Vec2& uv1, const Vec2& uv2, const Vec2& uv3) {
    uint32_t a = vertex(p0, normal, uv0), b = vertex(p1, normal, uv1), c = vertex(p2, normal, uv2),
             d = vertex(p3, normal, uv3);
    triangle(a, b, c, normal);
    triangle(a, c, d, normal);
}

Mesh MeshBuilder::finish() {
    mesh_.compute_bounds();
    return std::move(mesh_);
}

}  // namespace engine
