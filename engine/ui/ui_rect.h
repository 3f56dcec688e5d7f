#pragma once
// Placement of a user-interface element: its rectangle in its own space (the
// origin at its pivot, canvas units, y up) and the 2D affine map from that
// space to screen pixels.
#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace engine {

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

struct UiPlacement {
    glm::mat3 to_screen{1.0f};  // homogeneous 2D: column 2 is the translation
    Vec2 min{0, 0};             // the element's rectangle in its own space
    Vec2 max{0, 0};
    float canvas_scale = 1;  // screen pixels per canvas unit

    Vec2 screen_point(const Vec2& local) const { return Vec2(to_screen * glm::vec3(local, 1.0f)); }
    Vec2 local_point(const Vec2& screen) const {
        return Vec2(glm::inverse(to_screen) * glm::vec3(screen, 1.0f));
    }
    bool contains_screen_point(const Vec2& screen) const {
        const Vec2 p = local_point(screen);
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // The axis-aligned box around the rectangle on screen.
    ScreenRect screen_bounds() const;
};

}  // namespace engine
