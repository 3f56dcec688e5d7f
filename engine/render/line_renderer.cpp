/*
 * Stores a line's points, converts them to world space on request and registers the line with its
 * world's RenderScene while enabled.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

// Negative indices are ignored. Growing fills the gap with the new point: with 2 points, setting
// index 4 makes 5, and entries 2 to 4 all hold `position`, so no stretch runs to the origin.
void LineRenderer::set_position(int32_t index, const Vec3& position) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(index + 1, position);
    positions[index] = position;
}

std::vector<Vec3> LineRenderer::world_positions() const {
    if (use_world_space) return positions;
    const glm::mat4 m = transform().local_to_world();
    std::vector<Vec3> out;
    out.reserve(positions.size());
    // The 1 in w lets the matrix's translation apply.
    for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1.0f)));
    return out;
}

void LineRenderer::on_enable() {
    RenderScene::of(world()).add(this);
}

void LineRenderer::on_disable() {
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
}

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions)
        .field("use_world_space", &LineRenderer::use_world_space)
        .field("start_width", &LineRenderer::start_width)
        .field("end_width", &LineRenderer::end_width)
        .field("start_color", &LineRenderer::start_color)
        .field("end_color", &LineRenderer::end_color)
        .field("blend", &LineRenderer::blend);
}

}  // namespace engine
