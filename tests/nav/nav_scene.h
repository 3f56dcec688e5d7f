#pragma once
// Small levels for the navigation tests: a square of ground, optionally with a
// wall across the middle that leaves a gap at one end.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/nav/nav_geometry.h"

namespace test {

inline void add_ground(engine::NavGeometry& g, float half, uint8_t area = 0, float x0 = 0, float z0 = 0) {
    g.add_triangle({x0 - half, 0, z0 - half}, {x0 - half, 0, z0 + half}, {x0 + half, 0, z0 + half}, area);
    g.add_triangle({x0 - half, 0, z0 - half}, {x0 + half, 0, z0 + half}, {x0 + half, 0, z0 - half}, area);
}

// A wall along x at z = 0, from x = -10 to x = 6, 3 m high and 1 m thick: from
// (0, 0, -5) to (0, 0, 5) the way round is through the gap at x > 6.
struct Wall {
    engine::Vec3 center{-2, 1.5f, 0};
    engine::Vec3 size{16, 3, 1};
    bool contains(const engine::Vec3& p, float margin = 0) const {
        return std::abs(p.x - center.x) < size.x / 2 + margin &&
               std::abs(p.z - center.z) < size.z / 2 + margin;
    }
};

// Distance on the ground plane: where an agent stands, whatever its height on the mesh.
inline float flat_distance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec3(a.x - b.x, 0, a.z - b.z));
}

inline engine::NavGeometry walled_ground(const Wall& wall = {}) {
    engine::NavGeometry g;
    add_ground(g, 10);
    g.add_box(glm::mat4(1), wall.center, wall.size, engine::kNavNotWalkable);
    return g;
}

// Small cells and tiles so a test level still has several tiles.
inline engine::NavBuildSettings test_settings() {
    engine::NavBuildSettings s;
    s.cell_size = 0.2f;
    s.tile_size = 32;
    s.agent_radius = 0.3f;
    return s;
}

}  // namespace test
