#pragma once
// One finger on the screen, as a frame sees it. Positions are pixels from the
// bottom-left corner, x right and y up.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    Vec2 delta_position{0, 0};  // movement since the last frame
    // Driven by the desktop's mouse, keys or gamepad rather than a finger on the glass
    // (the mouse finger and the desktop controls' fingers); touch-only help leaves these alone.
    bool mouse = false;
};

}  // namespace engine
