/*
 * Runs colour fades and works out the colour a graphic is drawn with. A crossfade stores its
 * start, target and remaining time and registers with the UiScene; step_fade then moves fade_
 * along until no time is left.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/ui_scene.h"

namespace engine {

namespace {
Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void Graphic::crossfade_alpha(float alpha, float duration, bool ignore_time_scale) {
    Color target = fade_;
    target.a = alpha;
    crossfade_color(target, duration, ignore_time_scale, true);
}

void Graphic::crossfade_color(const Color& target, float duration, bool ignore_time_scale, bool use_alpha) {
    // Starting from the current value keeps a fade that interrupts another from jumping.
    fade_from_ = fade_;
    fade_to_ = target;
    if (!use_alpha) fade_to_.a = fade_.a;
    fade_unscaled_ = ignore_time_scale;
    // Besides finishing at once, this keeps fade_duration_ above zero for the division in
    // step_fade.
    if (duration <= 0) {
        fade_ = fade_to_;
        fade_left_ = 0;
        return;
    }
    fade_duration_ = duration;
    fade_left_ = duration;
    if (!game_object().is_template()) UiScene::of(world()).track_fade(this);
}

Color Graphic::drawn_color() const {
    return mul(mul(color, tint_), fade_);
}

void Graphic::step_fade(float scaled_dt, float unscaled_dt) {
    if (fade_left_ <= 0) return;
    // Stopping at 0 makes the last step land exactly on the target. In a 0.5 s fade from alpha 1
    // to 0, after 0.1 s 0.4 is left, so t is 0.2 and alpha 0.8.
    fade_left_ = std::max(0.0f, fade_left_ - (fade_unscaled_ ? unscaled_dt : scaled_dt));
    fade_ = lerp(fade_from_, fade_to_, 1.0f - fade_left_ / fade_duration_);
}

void Graphic::reflect(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycast_target", &Graphic::raycast_target);
}

void quad_corners(const UiPlacement& p, const Vec2& min, const Vec2& max, Vec2 (&out)[4]) {
    out[0] = p.screen_point(min);
    out[1] = p.screen_point({max.x, min.y});
    out[2] = p.screen_point(max);
    out[3] = p.screen_point({min.x, max.y});
}

}  // namespace engine
