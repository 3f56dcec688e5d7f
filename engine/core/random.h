#pragma once
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

// The one seedable source of random numbers of a run.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : engine_(seed) {}
    void seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform in [min, max): the upper bound is excluded; min when max <= min.
    int32_t range(int32_t min, int32_t max);
    // Uniform inside the sphere of radius 1.
    Vec3 inside_unit_sphere();

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
