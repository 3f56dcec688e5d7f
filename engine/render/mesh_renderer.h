#pragma once
// Draws a mesh asset with a material asset at its object's placement. A
// static renderer is merged with the other static ones of its material into
// large batches the first time it is drawn: it must not move afterwards.
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    Asset<Mesh> mesh;
    Asset<Material> material;  // none: white, lit
    Color color{1, 1, 1, 1};   // multiplied into the material's colour
    bool is_static = false;
    // Baked ambient occlusion (static renderers of opaque materials): how open the sky is,
    // 0 to 1, at the 8 corners of the mesh's bounds (corner i: +x if i & 1, +y if i & 2,
    // +z if i & 4), blended over the mesh; empty: open everywhere.
    std::vector<float> occlusion;

    // The mesh's bounds placed in the world (empty bounds at the object when there is no mesh).
    Bounds world_bounds() const;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace engine
