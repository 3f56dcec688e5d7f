#pragma once
#include <cstdint>

namespace engine {

// The clocks of one frame. `time` is the scaled game clock since the
// application started; it does not restart with a scene.
struct Time {
    double time = 0;
    double unscaled_time = 0;
    double level_load_time = 0;  // `time` when the current scene was loaded
    float delta_time = 0;          // scaled, capped; the fixed step inside fixed_update
    float unscaled_delta_time = 0;
    float time_scale = 1;
    float maximum_delta_time = 1.0f / 3.0f;
    float fixed_delta_time = 0.02f;
    double fixed_time = 0;
    int max_fixed_steps = 8;  // per frame; the excess time is dropped so a slow frame cannot snowball
    uint64_t frame_count = 0;
    bool in_fixed_step = false;

    double time_since_level_load() const { return time - level_load_time; }
};

}  // namespace engine
