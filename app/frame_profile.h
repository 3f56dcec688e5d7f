#pragma once
// --profile: where each frame's time went, part by part, kept for the whole run
// and summed up at its end (the median frame, the worst frame of play and its
// parts), and each frame's line in the trace when there is one. The frame in
// which a scene switches (or the first after a scene loaded between frames) is
// loading, not play, and is reported on its own.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace app {

class Trace;

class FrameProfiler {
public:
    explicit FrameProfiler(engine::World& world);
    ~FrameProfiler();
    FrameProfiler(const FrameProfiler&) = delete;
    FrameProfiler& operator=(const FrameProfiler&) = delete;

    // Around each frame: `begin` before the script's turn and the world's step; `end` after them
    // (and after drawing, whose milliseconds `draw_ms` gives; 0 headless).
    void begin_frame();
    void end_frame(double draw_ms, Trace* trace);
    // Around what the automation writes out for itself (a dump of the scene, a screenshot): no part
    // of the game's frame, so its time is left out of the frame's.
    void pause();
    void resume();

    // The table printed at the end of the run.
    std::string summary() const;

private:
    struct Frame {
        uint64_t number = 0;
        double ms = 0;      // the whole frame: the world's step and drawing
        double cpu_ms = 0;  // the process's processor time in it, every thread's
        double parts[engine::FrameProfile::kParts + 1] = {};  // the world's parts, then drawing
        bool switched = false;  // a scene switched in it
    };
    engine::World& world_;
    int hook_ = 0;
    bool in_frame_ = false;
    bool switched_ = false;
    bool loaded_between_frames_ = false;  // the next frame starts the scene loaded before it
    double began_ = 0;
    double began_cpu_ = 0;
    double paused_at_ = 0, paused_cpu_at_ = 0;
    double paused_ms_ = 0, paused_cpu_ms_ = 0;  // left out of this frame so far
    std::vector<Frame> frames_;
};

}  // namespace app
