/*
 * Wraps Detour: turns finished tiles into a searchable mesh, writes that mesh to bytes and back,
 * and answers nearest-point and path queries. init hands the memory of the tiles to the Detour
 * mesh and then makes the query over it; deserialize reads the layout that serialize writes and
 * passes the tiles on to init. The queries share one dtQueryFilter, whose include flags are set
 * anew for each call, and find_path also uses scratch buffers sized in the constructor, so two
 * queries must not run at once.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <limits>

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "path scratch holds 32-bit polygon references");
static_assert(sizeof(Vec3) == sizeof(float) * 3, "corners are copied as packed floats");

namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 1024;
constexpr int kQueryNodes = 4096;
constexpr uint32_t kMagic = 0x4d56414e;  // "NAVM"
constexpr uint32_t kVersion = 1;

// Bits 16 and up are dropped, so a mask such as 0x10000 becomes 0 and matches no polygon.
uint16_t include_flags(uint32_t area_mask) {
    return static_cast<uint16_t>(area_mask & kAllNavAreas);
}

// Nearest point of every polygon in the query box, by true distance.
class NearestPoint : public dtPolyQuery {
  public:
    // Keeps a reference and a pointer, so the query and the point must outlive this object.
    NearestPoint(const dtNavMeshQuery& query, const float* center) : query_(query), center_(center) {}
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float d = dtVdistSqr(center_, closest);
            if (d < best_distance) {
                best_distance = d;
                best = refs[i];
                dtVcopy(best_point, closest);
            }
        }
    }
    dtPolyRef best = 0;
    float best_point[3] = {0, 0, 0};
    // Squared while the search runs; sample_position takes the root at the end. Starting at the
    // largest float lets the first polygon win.
    float best_distance = std::numeric_limits<float>::max();

  private:
    const dtNavMeshQuery& query_;
    const float* center_;
};

// Appends the bytes of `v` as they lie in memory, so the data can be read back only where byte
// order and struct layout match.
template <class T>
void put(std::vector<uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Walks the bytes front to back. get copies a value out, while take returns a pointer into the
// vector, which must stay alive and unchanged meanwhile.
class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    template <class T>
    T get() {
        T v;
        need(sizeof v);
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    const uint8_t* take(size_t n) {
        need(n);
        const uint8_t* p = bytes_.data() + at_;
        at_ += n;
        return p;
    }
    bool done() const { return at_ == bytes_.size(); }

  private:
    // Subtracting instead of adding keeps a huge `n` from wrapping around, as at_ never passes the
    // size. With 10 bytes and at_ at 8, asking for 4 compares 2 < 4 and throws.
    void need(size_t n) const {
        if (bytes_.size() - at_ < n) throw NavBuildError("navigation data is cut short");
    }
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

}  // namespace

float NavPath::length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    path_polys_.resize(kMaxPathPolys);
    straight_.resize(kMaxCorners * 3);
}

// Either pointer may still be null when init threw, which Detour's free functions accept. The
// query goes first because it refers to the mesh.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

void NavMesh::init(const float origin[3], float tile_width, int max_tiles, int max_polys,
                   std::vector<Tile>& tiles) {
    auto free_rest = [&](size_t from) {
        for (size_t i = from; i < tiles.size(); ++i) dtFree(tiles[i].data);
        tiles.clear();
    };
    dtNavMeshParams params{};
    dtVcopy(params.orig, origin);
    params.tileWidth = tile_width;
    params.tileHeight = tile_width;
    params.maxTiles = max_tiles;
    params.maxPolys = max_polys;
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
        free_rest(0);
        throw NavBuildError("could not make the Detour mesh");
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        // DT_TILE_FREE_DATA makes the mesh free this memory later, but only once addTile has
        // succeeded. If tile 2 of 5 fails, tiles 0 and 1 already belong to the mesh, tile 2 is
        // freed here and free_rest(3) frees 3 and 4.
        if (dtStatusFailed(mesh_->addTile(tiles[i].data, tiles[i].size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tiles[i].data);
            free_rest(i + 1);
            throw NavBuildError("a navigation tile is not valid Detour data");
        }
    }
    tiles.clear();
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        throw NavBuildError("could not make the Detour query");
    }
}

std::vector<uint8_t> NavMesh::serialize() const {
    std::vector<uint8_t> out;
    const dtNavMeshParams* params = mesh_->getParams();
    put(out, kMagic);
    put(out, kVersion);
    put(out, *params);
    const int max_tiles = mesh_->getMaxTiles();
    uint32_t count = 0;
    // Detour's public getTile is the const one, hence the const reference.
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < max_tiles; ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++count;
    }
    put(out, count);
    for (int i = 0; i < max_tiles; ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Skips by the same test as the counting loop, so the count written ahead matches the
        // tiles that follow.
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        put(out, static_cast<uint32_t>(tile->dataSize));
        out.insert(out.end(), tile->data, tile->data + tile->dataSize);
    }
    return out;
}

std::unique_ptr<NavMesh> NavMesh::deserialize(const std::vector<uint8_t>& bytes) {
    Reader in(bytes);
    if (in.get<uint32_t>() != kMagic) throw NavBuildError("not navigation data");
    if (in.get<uint32_t>() != kVersion) throw NavBuildError("navigation data of another version");
    const auto params = in.get<dtNavMeshParams>();
    const auto count = in.get<uint32_t>();
    if (params.maxTiles <= 0 || count > static_cast<uint32_t>(params.maxTiles)) {
        throw NavBuildError("navigation data with a bad tile count");
    }
    std::vector<Tile> tiles;
    try {
        for (uint32_t i = 0; i < count; ++i) {
            const auto size = in.get<uint32_t>();
            if (size == 0 || size > (1u << 30)) throw NavBuildError("navigation data with a bad tile size");
            const uint8_t* data = in.take(size);
            auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
            std::memcpy(copy, data, size);
            tiles.push_back({copy, static_cast<int>(size)});
        }
        if (!in.done()) throw NavBuildError("navigation data with bytes after the last tile");
    } catch (...) {
        // Until init is called the copies belong to this function, so an error midway frees those
        // already made.
        for (Tile& t : tiles) dtFree(t.data);
        throw;
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->init(params.orig, params.tileWidth, params.maxTiles, params.maxPolys, tiles);
    return mesh;
}

// Changes and returns the one shared filter, so a later call with another mask alters what an
// earlier caller still holds. The area costs stay as they are.
const dtQueryFilter& NavMesh::filter(uint32_t area_mask) const {
    filter_->setIncludeFlags(include_flags(area_mask));
    return *filter_;
}

void NavMesh::set_area_cost(int area, float cost) {
    if (area >= 0 && area < kNavAreaCount) filter_->setAreaCost(area, cost);
}

float NavMesh::area_cost(int area) const {
    return area >= 0 && area < kNavAreaCount ? filter_->getAreaCost(area) : 0.0f;
}

int NavMesh::tile_count() const {
    int count = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) ++count;
    }
    return count;
}

int NavMesh::polygon_count() const {
    int count = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::optional<NavPoint> NavMesh::sample_position(const Vec3& point, float max_distance,
                                                 uint32_t area_mask) const {
    // Written as a negation so that a NaN distance is refused too.
    if (!(max_distance >= 0) || include_flags(area_mask) == 0) return std::nullopt;
    const float reach = std::max(max_distance, 1e-3f);
    const float extents[3] = {reach, reach, reach};
    NearestPoint nearest(*query_, &point.x);
    if (dtStatusFailed(query_->queryPolygons(&point.x, extents, &filter(area_mask), &nearest)) ||
        !nearest.best) {
        return std::nullopt;
    }
    const float distance = std::sqrt(nearest.best_distance);
    // The search box reaches farther at its corners than along its axes: for a max_distance of 2 a
    // corner is about 3.46 away, so the true distance has to be tested as well.
    if (distance > max_distance) return std::nullopt;
    unsigned char area = 0;
    mesh_->getPolyArea(nearest.best, &area);
    return NavPoint{Vec3(nearest.best_point[0], nearest.best_point[1], nearest.best_point[2]), distance,
                    area};
}

bool NavMesh::find_path(const Vec3& from, const Vec3& to, NavPath& path, uint32_t area_mask) const {
    // Reset first, so the early returns below leave no old path behind.
    path.corners.clear();
    path.status = NavPathStatus::None;
    const dtQueryFilter& f = filter(area_mask);
    dtPolyRef start = 0, end = 0;
    float start_pos[3], end_pos[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &snap_extents.x, &f, &start, start_pos)) || !start)
        return false;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &snap_extents.x, &f, &end, end_pos)) || !end)
        return false;
    auto* polys = reinterpret_cast<dtPolyRef*>(path_polys_.data());
    int npolys = 0;
    const dtStatus status =
        query_->findPath(start, end, start_pos, end_pos, &f, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // A path is partial when Detour says so or when its last polygon is not the destination's, as
    // when more than kMaxPathPolys are needed. The end then moves to the point of that last
    // polygon closest to the destination, so that the corners stay within the polygons found.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[npolys - 1] != end;
    if (partial) query_->closestPointOnPoly(polys[npolys - 1], end_pos, end_pos, nullptr);
    int ncorners = 0;
    const dtStatus straight = query_->findStraightPath(start_pos, end_pos, polys, npolys, straight_.data(),
                                                       nullptr, nullptr, &ncorners, kMaxCorners);
    if (dtStatusFailed(straight) || ncorners == 0) return false;
    path.corners.resize(static_cast<size_t>(ncorners));
    std::memcpy(path.corners.data(), straight_.data(), sizeof(float) * 3 * static_cast<size_t>(ncorners));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

}  // namespace engine
