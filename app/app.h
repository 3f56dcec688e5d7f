#pragma once
// The game executable's run: the world, the preferences, the optional trace
// and script, and the frame loop, windowed or headless.
#include <functional>
#include <memory>
#include <optional>

#include "app/automation/runner.h"
#include "app/options.h"
#include "app/trace.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace app {

class App {
public:
    explicit App(Options options);
    ~App();

    engine::World& world() { return world_; }
    // Runs until quit; returns the process exit code.
    int run();

    // Filled by the platform layer: the script's view of the UI and the renderer.
    ScriptDriver& script_driver() { return driver_; }

private:
    int run_headless();
    int run_windowed();
    bool frame(double now, float dt);  // false when the run should end

    Options options_;
    engine::World world_;
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<Trace> trace_;
    std::optional<ScriptRunner> script_;
    ScriptDriver driver_;
    int exit_code_ = 0;
};

}  // namespace app
