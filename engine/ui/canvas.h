#pragma once
// The root of a user interface drawn over the 3D view. Its rectangle is the
// screen, measured in canvas units: the screen scaled so that a layout made
// for the reference resolution fits any size and aspect. The scale blends the
// width and height ratios (0 follows the width, 1 the height), geometrically,
// as designers expect; a zero reference resolution means one unit per pixel.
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

    // Screen pixels per canvas unit at a screen of `width` x `height` pixels.
    float scale_factor(int width, int height) const;
    // At the world's current screen size.
    float scale_factor() const;
    // The canvas's rectangle in canvas units.
    Vec2 size() const;
    // The placement of the canvas itself: its rectangle from (0, 0) to size(), scaled to the screen.
    UiPlacement root_placement() const;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine
