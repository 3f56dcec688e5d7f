#include "app/app.h"

#include "engine/services/services.h"

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_timer.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

#include "app/diagnostics.h"
#include "app/frame_profile.h"
#include "app/lifecycle.h"
#include "app/nav_cache.h"
#include "app/player_settings.h"
#include "app/quality.h"
#include "app/registration.h"
#include "app/window.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace app {

App::App(Options options) : options_(std::move(options)) {
    // Headless runs make no sound; the device is shared by every world of the run.
    if (options_.headless) {
        engine::AudioDevice::set_shared(std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
    }
    engine::Content& content = engine::Content::of(world_);
    register_everything(content.assets());
    content.set_root(find_content_root());
    // The first scene is read on the loading thread while the rest starts up and the window opens,
    // and the UI's font baked on another when a frame will be drawn: the first frame's text needs it.
    first_scene_ = content.scenes().load_scene(options_.scene);
    if (!options_.headless || !options_.screenshot.empty()) font_baked_ = std::async(std::launch::async, [] {
        try {
            engine::default_font();
        } catch (const std::exception&) {
            // The first text drawn asks again and reports it.
        }
    });
    if (options_.seed) world_.random().seed(*options_.seed);
    if (!options_.trace.empty()) {
        trace_ = std::make_unique<Trace>(options_.trace, world_);
        content.scenes().set_switch_observer([this](int index) { trace_->write({{"type", "scene"}, {"index", index}}); });
    }
    prefs_ = std::make_unique<engine::Prefs>(options_.prefs.empty() ? engine::Prefs::default_path() : options_.prefs);
    // A path the user chose that is no store of ours is a mistake to report, not a run to play from memory.
    if (!options_.prefs.empty() && !prefs_->refusal().empty()) {
        throw std::runtime_error("--prefs " + options_.prefs + ": " + prefs_->refusal());
    }
    world_.set_prefs(prefs_.get());
    if (trace_) trace_->watch(*prefs_);
    // What play deferred (the counts spent in a fight) is committed as the next scene arrives,
    // behind the loading screen, rather than with a sync in a frame of play.
    world_.add_hook(engine::Phase::SceneLoaded, [this] {
        if (world_.has_prefs()) world_.prefs().flush();
    });
    // The offline services. The store's orders are kept beside the preferences, as a real store
    // keeps them on its side: a payment the game has not finished comes back next run.
    engine::Services::of(world_).use_sandbox(engine::SandboxConfig::parse(options_.sandbox).value_or(engine::SandboxConfig{}),
                                             prefs_->persistent() ? prefs_->path() + "-store" : std::string());
    world_.extension<engine::Screen>().set_size(options_.width, options_.height);
    if (options_.insets.size() == 4) {
        const auto& i = options_.insets;
        display_.override_insets(engine::ScreenInsets{i[0], i[1], i[3], i[2]});
    }
    display_.override_dpi(options_.dpi);
    display_.apply(world_.extension<engine::Screen>(), nullptr);
    lifecycle_ = std::make_unique<AppLifecycle>(world_, [this]() -> size_t {
        return renderer_ ? renderer_->release_unused() : 0;
    });
    engine::Input::of(world_).set_map(engine::InputMap::load(content.root() / "input.json"));
    // The UI's events hook in after the input's before the first frame, so a finger down in the
    // first frame reaches the controls (made on demand, it would only start listening in the frame's update).
    engine::EventSystem::of(world_);
    configure_nav_cache(world_);
    connect_script_driver();
    if (!options_.script.empty()) script_.emplace(load_script(options_.script), world_, trace_.get(), driver_);
    if (options_.bot) {
        bot::Options how;
        how.last_level = *options_.bot - 1;
        how.tries = options_.bot_tries;
        how.first_level = options_.bot_from - 1;
        bot_ = std::make_unique<bot::Player>(world_, driver_, how);
    }
    // Headless runs switch scenes on the same frame every time.
    content.scenes().set_wait_for_reading(options_.headless);
    if (options_.profile) profiler_ = std::make_unique<FrameProfiler>(world_);
}

void App::open_first_scene() {
    engine::Content::of(world_).scenes().finish_loads();
    // Its error is logged by the loader; there is nothing to run without it.
    if (first_scene_.failed()) throw std::runtime_error("the game cannot start without its first scene");
}

bool App::after_frame() {
    auto tell = [this](const char* line) {
        if (!options_.ready_fd) return;
        const std::string text = std::string(line) + "\n";
        if (::write(*options_.ready_fd, text.data(), text.size()) < 0) options_.ready_fd.reset();
    };
    if (!shown_first_frame_) {
        shown_first_frame_ = true;
        tell("first_frame");
    }
    if (!settled_ && !engine::Content::of(world_).scenes().loading()) {
        settled_ = true;
        tell("settled");
        if (options_.until_settled) return false;
    }
    return true;
}

App::~App() {
    lifecycle_.reset();
    // The trace watches the store, the log and the scenes: it goes first.
    engine::Content::of(world_).scenes().set_switch_observer(nullptr);
    trace_.reset();
    world_.set_prefs(nullptr);
}

void App::connect_script_driver() {
    driver_.ui = [this](const std::string& path, UiAction action) {
        engine::EventSystem& events = engine::EventSystem::of(world_);
        engine::ControlResult result = action == UiAction::Tap     ? events.click(path)
                                       : action == UiAction::Press ? events.press(path)
                                                                   : events.release(path);
        if (!result) throw std::runtime_error(result.message);
    };
    driver_.look_point = [this] {
        // The right half of the screen turns the view.
        engine::Vec2 size = world_.extension<engine::Screen>().size();
        return engine::Vec2(size.x * 0.75f, size.y * 0.5f);
    };
    driver_.stick_center = [this] {
        engine::Vec2 size = world_.extension<engine::Screen>().size();
        return engine::Vec2(size.x * 0.15f, size.y * 0.25f);
    };
    driver_.screenshot = [this](const std::string& file) { screenshot(file); };
    driver_.own_output = [this](bool begins) {
        if (!profiler_) return;
        if (begins) {
            profiler_->pause();
        } else {
            profiler_->resume();
        }
    };
    // A window's real clock; a headless run's clock is its frame count, which no action moves.
    driver_.clock = [this] { return window_ ? real_seconds() : 0.0; };
    driver_.app_event = [this](const std::string& name) {
        std::optional<SDL_Event> event = AppLifecycle::event_named(name);
        if (!event) throw ScriptError("no app event \"" + name + "\"");
        // A window's events go through SDL's queue as the platform's do; a headless run has none.
        if (window_) {
            SDL_PushEvent(&*event);
            window_->pump(world_);
        } else {
            lifecycle_->handle(*event);
        }
    };
    driver_.display = [this](std::optional<engine::ScreenInsets> insets, std::optional<float> dpi) {
        if (insets) display_.override_insets(insets);
        if (dpi) display_.override_dpi(dpi);
        display_.apply(world_.extension<engine::Screen>(), window_ ? window_->sdl_window() : nullptr);
    };
}

double App::real_seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - clock_start_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

int App::run() {
    // A window opens first, while the scene is read; the rest need only the scene.
    if (options_.headless || options_.list_controls) open_first_scene();
    if (options_.list_controls) {
        list_controls();
        return 0;
    }
    int code = 0;
    try {
        code = options_.headless ? run_headless() : run_windowed();
    } catch (const ScriptError& e) {
        engine::log::error(std::string("script error: ") + e.what());
        code = 3;
    }
    if (profiler_) std::fputs(profiler_->summary().c_str(), stdout);
    return code;
}

void App::list_controls() const {
    // What tap, press and release act on (a press or click handler), and what a finger drags.
    auto visit = [&](const engine::GameObject& o, auto& self) -> void {
        std::string takes;
        for (const auto& c : o.components()) {
            const bool presses = dynamic_cast<const engine::PointerDownHandler*>(c.get()) ||
                                 dynamic_cast<const engine::PointerClickHandler*>(c.get());
            const bool drags = dynamic_cast<const engine::DragHandler*>(c.get()) != nullptr;
            if (!presses && !drags) continue;
            takes += (takes.empty() ? "" : ", ") + c->type().name + (presses ? drags ? " (tap, drag)" : " (tap)" : " (drag)");
        }
        if (!takes.empty()) {
            std::printf("%s\t%s%s\n", o.path().c_str(), takes.c_str(), o.active_in_hierarchy() ? "" : "\thidden");
        }
        for (const auto& child : o.children()) self(*child, self);
    };
    for (const auto& root : world_.roots()) visit(*root, visit);
}

bool App::frame(double now, float dt, double frame_end) {
    if (world_.extension<engine::Application>().quit_requested()) return false;
    if (script_) {
        script_->tick(now, frame_end);
        if (auto code = script_->quit_code()) {
            exit_code_ = *code;
            return false;
        }
    }
    if (bot_) {
        bot_->tick(now, dt);
        if (bot_->finished()) {
            exit_code_ = bot_->exit_code();
            return false;
        }
    }
    apply_master_volume(*prefs_, world_);
    world_.step(dt);
    return true;
}

void App::use_renderer() {
    // A quality chosen in the menu's settings takes effect on the next frame.
    const engine::RenderQuality quality = quality_choice_.current(options_, *prefs_, engine::gl::software_renderer());
    if (!renderer_ || renderer_->quality() != quality) renderer_ = std::make_unique<engine::Renderer>(quality);
}

void App::draw() {
    use_renderer();
    engine::Screen& screen = world_.extension<engine::Screen>();
    const uint64_t start = SDL_GetPerformanceCounter();
    renderer_->render(world_, screen.width(), screen.height());
    if (quality_choice_.measuring()) {
        // Only while the automatic quality is being judged: waiting for the GPU stalls its pipeline.
        glFinish();
        quality_choice_.frame_drawn(static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                    static_cast<double>(SDL_GetPerformanceFrequency()));
    }
}

void App::screenshot(const std::string& file) {
    engine::Screen& screen = world_.extension<engine::Screen>();
    if (!window_ && !offscreen_) {
        // A hidden context is enough to draw a headless frame; the offscreen driver needs no display.
        if (!display_available()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::GlContext::Options hidden;
        hidden.width = screen.width();
        hidden.height = screen.height();
        offscreen_ = std::make_unique<engine::GlContext>(hidden);
    }
    use_renderer();
    engine::Texture image = renderer_->capture(world_, screen.width(), screen.height());
    engine::save_png(image, file);
    engine::log::info("screenshot " + file);
}

int App::run_headless() {
    world_.extension<engine::Application>().set_headless(true);
    const float dt = options_.dt;
    const int frames = options_.frames.value_or(0);
    // Without --frames or --seconds a headless run ends with its script, or after one second.
    const double seconds =
        options_.seconds.value_or(frames ? 0.0 : bot_ ? 4 * 3600.0 : (script_ ? 3600.0 : 1.0));
    if (!frames && !options_.seconds) {
        engine::log::info(script_ ? "headless: no --frames or --seconds; running until the script ends (at most 3600 s)"
                                  : "headless: no --frames or --seconds; running 1 s of game time");
    }
    double now = 0;
    bool out_of_time = false;
    for (int i = 0;; ++i) {
        if (frames ? i >= frames : now + 1e-9 >= seconds) {
            out_of_time = true;
            break;
        }
        if (profiler_) profiler_->begin_frame();
        const bool go_on = frame(now, dt, now + dt);
        if (profiler_) profiler_->end_frame(0, trace_.get());
        if (!go_on || !after_frame()) break;
        now += dt;
        if (script_ && script_->done() && !options_.frames && !options_.seconds) break;
    }
    // Only the limit of a run given no length of its own can cut a script short; that is a failed
    // run. The game quitting by itself (the exit confirmation) is not.
    if (out_of_time && script_ && !script_->done() && !frames && !options_.seconds) {
        throw ScriptError(options_.script + ": still running when the headless limit of " + std::to_string(int(seconds)) +
                          " s of game time was reached");
    }
    if (!options_.screenshot.empty()) screenshot(options_.screenshot);
    std::printf("ran %llu frames, %.2f s of game time\n",
                static_cast<unsigned long long>(world_.time().frame_count), world_.time().time);
    return exit_code_;
}

int App::run_windowed() {
    std::string why_not;
    Display::lock_landscape();
    window_ = Window::open(options_.width, options_.height, why_not);
    if (!window_) {
        std::fputs(why_not.c_str(), stderr);
        return 2;
    }
    open_first_scene();
    window_->on_event([this](const SDL_Event& e) { return lifecycle_->handle(e); });
    lifecycle_->watch_sdl_events();
    diagnostics_ = std::make_unique<Diagnostics>(world_);
    window_->on_key(SDLK_F3, [this] { diagnostics_->toggle(); });
    clock_start_ = SDL_GetPerformanceCounter();
    double previous = 0;
    bool battery = on_battery();
    double power_checked = 0;
    for (int i = 0; !options_.frames || i < *options_.frames; ++i) {
        if (!window_->pump(world_)) break;
        display_.apply(world_.extension<engine::Screen>(), window_->sdl_window());
        double now = real_seconds();
        float dt = i == 0 ? 1.0f / 60.0f : static_cast<float>(now - previous);
        previous = now;
        if (options_.seconds && now >= *options_.seconds) break;
        if (profiler_) profiler_->begin_frame();
        if (!frame(now, dt, now)) break;
        const double draw_began = real_seconds();
        draw();
        if (profiler_) profiler_->end_frame((real_seconds() - draw_began) * 1000, trace_.get());
        diagnostics_->update(dt, renderer_->stats());
        window_->swap();
        window_->start_controllers();
        if (!after_frame()) break;
        // The battery is asked about once a second: SDL reads it from the system each time.
        if (now - power_checked >= 1) {
            battery = on_battery();
            power_checked = now;
        }
        if (const int cap = frame_cap(*prefs_, battery)) {
            const double left = 1.0 / cap - (real_seconds() - now);
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
        }
    }
    if (!options_.screenshot.empty()) screenshot(options_.screenshot);
    return exit_code_;
}

}  // namespace app
