// The Recast build: the geometry is cut into square tiles, each rasterised,
// filtered, partitioned into regions and turned into Detour polygons on its own
// worker thread, then the tiles join one Detour mesh.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/nav/nav_mesh.h"

namespace engine {

namespace {

// Keeps Recast's first error so the exception can say what went wrong.
class BuildContext : public rcContext {
  public:
    std::string first_error;

  protected:
    // A worker uses one context for all its tiles, so the text kept is the first error of that
    // worker, not of each tile.
    void doLog(const rcLogCategory category, const char* message, const int) override {
        if (category == RC_LOG_ERROR && first_error.empty()) first_error = message;
    }
};

// Recast objects come from its own allocator and must go back through the matching rcFree call.
// These deleters let unique_ptr do that, also when a failed step throws.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// One tile's input and result. Only the worker that claimed the job writes to it, so it needs no
// lock.
struct TileJob {
    int tx = 0, ty = 0;
    std::vector<int> triangles;  // indices of the geometry's triangles touching the tile and its border
    // Allocated by Detour and owned by whoever collects the jobs; null until the tile is built,
    // and still null if it came out empty or failed.
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Holds the settings converted to Recast's cell units and runs the pipeline for one tile at a
// time. All workers share one builder, so build is const and touches only its own locals and its
// job. The geometry and settings are kept by reference and must outlive it.
class TileBuilder {
  public:
    TileBuilder(const NavGeometry& geometry, const NavBuildSettings& s, const Vec3& bmin, const Vec3& bmax)
        : geometry_(geometry), s_(s), bmin_(bmin), bmax_(bmax) {
        cfg_.cs = s.cell_size;
        cfg_.ch = s.cell_height;
        cfg_.walkableSlopeAngle = s.agent_max_slope;
        // Rounding always goes against the agent: height and radius up, climb down. With cells 0.3
        // wide and 0.2 high, a radius of 0.5 becomes 2 cells and a climb of 0.9 becomes 4, so no
        // gap or step is accepted that the agent could not manage.
        cfg_.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
        cfg_.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
        cfg_.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
        cfg_.maxEdgeLen = static_cast<int>(s.edge_max_length / s.cell_size);
        cfg_.maxSimplificationError = s.edge_max_error;
        // The settings give the side of a square in cells while Recast wants its area, so a size
        // of 8 becomes 64 cells.
        cfg_.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
        cfg_.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
        cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg_.tileSize = s.tile_size;
        // Tiles are built with a margin of neighbouring ground, so erosion and region edges come
        // out right at the seams. With a tile size of 64 and a radius of 2 cells the border is 5
        // and the grid 74 cells a side.
        cfg_.borderSize = cfg_.walkableRadius + 3;
        cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
        cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
        // A distance of 0 switches off Recast's extra height samples; larger settings are in cells
        // and become world units here.
        cfg_.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : s.cell_size * s.detail_sample_distance;
        cfg_.detailSampleMaxError = s.cell_height * s.detail_sample_max_error;
    }

    float border_world() const { return static_cast<float>(cfg_.borderSize) * cfg_.cs; }
    float tile_world() const { return static_cast<float>(cfg_.tileSize) * cfg_.cs; }

