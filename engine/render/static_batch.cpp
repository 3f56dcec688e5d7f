#include "engine/render/static_batch.h"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

std::vector<StaticChunk> build_static_chunks(const std::vector<MeshRenderer*>& renderers, float cell_size) {
    using Key = std::tuple<const Material*, int, int, int, int>;
    std::map<Key, size_t> index;
    std::vector<StaticChunk> chunks;
    for (const MeshRenderer* r : renderers) {
        if (!r->mesh) continue;
        const glm::mat4 m = r->transform().local_to_world();
        const Vec3 centre = r->mesh->bounds.transformed(m).center();
        const int cx = static_cast<int>(std::floor(centre.x / cell_size));
        const int cy = static_cast<int>(std::floor(centre.y / cell_size));
        const int cz = static_cast<int>(std::floor(centre.z / cell_size));
        const Key key{r->material.get(), r->game_object().layer(), cx, cy, cz};
        auto [it, fresh] = index.emplace(key, chunks.size());
        if (fresh) chunks.push_back({r->material.ptr, r->game_object().layer(), {}, 0});
        StaticChunk& chunk = chunks[it->second];
        chunk.mesh.append(*r->mesh, m, r->color);
        ++chunk.renderer_count;
    }
    return chunks;
}

}  // namespace engine
