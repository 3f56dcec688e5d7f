/*
 * Merges renderers into world-space meshes, one or more for each pair of material and layer.
 * build_static_chunks sorts the renderers into groups; split then halves each group until a part
 * fits the vertex limit or is a single renderer, and bakes placement, tint and occlusion into that
 * part's mesh. Transforms and colours are read during the call, so a renderer moved or recoloured
 * later needs a new build.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

// The renderer's baked occlusion, when it is 8 values from 0 to 1; anything else is refused by name.
const float* occlusion_corners(const MeshRenderer& r) {
    const std::vector<float>& o = r.occlusion;
    if (o.empty()) return nullptr;
    // Written as what is allowed, so a NaN is refused too.
    const bool valid = o.size() == 8 && std::all_of(o.begin(), o.end(), [](float v) { return v >= 0 && v <= 1; });
    if (valid) return o.data();
    std::string got = std::to_string(o.size()) + " values";
    for (float v : o) {
        if (o.size() == 8 && (v < 0 || v > 1)) got = std::to_string(v);
    }
    log::warn("MeshRenderer of \"" + r.game_object().path() + "\": field \"occlusion\" needs 8 values from 0 to 1 (got " +
              got + "): left out");
    return nullptr;
}

// One renderer with its world matrix and the middle of its world bounds. Splitting sorts by that
// middle alone, so a mesh goes whole to one side and is never cut.
struct Piece {
    const MeshRenderer* renderer;
    glm::mat4 placement;
    Vec3 centre;
};

// Reorders the range in place and appends to `out`, the low end of the axis before the high one.
void split(std::vector<Piece>::iterator begin, std::vector<Piece>::iterator end, size_t max_vertices,
           const StaticChunk& prototype, std::vector<StaticChunk>& out) {
    size_t vertices = 0;
    for (auto it = begin; it != end; ++it) vertices += it->renderer->mesh->vertices.size();
    if (vertices > max_vertices && end - begin > 1) {
        Bounds spread{begin->centre, begin->centre};
        for (auto it = begin; it != end; ++it) spread.include(it->centre);
        const Vec3 size = spread.max - spread.min;
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
        std::sort(begin, end,
                  [axis](const Piece& a, const Piece& b) { return a.centre[axis] < b.centre[axis]; });
        // Cut where half the vertices lie on each side.
        size_t running = 0;
        auto middle = begin;
        while (middle + 1 < end && running + middle->renderer->mesh->vertices.size() <= vertices / 2) {
            running += middle->renderer->mesh->vertices.size();
            ++middle;
        }
        // A first piece with more than half the vertices would leave the left side empty and the
        // recursion endless. With pieces of 100, 10 and 10 the half is 60, so the cut moves on by
        // one and gives 100 and 20.
        if (middle == begin) ++middle;
        split(begin, middle, max_vertices, prototype, out);
        split(middle, end, max_vertices, prototype, out);
        return;
    }
    StaticChunk chunk{prototype.material, prototype.layer, {}, 0};
    // Only opaque surfaces take occlusion: their vertex alpha carries it (nothing is blended).
    const bool opaque = !prototype.material || prototype.material->blend == BlendMode::Opaque;
    for (auto it = begin; it != end; ++it) {
        const float* corners = opaque ? occlusion_corners(*it->renderer) : nullptr;
        chunk.mesh.append(*it->renderer->mesh, it->placement, it->renderer->color, corners);
        ++chunk.renderer_count;
    }
    out.push_back(std::move(chunk));
}

}  // namespace

std::vector<StaticChunk> build_static_chunks(const std::vector<MeshRenderer*>& renderers,
                                             size_t max_vertices) {
    // Groups in order of first appearance, so the result does not depend on addresses.
    std::map<std::pair<const Material*, int>, size_t> index;
    std::vector<std::pair<StaticChunk, std::vector<Piece>>> groups;
    for (const MeshRenderer* r : renderers) {
        if (!r->mesh) continue;
        const glm::mat4 m = r->transform().local_to_world();
        const int layer = r->game_object().layer();
        // groups.size() is the place a new group is about to take; for a known pair emplace
        // changes nothing and returns the entry already there.
        auto [it, fresh] = index.emplace(std::make_pair(r->material.get(), layer), groups.size());
        if (fresh) groups.push_back({StaticChunk{r->material.ptr, layer, {}, 0}, {}});
        groups[it->second].second.push_back({r, m, r->mesh->bounds.transformed(m).center()});
    }
    std::vector<StaticChunk> chunks;
    for (auto& [prototype, pieces] : groups)
        split(pieces.begin(), pieces.end(), max_vertices, prototype, chunks);
    return chunks;
}

}  // namespace engine
