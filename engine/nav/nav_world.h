#pragma once
// The navigation state of one world (a world extension): the mesh of the
// current level, built from every enabled NavSource plus geometry given in
// code, rebuilt when those change, and cached on disk when a build is slow.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace engine {

class World;
class NavSource;

struct NavBuildReport {
    bool has_mesh = false;
    bool from_cache = false;
    bool saved = false;       // written to the cache by this build
    double milliseconds = 0;  // building, or loading from the cache
    int tiles = 0;
    int polygons = 0;
    uint64_t key = 0;  // hash of the geometry and settings
    std::filesystem::path cache_file;
};

class NavWorld {
  public:
    explicit NavWorld(World& world);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    void set_settings(const NavBuildSettings& settings);
    const NavBuildSettings& settings() const { return settings_; }
    // Where slow builds are saved; empty (the default) turns the cache off.
    void set_cache_directory(std::filesystem::path directory) { cache_directory_ = std::move(directory); }
    const std::filesystem::path& cache_directory() const { return cache_directory_; }
    // A build that takes longer than this is saved (default 100 ms).
    void set_cache_threshold_ms(double ms) { cache_threshold_ms_ = ms; }
    void set_build_threads(int threads) { build_threads_ = threads; }

    // Static geometry given in code, built together with the scene's NavSources.
    void set_geometry(NavGeometry geometry);
    // The scene's enabled NavSources (sorted by object path, so the cache key is stable) and the code
    // geometry.
    NavGeometry collect_geometry() const;

    // Builds now (or loads the cached build of the same input). A scene that changed the
    // sources is rebuilt as it finishes loading (the world's SceneLoaded phase), never in
    // its first frames. A failure is logged and leaves no mesh.
    const NavBuildReport& rebuild();
    const NavBuildReport& last_build() const { return report_; }

    // The current mesh, rebuilt first when the sources changed; nullptr when there is none.
    NavMesh* mesh();
    // Bumped each time the mesh is replaced, so agents know their polygons are stale.
    uint64_t generation() const { return generation_; }

    std::optional<NavPoint> sample_position(const Vec3& point, float max_distance,
                                            uint32_t area_mask = kAllNavAreas);
    bool find_path(const Vec3& from, const Vec3& to, NavPath& path, uint32_t area_mask = kAllNavAreas);

    // NavSource registration; any change marks the mesh for a rebuild.
    void add_source(NavSource& source);
    void remove_source(NavSource& source);
    void mark_dirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }

  private:
    World* world_;
    int hook_ = 0;
    NavBuildSettings settings_;
    std::filesystem::path cache_directory_;
    double cache_threshold_ms_ = 100;
    int build_threads_ = 0;
    NavGeometry code_geometry_;
    std::vector<NavSource*> sources_;
    std::unique_ptr<NavMesh> mesh_;
    NavBuildReport report_;
    uint64_t generation_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