    // Fills job.data with the tile's Detour data (nullptr when nothing is walkable there).
    void build(BuildContext& ctx, TileJob& job) const {
        // The bounds differ per tile, so each call works on its own copy and the shared cfg_ stays
        // unchanged across threads.
        rcConfig cfg = cfg_;
        const float tw = tile_world();
        // With 64 cells of 0.25 a tile is 16 units wide. For a border of 5 cells and an origin of
        // 0, tile 1 spans 14.75 to 33.25, which is exactly the 74 cells of cfg.width.
        cfg.bmin[0] = bmin_.x + static_cast<float>(job.tx) * tw - border_world();
        cfg.bmin[1] = bmin_.y;
        cfg.bmin[2] = bmin_.z + static_cast<float>(job.ty) * tw - border_world();
        cfg.bmax[0] = bmin_.x + static_cast<float>(job.tx + 1) * tw + border_world();
        cfg.bmax[1] = bmax_.y;
        cfg.bmax[2] = bmin_.z + static_cast<float>(job.ty + 1) * tw + border_world();
        if (job.triangles.empty()) return;

        const int nt = static_cast<int>(job.triangles.size());
        // Only the triangle list is cut down to the tile; the indices still point into the whole
        // vertex array, which is passed in full.
        std::vector<int> tris(static_cast<size_t>(nt) * 3);
        std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
        for (int i = 0; i < nt; ++i) {
            const auto t = static_cast<size_t>(job.triangles[static_cast<size_t>(i)]);
            for (int k = 0; k < 3; ++k)
                tris[static_cast<size_t>(i * 3 + k)] = static_cast<int>(geometry_.indices[t * 3 + k]);
        }
        // Relies on Vec3 being three packed floats, which is the layout Recast reads.
        const auto* verts = reinterpret_cast<const float*>(geometry_.vertices.data());
        const int nv = static_cast<int>(geometry_.vertices.size());
        // Recast decides what is flat enough to walk; our areas decide what kind of ground it is.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
        for (int i = 0; i < nt; ++i) {
            const uint8_t area = geometry_.areas[static_cast<size_t>(job.triangles[static_cast<size_t>(i)])];
            auto& a = areas[static_cast<size_t>(i)];
            // The shift by one keeps area 0 apart from Recast's null area, which is 0. Triangles
            // that are too steep, or whose area lies outside the walkable range, become null; they
            // are still rasterised and so still block the way.
            a = (a == RC_WALKABLE_AREA && area < kNavAreaCount) ? static_cast<unsigned char>(area + 1)
                                                                : RC_NULL_AREA;
        }

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid ||
            !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
            fail(ctx, "could not make a heightfield");
        }
        if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb)) {
            fail(ctx, "could not rasterise the triangles");
        }
        // This filter can make spans walkable, such as a kerb within climbing height, while the
        // next two only take walkability away. Run later, it could bring back ledges and low spots
        // they had removed.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
            fail(ctx, "could not compact the heightfield");
        }
        // Nothing below reads the solid heightfield, so its memory is released early; several
        // workers may each hold one.
        solid.reset();
        // Pulls the walkable area in by the agent's radius, so paths can treat the agent as a
        // point. It has to come before the regions, which are made from what is left.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
            fail(ctx, "could not erode the walkable area");

        bool regions = false;
        switch (s_.partition) {
            case NavPartition::Watershed:
                // Watershed grows its regions from the distance field, so that must be built
                // first; the other two methods do without it.
                regions = rcBuildDistanceField(&ctx, *chf) &&
                          rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
                break;
            case NavPartition::Monotone:
                regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                                 cfg.mergeRegionArea);
                break;
            case NavPartition::Layers:
                regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
                break;
        }
        if (!regions) fail(ctx, "could not build regions");

        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
            fail(ctx, "could not trace contours");
        }
        // Nothing walkable survived the filters. That is a normal empty tile, so data stays null
        // and no error is raised.
        if (cset->nconts == 0) return;
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            fail(ctx, "could not build polygons");
        std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
        // Takes its heights from the compact heightfield and follows the polygons one for one, so
        // both must still be as Recast built them.
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh)) {
            fail(ctx, "could not build the detail mesh");
        }
        // dtCreateNavMeshData refuses a tile without polygons, so leaving here keeps an empty tile
        // from being reported as a failed build.
        if (pmesh->npolys == 0) return;
        // Polygons store 16-bit vertex indices and 0xffff marks an unused slot, so it cannot serve
        // as an index.
        if (pmesh->nverts >= 0xffff) fail(ctx, "a tile has too many vertices; lower tile_size");

        // Recast areas are ours + 1 (0 is its "not walkable"); Detour gets ours back, and a flag bit per
        // area.
        for (int i = 0; i < pmesh->npolys; ++i) {
            // A stored 3 becomes area 2 with flag 4. The flags field has 16 bits, just enough for
            // areas 0 to 15.
            const int area = pmesh->areas[i] - 1;
            pmesh->areas[i] = static_cast<unsigned char>(area);
            pmesh->flags[i] = static_cast<unsigned short>(1u << area);
        }

        // Zeroed, so the off-mesh connection fields that are not set below read as none.
        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        // These three are in world units, taken from the settings rather than from the rounded
        // cell counts in cfg.
        params.walkableHeight = s_.agent_height;
        params.walkableRadius = s_.agent_radius;
        params.walkableClimb = s_.agent_max_climb;
        params.tileX = job.tx;
        params.tileY = job.ty;
        params.tileLayer = 0;
        // Recast gives every flat surface a span at least one cell tall, so the walkable top sits one
        // cell above it; lowering the tile by that cell puts agents' feet on the ground.
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.bmin[1] -= cfg.ch;
        params.bmax[1] -= cfg.ch;
        // Polygon vertices are stored in cells relative to bmin and move with it, but detail
        // vertices hold world heights and need their own shift.
        for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &job.data, &job.size))
            fail(ctx, "could not create the Detour tile");
        job.polygons = pmesh->npolys;
    }

  private:
    [[noreturn]] static void fail(BuildContext& ctx, const char* what) {
        // The throw unwinds through build, freeing the Recast objects, and is caught in the
        // worker's loop.
        throw NavBuildError(std::string(what) + (ctx.first_error.empty() ? "" : ": " + ctx.first_error));
    }

    const NavGeometry& geometry_;
    const NavBuildSettings& s_;
    Vec3 bmin_, bmax_;
    rcConfig cfg_{};
};

