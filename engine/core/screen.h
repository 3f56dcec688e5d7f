#pragma once
// The size of what the world is shown on, in pixels. Cameras, the canvas and
// the touch routing read it; the renderer sets it each frame it draws, and the
// app sets it when the window changes size (also when nothing is drawn, so
// that headless runs see the --width/--height they were given).
//
// A phone's screen also has a safe area (the part no notch, camera hole or
// rounded corner covers) and a pixel density; the app sets both from the
// platform (or from flags and scripts on desktop, which has neither).
//
// Screen positions are pixels from the bottom-left corner, y up.
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

class World;

// Pixels cut off each edge of the screen.
struct ScreenInsets {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class Screen {
  public:
    explicit Screen(World&) {}
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    void set_size(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

    const ScreenInsets& insets() const { return insets_; }
    // Negative insets count as none.
    void set_insets(const ScreenInsets& insets) {
        insets_ = {std::max(insets.left, 0.0f), std::max(insets.right, 0.0f), std::max(insets.bottom, 0.0f),
                   std::max(insets.top, 0.0f)};
    }
    // The safe area's corners in pixels. Insets larger than the screen leave at least a point in
    // its middle, never an inverted rectangle.
    Vec2 safe_min() const {
        const Vec2 s = size();
        return {std::min(insets_.left, s.x * 0.5f), std::min(insets_.bottom, s.y * 0.5f)};
    }
    Vec2 safe_max() const {
        const Vec2 s = size();
        return glm::max(safe_min(), Vec2(s.x - insets_.right, s.y - insets_.top));
    }

    // Pixels per inch; 0 when the platform does not say.
    float dpi() const { return dpi_; }
    void set_dpi(float dpi) { dpi_ = dpi > 0 ? dpi : 0; }

  private:
    int width_ = 1280;
    int height_ = 720;
    ScreenInsets insets_;
    float dpi_ = 0;
};

}  // namespace engine
