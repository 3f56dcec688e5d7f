#pragma once
// Static geometry merged for drawing: every static renderer's mesh, placed
// in the world and tinted, joined with the others that share its material
// and layer inside one cell of a grid, so a level costs a draw call per
// material and cell instead of one per object, and cells out of view are
// still culled.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer;

struct StaticChunk {
    std::shared_ptr<const Material> material;  // nullptr: the default material
    int layer = 0;
    Mesh mesh;  // in world space
    size_t renderer_count = 0;
};

// Renderers without a mesh are left out.
std::vector<StaticChunk> build_static_chunks(const std::vector<MeshRenderer*>& renderers,
                                             float cell_size = 32.0f);

}  // namespace engine
