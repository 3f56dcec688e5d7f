#pragma once
// The difficulty the player chose in the menu's settings ("Difficulty": 0 easy,
// 1 normal, 2 hard; default 1) scales what soldiers' shots take from the player.
// Normal keeps the design's numbers exactly.
#include <cstdint>

namespace difficulty {

inline constexpr int32_t kEasy = 0, kNormal = 1, kHard = 2;

// Factor on a soldier's damage: easy 0.6, normal 1, hard 1.5; any other value counts as normal.
inline float damage_factor(int32_t level) {
    switch (level) {
        case kEasy: return 0.6f;
        case kHard: return 1.5f;
        default: return 1.0f;
    }
}

}  // namespace difficulty
