/*
 * Times each frame by wall clock and by processor time, keeps one record per frame, and turns the
 * records into a text table at the end. The calls go in order: begin_frame(), then pause() and
 * resume() in pairs as needed, then end_frame(), which subtracts the paused time and stores the
 * record. A scene-loaded hook shares two flags with them that sort a frame into loading or play.
 */
#include "app/frame_profile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/trace.h"

namespace app {

namespace {

// Drawing takes the slot after the world's own parts, which is why the parts array has one extra
// element and the loops run up to and including kDraw.
constexpr int kDraw = engine::FrameProfile::kParts;

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's processor time, every thread's: a frame that waits for work shows on it, a frame
// in which the system ran other programs does not. On a shared machine that tells them apart.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

const char* part_name(int part) {
    return part == kDraw ? "draw" : engine::FrameProfile::name(static_cast<engine::FrameProfile::Part>(part));
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 10 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace

FrameProfiler::FrameProfiler(engine::World& world) : world_(world) {
    world_.set_profiling(true);
    // A load that finishes inside a frame makes that frame a loading one. One finished between
    // frames (the first scene) makes the next frame so: it runs the new objects' start(), which a
    // load through the loader runs in its switching frame.
    hook_ = world_.add_hook(engine::Phase::SceneLoaded, [this] {
        switched_ = true;
        loaded_between_frames_ = !in_frame_;
    });
}

FrameProfiler::~FrameProfiler() {
    // The hook holds a pointer to this object, so it has to go before the object does.
    world_.remove_hook(hook_);
    world_.set_profiling(false);
}

void FrameProfiler::begin_frame() {
    in_frame_ = true;
    // Takes over a load that finished since the last frame, then clears the flag so that one load
    // marks one frame. A load later in this frame sets switched_ again through the hook.
    switched_ = loaded_between_frames_;
    loaded_between_frames_ = false;
    paused_ms_ = paused_cpu_ms_ = 0;
    began_ = now_ms();
    began_cpu_ = cpu_ms();
}

void FrameProfiler::pause() {
    paused_at_ = now_ms();
    paused_cpu_at_ = cpu_ms();
}

void FrameProfiler::resume() {
    paused_ms_ += now_ms() - paused_at_;
    paused_cpu_ms_ += cpu_ms() - paused_cpu_at_;
}

void FrameProfiler::end_frame(double draw_ms, Trace* trace) {
    in_frame_ = false;
    Frame f;
    f.number = world_.time().frame_count;
    // With 30 ms since begin_frame() and 10 ms of them paused, the frame counts as 20 ms.
    f.ms = now_ms() - began_ - paused_ms_;
    f.cpu_ms = cpu_ms() - began_cpu_ - paused_cpu_ms_;
    f.switched = switched_;
    // Without a profile from the world, its parts stay zero and only the drawing slot is filled.
    if (const engine::FrameProfile* p = world_.last_frame_profile()) {
        std::copy(std::begin(p->ms), std::end(p->ms), f.parts);
    }
    f.parts[kDraw] = draw_ms;
    frames_.push_back(f);
    if (trace) {
        nlohmann::json parts = nlohmann::json::object();
        for (int i = 0; i <= kDraw; ++i) parts[part_name(i)] = f.parts[i];
        trace->write({{"type", "frame_time"}, {"ms", f.ms}, {"cpu_ms", f.cpu_ms}, {"parts", parts}, {"scene_switch", f.switched}});
    }
}

std::string FrameProfiler::summary() const {
    std::vector<double> play, play_cpu;
    const Frame* worst = nullptr;
    const Frame* worst_cpu = nullptr;
    const Frame* worst_switch = nullptr;
    for (const Frame& f : frames_) {
        if (f.switched) {
            // Loading frames compete only among themselves, so a long load can't become the worst
            // frame of play or shift the medians.
            if (!worst_switch || f.ms > worst_switch->ms) worst_switch = &f;
            continue;
        }
        play.push_back(f.ms);
        play_cpu.push_back(f.cpu_ms);
        if (!worst || f.ms > worst->ms) worst = &f;
        if (!worst_cpu || f.cpu_ms > worst_cpu->cpu_ms) worst_cpu = &f;
    }
    char line[256];
    std::string out;
    // The first frame of play sets both worst and worst_cpu, so past this check neither is null.
    if (!worst) return "profile: no frame of play\n";
    const double mid = median(play);
    // A median of 16 ms and a worst of 40 ms print as 2.5x; a median of zero prints 0.0 instead of
    // dividing by it.
    std::snprintf(line, sizeof line,
                  "profile: %zu frames of play, median %.3f ms, worst %.3f ms (frame %llu, %.1fx the median)\n",
                  play.size(), mid, worst->ms, static_cast<unsigned long long>(worst->number),
                  mid > 0 ? worst->ms / mid : 0.0);
    out += line;
    const double mid_cpu = median(play_cpu);
    std::snprintf(line, sizeof line,
                  "profile: processor time, median %.3f ms, worst %.3f ms (frame %llu, %.1fx the median)\n", mid_cpu,
                  worst_cpu->cpu_ms, static_cast<unsigned long long>(worst_cpu->number),
                  mid_cpu > 0 ? worst_cpu->cpu_ms / mid_cpu : 0.0);
    out += line;
    if (worst_switch) {
        std::snprintf(line, sizeof line, "profile: %zu frames switching scenes, the longest %.3f ms (frame %llu)\n",
                      frames_.size() - play.size(), worst_switch->ms,
                      static_cast<unsigned long long>(worst_switch->number));
        out += line;
    }
    out += "  part          median ms   max ms   worst frame ms\n";
    for (int i = 0; i <= kDraw; ++i) {
        std::vector<double> values;
        double max = 0;
        for (const Frame& f : frames_) {
            if (f.switched) continue;
            values.push_back(f.parts[i]);
            max = std::max(max, f.parts[i]);
        }
        // The last column holds the parts of the one worst frame, while the maximum of a part may
        // come from another frame.
        std::snprintf(line, sizeof line, "  %-13s %9.3f %9.3f %12.3f\n", part_name(i), median(values), max,
                      worst->parts[i]);
        out += line;
    }
    return out;
}

}  // namespace app
