#pragma once
// Static geometry merged for drawing: every static renderer's mesh, placed in
// the world and tinted, joined with the others that share its material and
// layer. A group too big for one batch is split in two along its longest
// side, again and again, so each batch stays a compact piece of the level
// that culling can still drop: a level costs a few draw calls per material,
// not one per object.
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

// Renderers without a mesh are left out. A chunk holds at most `max_vertices`
// unless a single renderer alone has more.
std::vector<StaticChunk> build_static_chunks(const std::vector<MeshRenderer*>& renderers,
                                             size_t max_vertices = 16384);

}  // namespace engine
