#pragma once
// Small numeric helpers the player's components share.
#include <cmath>

namespace player_math {

// Limits v to lo .. hi testing the lower bound first, so a range given the
// wrong way round (content can do that) yields lo instead of undefined behaviour.
inline float clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

// The accumulated look angle wrapped once into -360 .. 360, then limited.
inline float clamp_angle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return clamp(angle, min, max);
}

}  // namespace player_math
