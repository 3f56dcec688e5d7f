/*
 * Turns the output of one Mersenne Twister into floats, integers and points; each draw advances
 * the shared engine, so the order of calls decides what a seed yields.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

float Random::value() {
    // 24 random bits over 2^24 gives every float step of [0, 1] including both ends.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t bits = static_cast<uint32_t>(engine_() % (kSteps + 1));
    return static_cast<float>(bits) / static_cast<float>(kSteps);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int32_t Random::range(int32_t min, int32_t max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
    return static_cast<int32_t>(dist(engine_));
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        // Points of the enclosing cube outside the sphere are drawn again, which keeps the density
        // uniform.
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
