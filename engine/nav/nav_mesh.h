#pragma once
// A built navigation mesh (Detour tiles) and the queries on it: nearest
// navigable point and path. Built from NavGeometry by Recast, or read back
// from the bytes a build wrote. Main thread only: the query object is shared.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct NavPoint {
    Vec3 position;
    float distance = 0;  // from the point asked about
    int area = 0;
};

enum class NavPathStatus { None, Complete, Partial };

// The corners of a path from its start to its end, both on the mesh. A partial
// path ends at the reachable point nearest to the destination.
struct NavPath {
    NavPathStatus status = NavPathStatus::None;
    std::vector<Vec3> corners;
    float length() const;
};

struct NavBuildStats {
    double milliseconds = 0;
    int tiles = 0;
    int polygons = 0;
};

class NavMesh {
  public:
    // Recast over the whole geometry, tile by tile on `threads` threads (0: one
    // per core, at most 8). Throws NavBuildError when Recast fails.
    static std::unique_ptr<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          int threads = 0, NavBuildStats* stats = nullptr);
    // The mesh written by `serialize`; throws NavBuildError when the bytes are not one.
    static std::unique_ptr<NavMesh> deserialize(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> serialize() const;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The navigable point nearest to `point` no farther than `max_distance`, on an
    // area in `area_mask`; nothing when there is none.
    std::optional<NavPoint> sample_position(const Vec3& point, float max_distance,
                                            uint32_t area_mask = kAllNavAreas) const;
    // A path over areas in `area_mask`. Start and end snap to the mesh within
    // `snap_extents`; returns false (status None) when either has no mesh near it.
    bool find_path(const Vec3& from, const Vec3& to, NavPath& path, uint32_t area_mask = kAllNavAreas) const;

    // Cost per metre of walking an area (default 1); paths prefer cheaper areas.
    void set_area_cost(int area, float cost);
    float area_cost(int area) const;

    // How far from a point a query looks for the mesh to stand on (half extents).
    Vec3 snap_extents{2.0f, 4.0f, 2.0f};

    int tile_count() const;
    int polygon_count() const;

    // For the agent and for benchmarks comparing against raw Detour.
    dtNavMesh* detour_mesh() const { return mesh_; }
    dtNavMeshQuery* detour_query() const { return query_; }
    // The filter of `area_mask`, with the mesh's area costs.
    const dtQueryFilter& filter(uint32_t area_mask) const;

  private:
    struct Tile {
        unsigned char* data = nullptr;  // dtAlloc'ed; the mesh frees it once added
        int size = 0;
    };
    NavMesh();
    // Takes every tile's data, added or not.
    void init(const float origin[3], float tile_width, int max_tiles, int max_polys,
              std::vector<Tile>& tiles);

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    mutable std::vector<uint32_t> path_polys_;  // scratch of find_path, dtPolyRef
    mutable std::vector<float> straight_;
};

}  // namespace engine
