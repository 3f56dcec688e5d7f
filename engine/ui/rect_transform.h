#pragma once
// Layout of a user-interface element inside its parent's rectangle: anchors
// (fractions of the parent's rectangle, a point when min equals max, a
// stretch otherwise), a pivot (fraction of its own rectangle), the pivot's
// offset from the anchors and the size beyond what the anchors give. The
// object's Transform adds its local rotation about the screen axis (euler z,
// counter-clockwise) and its local scale (x, y). Units are canvas units, y up.
// An object under a canvas without a RectTransform fills its parent.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class Transform;

class RectTransform : public Component {
  public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size_delta{100, 100};

    // Where the element is now, computed through its parents up to the canvas.
    UiPlacement placement() const;
    ScreenRect screen_rect() const { return placement().screen_bounds(); }
    // Size of the rectangle in canvas units.
    Vec2 rect_size() const;
    // The pivot in screen pixels.
    Vec2 position() const;
    // Moves the element (through anchored_position) so that its pivot lands on a screen point.
    void set_position(const Vec2& screen_point);

    static void reflect(TypeBuilder<RectTransform>& t);
};

// The canvas an object belongs to: the nearest enabled Canvas on it or an ancestor.
Canvas* canvas_of(const GameObject& object);
// A child's placement from its parent's; `rect` may be null (the child fills its parent).
UiPlacement place_child(const UiPlacement& parent, const RectTransform* rect, const Transform& transform);
// Any object's placement: through its RectTransforms up to its canvas (or the screen when it has none).
UiPlacement placement_of(const GameObject& object);
// The box on screen around an object's rectangle.
ScreenRect screen_rect(const GameObject& object);

}  // namespace engine
