#pragma once
// Touch aim assist: while the crosshair passes over a soldier, a finger's look
// drag turns the view more slowly, so a thumb can stop on the target. The
// mouse and the desktop's keys and gamepad are left alone. The strength is
// the saved "Aim_Assist" (0 off, 1 low by default, 2 high).
#include "engine/core/world.h"
#include "engine/input/touch.h"

namespace aim_assist {

// Look drag multipliers of the settings off, low and high.
inline constexpr float kScale[3] = {1.0f, 0.6f, 0.35f};

// How much of `touch`'s movement the look takes this frame.
float look_scale(engine::World& world, const engine::Touch& touch);

}  // namespace aim_assist
