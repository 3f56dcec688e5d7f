#include "app/app.h"

#include <cstdio>

#include <GLES3/gl3.h>
#include <SDL_timer.h>

#include "app/window.h"
#include "engine/core/application.h"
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
        return options_.headless ? run_headless() : run_windowed();
    } catch (const ScriptError& e) {
        engine::log::error(std::string("script error: ") + e.what());
        return 3;
    }
}

bool App::frame(double now, float dt) {
    if (world_.extension<engine::Application>().quit_requested()) return false;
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
    world_.extension<engine::Application>().set_headless(true);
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

namespace app {

int App::run_windowed() {
    std::string why_not;
    std::unique_ptr<Window> window = Window::open(options_.width, options_.height, why_not);
    if (!window) {
        std::fputs(why_not.c_str(), stderr);
        return 2;
    }
    engine::Input::of(world_).set_screen_size(window->width(), window->height());
    engine::log::info("shooter: no game scene is built yet; showing an empty world");
    const uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double previous = 0;
    for (int i = 0; !options_.frames || i < *options_.frames; ++i) {
        if (!window->pump(world_)) break;
        double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        float dt = i == 0 ? 1.0f / 60.0f : static_cast<float>(now - previous);
        previous = now;
        if (!frame(now, dt)) break;
        glViewport(0, 0, window->width(), window->height());
        glClearColor(0.45f, 0.6f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swap();
    }
    return exit_code_;
}

}  // namespace app
