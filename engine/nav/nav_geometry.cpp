/*
 * Gathers triangles for a navigation build and reduces them to a cache key. The adding methods put
 * their points at the end of one shared vertex list, shift their indices by the number of vertices
 * already there, and add one area per triangle, so the three lists stay in step. nav_input_hash
 * then reads those lists and the settings in a fixed order.
 */
#include "engine/nav/nav_geometry.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// The w of 1 makes the translation in `m` count. The resulting w is dropped, so `m` must have no
// projection part.
Vec3 place(const glm::mat4& m, const Vec3& p) {
    return Vec3(m * glm::vec4(p, 1.0f));
}

// FNV-1a: stable across runs and machines of one byte order, which is all a local cache needs.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes, so it suits types without padding; 0.0f and -0.0f hash differently.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

void NavGeometry::add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, uint8_t area) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

// The corners are built in local space and then placed, so rotation and scale in `placement` act
// on the finished box. Center (0, 1, 0) and size (2, 2, 2) give corner 0 at (-1, 0, -1) and corner
// 6 at (1, 2, 1) before placement.
void NavGeometry::add_box(const glm::mat4& placement, const Vec3& center, const Vec3& size, uint8_t area) {
    const Vec3 h = size * 0.5f;
    const Vec3 corners[8] = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
        {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
    };
    // Counter-clockwise seen from outside, so Recast sees the top facing up.
    static constexpr uint32_t kFaces[36] = {
        4, 6, 5, 4, 7, 6,  // top
        0, 1, 2, 0, 2, 3,  // bottom
        0, 4, 5, 0, 5, 1,  // -z
        3, 2, 6, 3, 6, 7,  // +z
        0, 3, 7, 0, 7, 4,  // -x
        1, 5, 6, 1, 6, 2,  // +x
    };
    auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3& c : corners) vertices.push_back(place(placement, center + c));
    for (uint32_t i : kFaces) indices.push_back(base + i);
    // 36 indices make 12 triangles, two per face.
    areas.insert(areas.end(), 12, area);
}

void NavGeometry::add_mesh(const glm::mat4& placement, const std::vector<Vec3>& local_vertices,
                           const std::vector<uint32_t>& local_indices, uint8_t area) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3& v : local_vertices) vertices.push_back(place(placement, v));
    // With 8 vertices already present, local index 3 becomes 11.
    for (uint32_t i : local_indices) indices.push_back(base + i);
    areas.insert(areas.end(), local_indices.size() / 3, area);
}

// `other` must be another object: its vectors are read while these grow.
void NavGeometry::append(const NavGeometry& other) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
    areas.insert(areas.end(), other.areas.begin(), other.areas.end());
}

void NavGeometry::bounds(Vec3& min, Vec3& max) const {
    if (vertices.empty()) {
        min = max = Vec3(0);
        return;
    }
    min = max = vertices.front();
    for (const Vec3& v : vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
}

uint64_t nav_input_hash(const NavGeometry& geometry, const NavBuildSettings& s) {
    Fnv f;
    // Bump when the build or the tile format changes, so old cache files are never read.
    f.value(uint32_t{4});
    // Each list is preceded by its length, so the hash also depends on where one list ends and the
    // next begins.
    f.value(geometry.vertices.size());
    f.bytes(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
    f.value(geometry.indices.size());
    f.bytes(geometry.indices.data(), geometry.indices.size() * sizeof(uint32_t));
    f.value(geometry.areas.size());
    f.bytes(geometry.areas.data(), geometry.areas.size());
    for (float v : {s.cell_size, s.cell_height, s.agent_height, s.agent_radius, s.agent_max_climb,
                    s.agent_max_slope, s.region_min_size, s.region_merge_size, s.edge_max_length,
                    s.edge_max_error, s.detail_sample_distance, s.detail_sample_max_error}) {
        f.value(v);
    }
    f.value(s.tile_size);
    f.value(static_cast<int32_t>(s.partition));
    return f.h;
}

}  // namespace engine