// Rejects input the build would otherwise index or divide by blindly. Recast and the tile sorting
// read vertices and areas without bounds checks of their own.
void check(const NavGeometry& g, const NavBuildSettings& s) {
    if (g.indices.size() % 3 != 0) throw NavBuildError("the index count is not a multiple of 3");
    if (g.areas.size() != g.triangle_count()) throw NavBuildError("there is not one area per triangle");
    for (uint32_t i : g.indices) {
        if (i >= g.vertices.size()) throw NavBuildError("an index is past the last vertex");
    }
    for (uint8_t a : g.areas) {
        if (a >= kNavAreaCount && a != kNavNotWalkable) throw NavBuildError("an area is not 0..15");
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(s.cell_size > 0) || !(s.cell_height > 0) || s.tile_size < 16 || !(s.agent_height > 0) ||
        s.agent_radius < 0 || s.agent_max_climb < 0) {
        throw NavBuildError("the build settings are out of range");
    }
}

// Smallest number of bits that can number n things: 1 needs 0, 5 needs 3, 8 still needs 3.
int bits_for(unsigned n) {
    int bits = 0;
    while ((1u << bits) < n) ++bits;
    return bits;
}

}  // namespace

// Checks the input, lays a tile grid over the bounds, sorts the triangles into tiles, builds the
// tiles in parallel and joins them into one mesh. It throws NavBuildError if the input is bad, a
// tile fails or the polygon references run out of bits; there is no partly built result.
std::unique_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        int threads, NavBuildStats* stats) {
    const auto started = std::chrono::steady_clock::now();
    check(geometry, settings);
    Vec3 bmin, bmax;
    geometry.bounds(bmin, bmax);
    // Cell boundaries just below whole multiples of the cell height, so a surface at such a height
    // rounds the same way whatever the float error (it ends a hundredth of a cell low, not a cell).
    bmin.y = (std::floor(bmin.y / settings.cell_height) - 0.05f) * settings.cell_height;
    // Room above the highest surface for the agent to stand.
    bmax.y += settings.agent_height;

    TileBuilder builder(geometry, settings, bmin, bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, settings.cell_size, &gw, &gh);
    // Rounds up so a part tile at the far edge is covered: 100 cells with a tile size of 64 give 2
    // tiles. At least one tile is kept for flat or empty bounds.
    const int tiles_x = std::max(1, (gw + settings.tile_size - 1) / settings.tile_size);
    const int tiles_z = std::max(1, (gh + settings.tile_size - 1) / settings.tile_size);
    const int tile_bits = bits_for(static_cast<unsigned>(tiles_x * tiles_z));
    // 12 bits allow 4096 tiles and leave at least 10 of the 22 shared bits for polygons.
    if (tile_bits > 12) throw NavBuildError("the level needs too many tiles; raise tile_size");

    // Each triangle goes to every tile its bounds (grown by the tile border) touch.
    std::vector<TileJob> jobs(static_cast<size_t>(tiles_x * tiles_z));
    for (int z = 0; z < tiles_z; ++z) {
        for (int x = 0; x < tiles_x; ++x) {
            jobs[static_cast<size_t>(z * tiles_x + x)].tx = x;
            jobs[static_cast<size_t>(z * tiles_x + x)].ty = z;
        }
    }
    // With no triangles every job stays empty, and the result is a mesh without tiles rather than
    // an error.
    if (!geometry.empty()) {
        const float tw = builder.tile_world();
        const float border = builder.border_world();
        // Growing by the border pushes the outer triangles past the grid, so the tile number is
        // clamped: with tiles of 16, an offset of -1.25 gives -1 and lands in tile 0.
        auto tile_of = [&](float v, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / tw)), 0, count - 1);
        };
        for (size_t t = 0; t < geometry.triangle_count(); ++t) {
            const Vec3& a = geometry.vertices[geometry.indices[t * 3]];
            const Vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
            const Vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
            const Vec3 lo = glm::min(a, glm::min(b, c)) - Vec3(border);
            const Vec3 hi = glm::max(a, glm::max(b, c)) + Vec3(border);
            for (int z = tile_of(lo.z, bmin.z, tiles_z); z <= tile_of(hi.z, bmin.z, tiles_z); ++z) {
                for (int x = tile_of(lo.x, bmin.x, tiles_x); x <= tile_of(hi.x, bmin.x, tiles_x); ++x) {
                    jobs[static_cast<size_t>(z * tiles_x + x)].triangles.push_back(static_cast<int>(t));
                }
            }
        }
    }

    // hardware_concurrency may return 0 when it cannot tell, so the automatic choice is clamped to
    // between 1 and 8.
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    threads = std::min(threads, static_cast<int>(jobs.size()));
    // The counter hands each job index to exactly one worker, whatever order they finish in. Only
    // the shared error text needs the mutex.
    std::atomic<size_t> next{0};
    std::mutex error_mutex;
    std::string error;
    auto work = [&] {
        BuildContext ctx;
        for (size_t i = next++; i < jobs.size(); i = next++) {
            // An exception that left a thread would end the program, so it is kept as text and the
            // worker goes on with the next tile.
            try {
                builder.build(ctx, jobs[i]);
            } catch (const std::exception& e) {
                std::lock_guard lock(error_mutex);
                if (error.empty()) error = e.what();
            }
        }
    };
    {
        // The calling thread works too, so the pool holds one thread fewer. The jthreads join as
        // the block closes, which is why jobs and error can be read below without a lock.
        std::vector<std::jthread> pool;
        for (int i = 1; i < threads; ++i) pool.emplace_back(work);
        work();
    }

    std::vector<Tile> tiles;
    int max_polys = 1;
    int polygons = 0;
    for (TileJob& job : jobs) {
        if (!job.data) continue;
        // Collected even when some tile failed, so that free_tiles can reach every buffer.
        tiles.push_back({job.data, job.size});
        max_polys = std::max(max_polys, job.polygons);
        polygons += job.polygons;
    }
    auto free_tiles = [&] {
        for (Tile& t : tiles) dtFree(t.data);
    };
    // One failed tile fails the whole level, as the mesh would otherwise have a hole in it.
    if (!error.empty()) {
        free_tiles();
        throw NavBuildError(error);
    }
    // Sized by the fullest tile: 100 tiles take 7 bits and 3000 polygons 12, and the total of 19
    // fits.
    const int poly_bits = bits_for(static_cast<unsigned>(max_polys));
    // 32-bit polygon references: tile and polygon bits leave at least 10 for the salt.
    if (tile_bits + poly_bits > 22) {
        free_tiles();
        throw NavBuildError("a tile has too many polygons; lower tile_size");
    }

    std::unique_ptr<NavMesh> mesh(new NavMesh());
    // Polygons get all the bits the tiles leave over: 7 tile bits mean room for 128 tiles of up to
    // 32768 polygons each.
    mesh->init(&bmin.x, builder.tile_world(), 1 << tile_bits, 1 << (22 - tile_bits), tiles);
    if (stats) {
        stats->milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        stats->tiles = mesh->tile_count();
        stats->polygons = polygons;
    }
    return mesh;
}

}  // namespace engine
