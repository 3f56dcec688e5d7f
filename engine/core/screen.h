#pragma once
// The size of what the world is shown on, in pixels. Cameras, the canvas and
// the touch routing read it; the renderer sets it each frame it draws, and the
// app sets it when the window changes size (also when nothing is drawn, so
// that headless runs see the --width/--height they were given).
//
// Screen positions are pixels from the bottom-left corner, y up.
#include "engine/core/math.h"

namespace engine {

class World;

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

  private:
    int width_ = 1280;
    int height_ = 720;
};

}  // namespace engine
