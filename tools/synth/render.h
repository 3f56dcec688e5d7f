#pragma once
// Turns a recipe into samples. Pure and deterministic: the same recipe and
// sample rate give the same samples on every run.
#include <cstdint>
#include <vector>

#include "tools/synth/recipe.h"

namespace synth {

struct Rendered {
    int channels = 1;
    int sample_rate = 44100;
    std::vector<int16_t> samples;  // interleaved, exactly length × rate frames
};

Rendered render(const Sound& sound, int sample_rate);

}  // namespace synth
