/*
 * Merges static meshes into larger world-space chunks. Renderers that have a mesh are grouped by
 * material and layer, and recorded with their world matrix and the centre of their transformed
 * bounds. Each group is cut in two recursively until a range fits the vertex limit or holds one
 * piece, and that range is baked into a single mesh.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

struct Piece {
    const MeshRenderer* renderer;
    glm::mat4 placement;
    Vec3 centre;
};

void split(std::vector<Piece>::iterator begin, std::vector<Piece>::iterator end, size_t max_vertices,
           const StaticChunk& prototype, std::vector<StaticChunk>& out) {
    size_t vertices = 0;
    for (auto it = begin; it != end; ++it) vertices += it->renderer->mesh->vertices.size();
    if (vertices > max_vertices && end - begin > 1) {
        Bounds spread{begin->centre, begin->centre};
        for (auto it = begin; it != end; ++it) spread.include(it->centre);
        const Vec3 size = spread.max - spread.min;
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
        // Sorts the caller's range in place, so both halves remain contiguous and the recursion
        // needs no copies.
        std::sort(begin, end,
                  [axis](const Piece& a, const Piece& b) { return a.centre[axis] < b.centre[axis]; });
        // Cut where half the vertices lie on each side.
        size_t running = 0;
        auto middle = begin;
        // Four pieces of 100 vertices stop at the third, since 200 + 100 exceeds half of 400. The
        // `middle + 1 < end` test leaves at least one piece for the second half.
        while (middle + 1 < end && running + middle->renderer->mesh->vertices.size() <= vertices / 2) {
            running += middle->renderer->mesh->vertices.size();
            ++middle;
        }
        // A first piece with more than half the vertices stops the loop at once; without this step
        // the second half would be the same range again and the recursion would not end.
        if (middle == begin) ++middle;
        split(begin, middle, max_vertices, prototype, out);
        split(middle, end, max_vertices, prototype, out);
        return;
    }
    StaticChunk chunk{prototype.material, prototype.layer, {}, 0};
    for (auto it = begin; it != end; ++it) {
        chunk.mesh.append(*it->renderer->mesh, it->placement, it->renderer->color);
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
        // groups.size() is the slot a new group is about to take; for a key already present,
        // emplace ignores it and returns the existing slot.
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
