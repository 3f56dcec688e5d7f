#pragma once
// Registers the render components under their content names: Camera, Light,
// RenderSettings, MeshRenderer, ParticleSystem, LineRenderer. Call once
// before loading content.
namespace engine {
void register_render_types();
}
