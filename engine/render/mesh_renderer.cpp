/*
 * Keeps a mesh renderer listed in its world's RenderScene while it is enabled, and places its
 * mesh's bounds in the world.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

Bounds MeshRenderer::world_bounds() const {
    const glm::mat4 m = transform().local_to_world();
    if (!mesh) {
        // Column 3 of the matrix is the object's position.
        Vec3 p = Vec3(m[3]);
        return {p, p};
    }
    return mesh->bounds.transformed(m);
}

void MeshRenderer::on_enable() {
    RenderScene::of(world()).add(this);
}

void MeshRenderer::on_disable() {
    // The scene may be absent here; then there is no list to leave.
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("is_static", &MeshRenderer::is_static)
        .field("occlusion", &MeshRenderer::occlusion);
}

}  // namespace engine
