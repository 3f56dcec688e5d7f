/*
 * Settles the drawing quality in a fixed order: a flag that parses, a saved 0 to 2, low for a
 * software rasteriser, then the automatic level. Each `current` call also decides whether frames
 * are timed, and `frame_drawn` acts on that answer, so it needs a `current` call before it. A slow
 * batch lowers the automatic level, which later automatic choices return.
 */
#include "app/quality.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/mission/keys.h"

namespace app {

namespace {

const char* name(engine::RenderQuality q) {
    switch (q) {
        case engine::RenderQuality::Low:
            return "low";
        case engine::RenderQuality::Medium:
            return "medium";
        case engine::RenderQuality::High:
            break;
    }
    return "high";
}

}  // namespace

engine::RenderQuality QualityChoice::current(const Options& options, const engine::Prefs& prefs, bool software) {
    measuring_ = false;
    if (auto flag = engine::parse_quality(options.quality)) return *flag;
    if (prefs.has_key(keys::Graphics_Quality)) {
        const int saved = prefs.get_int(keys::Graphics_Quality, kAutomatic);
        if (saved >= 0 && saved <= 2) return static_cast<engine::RenderQuality>(saved);
        if (saved != kAutomatic && warned_ != saved) {
            engine::log::warn(std::string("\"") + keys::Graphics_Quality + "\" is " + std::to_string(saved) +
                              ", not 0, 1, 2 or 3: choosing the quality for this device");
            warned_ = saved;
        }
    }
    if (software) return engine::RenderQuality::Low;
    // Timing stops at low, which has no level beneath it to step to.
    measuring_ = !settled_ && automatic_ != engine::RenderQuality::Low;
    return automatic_;
}

void QualityChoice::frame_drawn(double seconds) {
    if (!measuring_) return;
    // Frames 1 to 30 are dropped and 31 to 90 kept, so a verdict comes on the 90th.
    if (++seen_ <= kSettleFrames) return;
    times_.push_back(seconds);
    if (static_cast<int>(times_.size()) < kMeasuredFrames) return;
    // Only the middle element has to be in its sorted place; with 60 times, up to 29 slow frames
    // still leave a fast one at index 30.
    std::nth_element(times_.begin(), times_.begin() + kMeasuredFrames / 2, times_.end());
    const double median = times_[kMeasuredFrames / 2];
    times_.clear();
    seen_ = 0;
    if (median <= kBudgetSeconds) {
        // Fast enough: kept for the rest of the run, and the frames go untimed.
        settled_ = true;
        measuring_ = false;
        return;
    }
    automatic_ = static_cast<engine::RenderQuality>(static_cast<int>(automatic_) - 1);
    engine::log::info("frames took " + std::to_string(static_cast<int>(median * 1000 + 0.5)) +
                      " ms to draw: drawing at " + name(automatic_) + " quality");
}

}  // namespace app
