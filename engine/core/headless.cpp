/*
 * Steps a world in fixed-size frames, by count, by duration or until a condition holds.
 */
#include "engine/core/headless.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) world_.step(frame_seconds_);
}

void HeadlessDriver::run_for(double seconds) {
    // Rounded to the nearest frame: 0.11 s at 1/60 is 7 steps.
    step(static_cast<int>(std::llround(seconds / frame_seconds_)));
}

bool HeadlessDriver::run_until(const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        world_.step(frame_seconds_);
    }
    return done();
}

}  // namespace engine
