#pragma once
// Particles and lines as triangles for one camera: every particle a quad
// facing the camera, every line segment a ribbon turned toward it, grouped
// into runs that share a texture and a blend so that many small effects go
// out in a few draws. No GL in here.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class RenderScene;

struct EffectVertex {
    Vec3 position;
    Vec2 uv;
    uint32_t color;
};

struct EffectDraw {
    std::shared_ptr<const Texture> texture;  // nullptr: plain white
    BlendMode blend;
    size_t first;  // vertices, three per triangle
    size_t count;
};

struct EffectGeometry {
    std::vector<EffectVertex> vertices;
    std::vector<EffectDraw> draws;
    int particles = 0;
    void clear();
};

// What `camera` sees of the scene's particle systems and lines (by its culling mask).
void build_effects(const RenderScene& scene, const Camera& camera, EffectGeometry& out);

}  // namespace engine
