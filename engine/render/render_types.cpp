/*
 * Pairs each render component class with its string key in the one shared Registry; content refers
 * to these keys, so changing one breaks whatever already uses it.
 */
#include "engine/render/render_types.h"

#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {

void register_render_types() {
    Registry& r = Registry::instance();
    r.add<Camera>("Camera");
    r.add<Light>("Light");
    r.add<RenderSettings>("RenderSettings");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<LineRenderer>("LineRenderer");
}

}  // namespace engine
