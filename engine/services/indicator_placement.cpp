#include "engine/services/indicator_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

IndicatorPlacement place_indicator(const Vec3& viewport, const Vec3& camera_local, const Vec2& screen_size,
                                   float edge_buffer) {
    IndicatorPlacement out;
    // A buffer wider than half the screen would flip the clamp: keep at least the centre.
    const Vec2 buffer{std::clamp(edge_buffer, 0.0f, screen_size.x * 0.5f),
                      std::clamp(edge_buffer, 0.0f, screen_size.y * 0.5f)};
    const Vec2 low = buffer, high = screen_size - buffer;
    const bool in_view = viewport.z > 0 && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 &&
                         viewport.y <= 1 && std::isfinite(viewport.x) && std::isfinite(viewport.y);
    if (in_view) {
        out.position = glm::clamp(Vec2(viewport.x, viewport.y) * screen_size, low, high);
        return out;
    }
    out.off_screen = true;
    // In front of the camera the projection keeps the direction of (x, y) in
    // camera space (pixels are square), so one rule covers targets ahead and
    // behind: no mirrored viewport points to undo.
    Vec2 direction{camera_local.x, camera_local.y};
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || glm::length(direction) < 1e-6f) {
        direction = {0, -1};  // straight behind: the bottom edge, pointing down
    }
    const Vec2 center = screen_size * 0.5f;
    const Vec2 half = center - buffer;
    float reach = std::numeric_limits<float>::infinity();
    if (std::abs(direction.x) > 1e-9f) reach = std::min(reach, half.x / std::abs(direction.x));
    if (std::abs(direction.y) > 1e-9f) reach = std::min(reach, half.y / std::abs(direction.y));
    out.position = glm::clamp(center + direction * reach, low, high);
    out.angle = glm::degrees(std::atan2(direction.y, direction.x));
    return out;
}

Vec2 keep_clear_of(const Vec2& position, const Vec2& centre, float radius) {
    const Vec2 d = position - centre;
    if (!(radius > 0) || glm::length(d) >= radius) return position;
    const float rise = std::sqrt(std::max(radius * radius - d.x * d.x, 0.0f));
    return {position.x, centre.y + (d.y >= 0 ? rise : -rise)};
}

}  // namespace engine
