/*
 * Turns the registered sources and the code geometry into one mesh, and answers point and path
 * queries on it. Changes to the sources, settings or code geometry only set a dirty flag, so many
 * changes cost one rebuild. That rebuild runs when the scene has loaded or at the next call that
 * needs the mesh, whichever comes first. It hashes the collected input, tries the cache under that
 * key, and otherwise builds.
 */
#include "engine/nav/nav_world.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_source.h"

namespace engine {

namespace {

std::string format_ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

}  // namespace

NavWorld::NavWorld(World& world) : world_(&world) {
    // The hook captures this object, so the destructor must remove it from the world, which
    // therefore has to outlive it.
    hook_ = world.add_hook(Phase::SceneLoaded, [this] {
        if (dirty_) rebuild();
    });
}

NavWorld::~NavWorld() { world_->remove_hook(hook_); }

void NavWorld::set_settings(const NavBuildSettings& settings) {
    settings_ = settings;
    dirty_ = true;
}

void NavWorld::set_geometry(NavGeometry geometry) {
    code_geometry_ = std::move(geometry);
    dirty_ = true;
}

void NavWorld::add_source(NavSource& source) {
    // Adding a source twice keeps one entry, so its triangles are not collected twice.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
    dirty_ = true;
}

void NavWorld::remove_source(NavSource& source) {
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it == sources_.end()) return;
    sources_.erase(it);
    dirty_ = true;
}

NavGeometry NavWorld::collect_geometry() const {
    std::vector<std::pair<std::string, const NavSource*>> ordered;
    ordered.reserve(sources_.size());
    for (const NavSource* s : sources_) ordered.emplace_back(s->game_object().path(), s);
    // Sources enabled in the order B, A are still appended as A, B. Those with equal paths keep
    // their registration order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    NavGeometry geometry = code_geometry_;
    for (const auto& [path, source] : ordered) source->append_to(geometry);
    return geometry;
}

const NavBuildReport& NavWorld::rebuild() {
    // Cleared before the work starts, so a failed or empty build is not repeated by every mesh()
    // call; the next change sets it again.
    dirty_ = false;
    report_ = NavBuildReport{};
    const NavGeometry geometry = collect_geometry();
    if (geometry.empty()) {
        // The generation moves only if there was a mesh to lose; going from none to none makes
        // nothing stale.
        if (mesh_) ++generation_;
        mesh_.reset();
        return report_;
    }
    report_.key = nav_input_hash(geometry, settings_);
    std::unique_ptr<NavCache> cache;
    if (!cache_directory_.empty()) {
        cache = std::make_unique<NavCache>(cache_directory_);
        report_.cache_file = cache->file_for(report_.key);
        const auto started = std::chrono::steady_clock::now();
        // A load that yields nothing leaves from_cache false, and control falls through to the
        // build below.
        if (auto loaded = cache->load(report_.key)) {
            mesh_ = std::move(loaded);
            report_.from_cache = true;
            report_.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
    }
    if (!report_.from_cache) {
        NavBuildStats stats;
        try {
            mesh_ = NavMesh::build(geometry, settings_, build_threads_, &stats);
        } catch (const NavBuildError& e) {
            log::error(std::string("navigation: the mesh could not be built: ") + e.what());
            // The old mesh no longer matches the input, so it is dropped rather than kept.
            if (mesh_) ++generation_;
            mesh_.reset();
            return report_;
        }
        report_.milliseconds = stats.milliseconds;
        // Strictly longer: at the default threshold, a build of exactly 100 ms is not saved.
        if (cache && stats.milliseconds > cache_threshold_ms_)
            report_.saved = cache->save(report_.key, *mesh_);
    }
    ++generation_;
    report_.has_mesh = true;
    report_.tiles = mesh_->tile_count();
    report_.polygons = mesh_->polygon_count();
    log::info("navigation: " + std::to_string(report_.polygons) + " polygons in " +
              std::to_string(report_.tiles) + " tiles, " +
              (report_.from_cache ? "loaded from the cache in " : "built in ") +
              format_ms(report_.milliseconds) + (report_.saved ? ", saved to the cache" : ""));
    return report_;
}

NavMesh* NavWorld::mesh() {
    if (dirty_) rebuild();
    return mesh_.get();
}

std::optional<NavPoint> NavWorld::sample_position(const Vec3& point, float max_distance, uint32_t area_mask) {
    NavMesh* m = mesh();
    return m ? m->sample_position(point, max_distance, area_mask) : std::nullopt;
}

bool NavWorld::find_path(const Vec3& from, const Vec3& to, NavPath& path, uint32_t area_mask) {
    NavMesh* m = mesh();
    if (!m) {
        // Emptied here because the caller may reuse a path that still holds old corners.
        path.corners.clear();
        path.status = NavPathStatus::None;
        return false;
    }
    return m->find_path(from, to, path, area_mask);
}

}  // namespace engine
