#pragma once
// Steps a world at a fixed frame time with no window and no sound, so a run is repeatable.
#include <cstdint>
#include <functional>

namespace engine {

class World;

class HeadlessDriver {
public:
    explicit HeadlessDriver(World& world, float frame_seconds = 1.0f / 60.0f)
        : world_(world), frame_seconds_(frame_seconds) {}
    float frame_seconds() const { return frame_seconds_; }
    void step(int frames = 1);
    // Steps until `seconds` of real (unscaled) time have passed.
    void run_for(double seconds);
    // Steps until `done` holds or `max_frames` pass; returns whether it held.
    bool run_until(const std::function<bool()>& done, int max_frames);

private:
    World& world_;
    float frame_seconds_;
};

}  // namespace engine
