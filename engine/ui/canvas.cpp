/*
 * Works out how many screen pixels a canvas unit covers, and derives the canvas's size and root
 * rectangle from that. Nothing is cached: the values are computed from Screen on each call.
 * Enabling and disabling add the canvas to the UiScene and take it out.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_scene.h"

namespace engine {

float Canvas::scale_factor(int width, int height, float dpi) const {
    float scale = 1.0f;
    if (reference_resolution.x > 0 && reference_resolution.y > 0) {
        const float by_width = std::log2(static_cast<float>(width) / reference_resolution.x);
        const float by_height = std::log2(static_cast<float>(height) / reference_resolution.y);
        const float t = std::clamp(match_width_or_height, 0.0f, 1.0f);
        // Blending logarithms blends the ratios geometrically: 2560x720 against 1280x720 at 0.5
        // has logs 1 and 0, giving 2^0.5, about 1.41.
        scale = std::exp2(by_width + (by_height - by_width) * t);
    }
    // Density can only raise the scale: 320 dpi against a reference of 160 lifts 1.41 to 2.
    if (reference_dpi > 0 && dpi > 0) scale = std::max(scale, dpi / reference_dpi);
    return scale;
}

float Canvas::scale_factor() const {
    const Screen& screen = world().extension<Screen>();
    return scale_factor(screen.width(), screen.height(), screen.dpi());
}

Vec2 Canvas::size() const {
    return world().extension<Screen>().size() / scale_factor();
}

UiPlacement Canvas::root_placement() const {
    const Screen& screen = world().extension<Screen>();
    UiPlacement p;
    const float s = scale_factor();
    p.canvas_scale = s;
    p.to_screen = glm::mat3(s, 0, 0, 0, s, 0, 0, 0, 1);
    // Screen pixels are divided by s because to_screen multiplies by it again.
    p.min = safe_area ? screen.safe_min() / s : Vec2(0, 0);
    p.max = safe_area ? screen.safe_max() / s : screen.size() / s;
    return p;
}

void Canvas::on_enable() {
    UiScene::of(world()).add(this);
}

void Canvas::on_disable() {
    // Unlike on_enable, this accepts a world with no UiScene and then does nothing.
    if (auto* scene = world().find_extension<UiScene>()) scene->remove(this);
}

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("reference_resolution", &Canvas::reference_resolution)
        .field("match_width_or_height", &Canvas::match_width_or_height)
        .field("sort_order", &Canvas::sort_order)
        .field("safe_area", &Canvas::safe_area)
        .field("reference_dpi", &Canvas::reference_dpi);
}

}  // namespace engine
