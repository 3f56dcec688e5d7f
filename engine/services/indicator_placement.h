#pragma once
// Where an off-screen indicator's mark goes: on the target while it is in
// view, otherwise on the screen edge in the target's direction, turned to
// point at it. Pure arithmetic, so the rules are tested without a window.
#include "engine/core/math.h"

namespace engine {

struct IndicatorPlacement {
    Vec2 position{0, 0};  // screen pixels from the bottom-left corner
    float angle = 0;      // degrees counter-clockwise about the screen axis; 0 points right
    bool off_screen = false;
};

// `viewport` is the target's viewport point (x, y from 0 to 1 across the view,
// z its depth in front of the camera); `camera_local` is the target in the
// camera's own axes (x right, y up, z forward). The mark keeps `edge_buffer`
// pixels inside every edge.
IndicatorPlacement place_indicator(const Vec3& viewport, const Vec3& camera_local, const Vec2& screen_size,
                                   float edge_buffer);

// An in-view mark moved, straight up or down (whichever is nearer), out of the circle of `radius`
// about `centre`, so it never covers what sits there (the crosshair).
Vec2 keep_clear_of(const Vec2& position, const Vec2& centre, float radius);

}  // namespace engine
