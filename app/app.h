#pragma once
// The game executable's run: the world, the preferences, the assets, the
// optional trace and script, and the frame loop, windowed or headless.
#include <future>
#include <memory>
#include <optional>

#include "app/automation/runner.h"
#include "app/bot/bot.h"
#include "app/display.h"
#include "app/options.h"
#include "app/quality.h"
#include "app/trace.h"
#include "engine/content/asset.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace engine {
class GlContext;
class Renderer;
}  // namespace engine

namespace app {

class Window;
class Diagnostics;
class AppLifecycle;
class FrameProfiler;

class App {
public:
    explicit App(Options options);
    ~App();

    engine::World& world() { return world_; }
    // Runs until quit; returns the process exit code.
    int run();

private:
    // Waits for the first scene's load begun at construction (read while the window opened).
    void open_first_scene();
    // After each frame shown: --ready-fd's lines; false when --until-settled ends the run here.
    bool after_frame();
    int run_headless();
    int run_windowed();
    // One frame at `now` on the app's clock, lasting `dt` and ending at `frame_end` on that clock: the
    // script's due actions, then the world. False when the run should end.
    bool frame(double now, float dt, double frame_end);
    // --list-controls: every control of the scene, its path, what it takes and whether it is shown.
    void list_controls() const;
    void draw();
    // The renderer at the quality asked for now, made anew when that changed.
    void use_renderer();
    // A PNG of the frame as it is now; headless runs draw it off screen.
    void screenshot(const std::string& file);
    void connect_script_driver();
    // Seconds since the window's loop began.
    double real_seconds() const;

    Options options_;
    engine::World world_;
    std::unique_ptr<FrameProfiler> profiler_;  // hooked into the world: made after it, gone before it
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<Trace> trace_;
    uint64_t clock_start_ = 0;  // performance counter when the window's loop began
    std::optional<ScriptRunner> script_;
    std::unique_ptr<bot::Player> bot_;
    ScriptDriver driver_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<engine::GlContext> offscreen_;  // headless screenshots
    std::unique_ptr<engine::Renderer> renderer_;
    QualityChoice quality_choice_;
    std::unique_ptr<Diagnostics> diagnostics_;
    Display display_;
    std::unique_ptr<AppLifecycle> lifecycle_;
    engine::SceneLoad first_scene_;
    std::future<void> font_baked_;  // the UI's font, baked on a thread of its own at start
    bool shown_first_frame_ = false;
    bool settled_ = false;
    int exit_code_ = 0;
};

}  // namespace app
