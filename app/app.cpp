#include "app/app.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace app {

App::App(Options options) : options_(std::move(options)) {
    if (options_.seed) world_.random().seed(*options_.seed);
    if (!options_.trace.empty()) trace_ = std::make_unique<Trace>(options_.trace, world_);
    prefs_ = std::make_unique<engine::Prefs>(options_.prefs.empty() ? engine::Prefs::default_path() : options_.prefs);
    world_.set_prefs(prefs_.get());
    if (trace_) trace_->watch(*prefs_);
    engine::Input::of(world_).set_screen_size(options_.width, options_.height);
    if (!options_.script.empty()) script_.emplace(load_script(options_.script), world_, trace_.get(), driver_);
}

App::~App() {
    // The trace watches the store: it goes first.
    trace_.reset();
    world_.set_prefs(nullptr);
}

int App::run() {
    try {
        return run_headless();
    } catch (const ScriptError& e) {
        engine::log::error(std::string("script error: ") + e.what());
        return 3;
    }
}

bool App::frame(double now, float dt) {
    if (script_) {
        script_->tick(now);
        if (auto code = script_->quit_code()) {
            exit_code_ = *code;
            return false;
        }
    }
    world_.step(dt);
    return true;
}

int App::run_headless() {
    engine::log::info("shooter: no game scene is built yet; running the headless runtime only");
    const float dt = options_.dt;
    const int frames = options_.frames.value_or(0);
    // Without --frames or --seconds a headless run ends with its script, or after one second.
    const double seconds = options_.seconds.value_or(frames ? 0.0 : (script_ ? 3600.0 : 1.0));
    double now = 0;
    for (int i = 0;; ++i) {
        if (frames ? i >= frames : now + 1e-9 >= seconds) break;
        if (!frame(now, dt)) break;
        now += dt;
        if (script_ && script_->done() && !options_.frames && !options_.seconds) break;
    }
    std::printf("ran %llu frames, %.2f s of game time\n",
                static_cast<unsigned long long>(world_.time().frame_count), world_.time().time);
    return exit_code_;
}

}  // namespace app
