#pragma once
// The input of a navigation-mesh build: a triangle soup in world space with an
// area per triangle, plus the settings of the build. Level content fills it
// from NavSource components; tools and tests fill it in code.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"

namespace engine {

// Detour keeps area flags in 16 bits, so there are 16 areas; a mask has one bit per area.
inline constexpr int kNavAreaCount = 16;
inline constexpr uint32_t kAllNavAreas = (1u << kNavAreaCount) - 1;
// A triangle that blocks but is never walked on (walls, the sides and tops of crates).
inline constexpr uint8_t kNavNotWalkable = 0xFF;

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<uint8_t> areas;     // one per triangle: 0..15, or kNavNotWalkable

    size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    void add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area = 0);
    // An axis-aligned box of `size` around `center`, placed by `placement`. Its top
    // is walkable (area `area`) when it is low and flat enough; its sides never are.
    void add_box(const glm::mat4& placement, const Vec3& center, const Vec3& size, uint8_t area = 0);
    // Triangles of another mesh, placed by `placement`; `local_indices` are into `local_vertices`.
    void add_mesh(const glm::mat4& placement, const std::vector<Vec3>& local_vertices,
                  const std::vector<uint32_t>& local_indices, uint8_t area = 0);
    void append(const NavGeometry& other);

    // Bounds of every vertex; both zero when empty.
    void bounds(Vec3& min, Vec3& max) const;
};

enum class NavPartition { Watershed, Monotone, Layers };

// Settings of one build. Lengths in metres, angles in degrees.
struct NavBuildSettings {
    float cell_size = 0.3f;
    float cell_height = 0.2f;
    float agent_height = 2.0f;
    float agent_radius = 0.4f;
    float agent_max_climb = 0.5f;
    float agent_max_slope = 45.0f;
    float region_min_size = 8;  // cells on a side; smaller islands are dropped
    float region_merge_size = 20;
    float edge_max_length = 12.0f;
    float edge_max_error = 1.3f;           // cells
    float detail_sample_distance = 6.0f;   // cells
    float detail_sample_max_error = 1.0f;  // cell heights
    int tile_size = 128;                   // cells on a side
    NavPartition partition = NavPartition::Watershed;
};

// A stable 64-bit hash of the geometry and the settings, the key of the build cache.
uint64_t nav_input_hash(const NavGeometry& geometry, const NavBuildSettings& settings);

}  // namespace engine
