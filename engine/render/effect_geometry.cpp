/*
 * Turns the particle systems and lines that a camera's culling mask lets through into one triangle
 * list, plus draws that name ranges of it. Each pass notes where its vertices start, appends six
 * per quad, then passes that start to `add`, which closes the range and merges it into the
 * previous draw when it can. Particles come first, sorted so that equal states sit side by side;
 * lines follow, alpha before additive.
 */
#include "engine/render/effect_geometry.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_scene.h"

namespace engine {

// Clearing a vector keeps its capacity, so geometry reused for the next camera or frame need not
// allocate again.
void EffectGeometry::clear() {
    vertices.clear();
    draws.clear();
    particles = 0;
}

void build_effects(const RenderScene& scene, const Camera& camera, EffectGeometry& out) {
    const LayerMask mask = camera.culling_mask;
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    const Vec3 eye = camera.transform().position();
    out.clear();
    std::vector<EffectDraw>& draws = out.draws;
    // `first` must be the vertex count taken before the caller pushed anything: with first 12 and
    // 30 vertices now, the range is 18 long, or three quads. An empty range adds no draw.
    auto add = [&](const std::shared_ptr<const Texture>& texture, BlendMode blend, size_t first) {
        const size_t count = out.vertices.size() - first;
        if (count == 0) return;
        // Ranges merge when they touch as well as match: {0, 12} followed by a range of 18 from 12
        // becomes {0, 30}.
        if (!draws.empty() && draws.back().texture == texture && draws.back().blend == blend &&
            draws.back().first + draws.back().count == first) {
            draws.back().count += count;
        } else {
            draws.push_back({texture, blend, first, count});
        }
    };
    auto quad = [&](const Vec3(&p)[4], const Vec2(&uv)[4], uint32_t color) {
        // Two triangles share the diagonal from corner 0 to corner 2. There is no index buffer, so
        // those corners are stored twice.
        for (int k : {0, 1, 2, 0, 2, 3}) out.vertices.push_back({p[k], uv[k], color});
    };

    // Particles, grouped by texture and blend so that many small effects share a draw.
    static const std::shared_ptr<const Texture> dot = builtin_texture("soft_dot");
    std::vector<ParticleSystem*> systems;
    for (ParticleSystem* p : scene.particle_systems()) {
        if (p->particle_count() > 0 && mask.contains(p->game_object().layer())) systems.push_back(p);
    }
    // Equal keys must be neighbours for `add` to merge them. The sort is stable, so systems with
    // the same blend and texture keep the scene's order, and the enum order puts Alpha before
    // Additive.
    std::stable_sort(systems.begin(), systems.end(), [](ParticleSystem* a, ParticleSystem* b) {
        return std::make_pair(a->blend, a->texture.get()) < std::make_pair(b->blend, b->texture.get());
    });
    // Matches the corner order below, bottom left first: v is 1 along the bottom edge and 0 along
    // the top.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (ParticleSystem* system : systems) {
        const size_t first = out.vertices.size();
        const bool local = system->simulation_space == SimulationSpace::Local;
        const glm::mat4 to_world = local ? system->transform().local_to_world() : glm::mat4(1.0f);
        for (const Particle& particle : system->particles()) {
            // The matrix moves the centre alone; the quad's size and its facing come from the
            // particle and the camera, not from the object's scale or rotation.
            const Vec3 c = local ? Vec3(to_world * Vec4(particle.position, 1.0f)) : particle.position;
            const float h = system->size_of(particle) * 0.5f;
            const Vec3 corners[4] = {c - right * h - up * h, c + right * h - up * h, c + right * h + up * h,
                                     c - right * h + up * h};
            quad(corners, uvs, pack_color(system->color_of(particle)));
        }
        out.particles += static_cast<int>(system->particle_count());
        add(system->texture ? system->texture.ptr : dot, system->blend, first);
    }

    // Lines: each segment a ribbon turned toward the camera.
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
        // Lines have no texture, so all those of one blend fit in a single range.
        const size_t first = out.vertices.size();
        for (LineRenderer* line : scene.lines()) {
            const bool additive = line->blend == BlendMode::Additive;
            // Compares against Additive on both sides so that a line set to Opaque is still drawn,
            // in the alpha pass.
            if (additive != (blend == BlendMode::Additive)) continue;
            if (!mask.contains(line->game_object().layer()) || line->positions.size() < 2) continue;
            const std::vector<Vec3> points = line->world_positions();
            // Width and colour run by distance, not by point index: points at 0, 1 and 4 on an
            // axis give total 4, so the first segment covers t 0 to 0.25 and the second 0.25 to 1.
            float total = 0;
            for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
            float along = 0;
            for (size_t i = 1; i < points.size(); ++i) {
                const Vec3 a = points[i - 1], b = points[i];
                const float seg = glm::length(b - a);
                // Repeated points give a segment with no direction to build a ribbon from.
                if (seg <= 0) continue;
                const float t0 = total > 0 ? along / total : 0, t1 = total > 0 ? (along + seg) / total : 1;
                // Advances before the skip below, so a segment left out still counts in the t of
                // those after it.
                along += seg;
                // Perpendicular to both the segment and the view from its midpoint, which turns
                // the ribbon's flat side to the eye.
                Vec3 side = glm::cross(b - a, eye - (a + b) * 0.5f);
                if (glm::length(side) < 1e-6f) continue;  // looking straight down the segment
                side = glm::normalize(side);
                // Half widths, as the corners go out to both sides: 0.2 to 0.1 at t 0.5 is 0.15
                // wide, so 0.075 each way.
                const float w0 = (line->start_width + (line->end_width - line->start_width) * t0) * 0.5f;
                const float w1 = (line->start_width + (line->end_width - line->start_width) * t1) * 0.5f;
                auto color_at = [&](float t) {
                    const Color& s = line->start_color;
                    const Color& e = line->end_color;
                    return pack_color({s.r + (e.r - s.r) * t, s.g + (e.g - s.g) * t, s.b + (e.b - s.b) * t,
                                       s.a + (e.a - s.a) * t});
                };
                const uint32_t c0 = color_at(t0), c1 = color_at(t1);
                const Vec3 p[4] = {a - side * w0, a + side * w0, b + side * w1, b - side * w1};
                const uint32_t colors[4] = {c0, c0, c1, c1};
                for (int k : {0, 1, 2, 0, 2, 3}) out.vertices.push_back({p[k], {0.5f, 0.5f}, colors[k]});
            }
        }
        add(nullptr, blend, first);
    }
}

}  // namespace engine
