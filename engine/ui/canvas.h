#pragma once
// The root of a user interface drawn over the 3D view. Its rectangle is the
// screen, measured in canvas units: the screen scaled so that a layout made
// for the reference resolution fits any size and aspect. The scale blends the
// width and height ratios (0 follows the width, 1 the height), geometrically,
// as designers expect; a zero reference resolution means one unit per pixel.
//
// On a phone the canvas's rectangle is the screen's safe area (children
// anchored to a corner stay clear of a notch or a rounded corner) unless
// `safe_area` is off (a backdrop that must reach every edge). With a
// `reference_dpi`, a canvas unit is never physically smaller than one pixel at
// that density: on a small, dense screen the layout grows rather than shrinking
// its buttons below a finger's size. The screen's density is unknown on
// desktop, so there only the screen's size counts.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas : public Component {
  public:
    Vec2 reference_resolution{1280, 720};
    float match_width_or_height = 0.5f;
    int32_t sort_order = 0;  // higher canvases draw over lower ones and take touches first
    bool safe_area = true;
    float reference_dpi = 0;  // 0: the screen's density plays no part

    // Screen pixels per canvas unit at a screen of `width` x `height` pixels of `dpi` (0: unknown).
    float scale_factor(int width, int height, float dpi = 0) const;
    // At the world's current screen.
    float scale_factor() const;
    // The whole screen in canvas units.
    Vec2 size() const;
    // The placement of the canvas itself: the safe area (or the whole screen, from (0, 0) to
    // size()) in canvas units, scaled to the screen.
    UiPlacement root_placement() const;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine
