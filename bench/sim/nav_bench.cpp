// Navigation in the shared benchmark level: a 200 m square of ground with 500
// static boxes. Building its mesh, loading it from the cache, and paths through
// our query against the same requests through raw Detour.
#include <benchmark/benchmark.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <unistd.h>

#include <filesystem>
#include <random>

#include <glm/mat4x4.hpp>

#include "engine/core/world.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_world.h"

namespace {

using engine::NavGeometry;
using engine::NavMesh;
using engine::Vec3;

// The generator's seed is fixed, so one build of the program gets the same boxes on every run and
// its timings can be compared.
NavGeometry level() {
    NavGeometry g;
    const float h = 100;
    // The two triangles share the diagonal from (-h, -h) to (h, h), and both are wound so that
    // their normals point up.
    g.add_triangle({-h, 0, -h}, {-h, 0, h}, {h, 0, h});
    g.add_triangle({-h, 0, -h}, {h, 0, h}, {h, 0, -h});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-95, 95), side(1, 4), height(0.5f, 3);
    for (int i = 0; i < 500; ++i) {
        const Vec3 size(side(rng), height(rng), side(rng));
        // The centre is at half the height, which rests the box on the ground: one 3 high is
        // centred at y = 1.5.
        g.add_box(glm::mat4(1), {place(rng), size.y / 2, place(rng)}, size);
    }
    return g;
}

// The mesh and the cache key must both come from these same settings, so they are made in one
// place.
engine::NavBuildSettings settings() {
    engine::NavBuildSettings s;
    s.cell_size = 0.3f;
    return s;
}

const NavGeometry& shared_level() {
    static const NavGeometry g = level();
    return g;
}

// Built on the first call and then kept for the rest of the run. Callers that time something else
// fetch it before their loop, or the build would be counted in.
NavMesh& shared_mesh() {
    static std::unique_ptr<NavMesh> mesh = NavMesh::build(shared_level(), settings());
    return *mesh;
}

// Start and end points on open ground, the same for both path benchmarks.
const std::vector<std::pair<Vec3, Vec3>>& requests() {
    static const std::vector<std::pair<Vec3, Vec3>> list = [] {
        std::vector<std::pair<Vec3, Vec3>> out;
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> place(-90, 90);
        NavMesh& mesh = shared_mesh();
        while (out.size() < 64) {
            auto a = mesh.sample_position({place(rng), 0, place(rng)}, 0.5f);
            auto b = mesh.sample_position({place(rng), 0, place(rng)}, 0.5f);
            // A pair is dropped whole if either end finds no mesh nearby or lies 0.5 or more above
            // the ground, as on top of a box. The loop draws again until 64 pairs are in.
            if (a && b && a->position.y < 0.5f && b->position.y < 0.5f)
                out.emplace_back(a->position, b->position);
        }
        return out;
    }();
    return list;
}

void BM_NavBuild(benchmark::State& state) {
    const NavGeometry& g = shared_level();
    int polygons = 0;
    for (auto _ : state) {
        // The mesh is destroyed at the end of each pass, so freeing it is part of the measured
        // time.
        auto mesh = NavMesh::build(g, settings(), static_cast<int>(state.range(0)));
        polygons = mesh->polygon_count();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
}
// 0: one thread per core (at most 8), as the game builds; 1: a single thread.
BENCHMARK(BM_NavBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A cached load as a level's start does it: the scene's sources collected (each object's path for
// the order, its box into the soup), the input hashed for the key, the file read and checked. The
// level is the same one, made of a ground and 500 box sources, with its own cache folder.
void BM_NavCacheLoad(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("shooter-nav-bench-" + std::to_string(::getpid()));
    engine::World world;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-95, 95), side(1, 4), height(0.5f, 3);
    auto& ground = world.create_object("ground");
    auto& floor = ground.add_component<engine::NavSource>();
    floor.size = Vec3(200, 0.2f, 200);
    floor.center = Vec3(0, -0.1f, 0);
    for (int i = 0; i < 500; ++i) {
        auto& o = world.create_object("box");
        auto& box = o.add_component<engine::NavSource>();
        box.size = Vec3(side(rng), height(rng), side(rng));
        o.transform().set_position({place(rng), box.size.y / 2, place(rng)});
    }
    engine::NavWorld& nav = world.extension<engine::NavWorld>();
    nav.set_settings(settings());
    nav.set_cache_directory(folder);
    nav.set_cache_threshold_ms(-1);
    nav.rebuild();  // built and saved
    for (auto _ : state) {
        nav.mark_dirty();
        if (!nav.rebuild().from_cache) state.SkipWithError("the cache file did not load");
    }
    state.counters["polygons"] = nav.last_build().polygons;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NavCacheLoad)->Unit(benchmark::kMillisecond);

void BM_NavPath(benchmark::State& state) {
    NavMesh& mesh = shared_mesh();
    const auto& list = requests();
    engine::NavPath path;
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        // Goes round the list in order: pass 64 takes request 0 again. The Detour benchmark walks
        // it the same way.
        const auto& [from, to] = list[i++ % list.size()];
        mesh.find_path(from, to, path);
        corners += path.corners.size();
        benchmark::DoNotOptimize(path.corners.data());
    }
    // The average number of corners per path. Set beside the same counter of the Detour benchmark,
    // it shows whether both are finding similar paths.
    state.counters["corners"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPath);

// The same requests straight through Detour: snap both ends, findPath, findStraightPath.
void BM_NavPathDetour(benchmark::State& state) {
    NavMesh& mesh = shared_mesh();
    const auto& list = requests();
    // Query, filter and extents all come from the mesh the engine benchmark uses, so the
    // difference in time is down to what surrounds the Detour calls.
    dtNavMeshQuery* query = mesh.detour_query();
    const dtQueryFilter& filter = mesh.filter(engine::kAllNavAreas);
    // Detour reads three floats from this address, which relies on x, y and z lying next to each
    // other in Vec3.
    const float* extents = &mesh.snap_extents.x;
    // The sizes here and below must match the limits of 2048 polygons and 1024 corners passed to
    // the calls, since Detour writes up to those limits. A corner takes three floats.
    std::vector<dtPolyRef> polys(2048);
    std::vector<float> straight(1024 * 3);
    size_t i = 0, corners = 0;
    for (auto _ : state) {
        const auto& [from, to] = list[i++ % list.size()];
        dtPolyRef start = 0, end = 0;
        float start_pos[3], end_pos[3];
        query->findNearestPoly(&from.x, extents, &filter, &start, start_pos);
        query->findNearestPoly(&to.x, extents, &filter, &end, end_pos);
        int npolys = 0, ncorners = 0;
        query->findPath(start, end, start_pos, end_pos, &filter, polys.data(), &npolys, 2048);
        // The two null arguments leave out the flags and polygon of each corner, which are not
        // needed here.
        query->findStraightPath(start_pos, end_pos, polys.data(), npolys, straight.data(), nullptr, nullptr,
                                &ncorners, 1024);
        corners += static_cast<size_t>(ncorners);
        benchmark::DoNotOptimize(straight.data());
    }
    state.counters["corners"] =
        benchmark::Counter(static_cast<double>(corners), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPathDetour);

}  // namespace
