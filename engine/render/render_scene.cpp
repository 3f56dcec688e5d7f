/*
 * Numbers each scene and files mesh renderers, which are handled here because reading is_static
 * needs the full MeshRenderer type.
 */
#include "engine/render/render_scene.h"

#include <atomic>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {
std::atomic<uint64_t> next_serial{1};
}

RenderScene::RenderScene(World& world) : world_(&world), serial_(next_serial++) {}

RenderScene& RenderScene::of(World& world) {
    return world.extension<RenderScene>();
}

void RenderScene::add(MeshRenderer* r) {
    renderers_.push_back(r);
    // A dynamic renderer leaves the version alone, so existing batches stay valid.
    if (r->is_static) mark_static_dirty();
}

void RenderScene::remove(MeshRenderer* r) {
    std::erase(renderers_, r);
    if (r->is_static) mark_static_dirty();
}

}  // namespace engine
