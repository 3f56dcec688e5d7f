// Leaving a level through the loader, headless, on the real game scene.
//
// BM_SceneSwitch: the level-failed panel's RESTART tapped (a click through the
// event system, as a finger's) to the end of the first frame of the new game
// scene; each iteration is one restart, wall time, 60 Hz frames as a headless
// run steps them (the loader's 0.05 s pause included). `median_ms` is the figure.
//
// BM_RestartMemory: 100 restarts in a row, the process's peak resident memory
// (VmHWM) read after the 10th and after the 100th; flat memory means
// `growth_pct` near 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/nav_cache.h"
#include "app/registration.h"
#include "bench/game_scene/manual_timing.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "game/mission/game_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kRestart = "Canvas/Level_Failed_Panel/Box/Restart";

struct GameScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    bool switched = false;

    GameScene() {
        engine::AudioDevice::set_shared(
            std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
        world.set_prefs(&prefs);
        world.extension<engine::Screen>().set_size(1280, 720);
        engine::Content& content = engine::Content::of(world);
        app::register_everything(content.assets());
        content.set_root(app::find_content_root());
        app::configure_nav_cache(world, SHOOTER_BENCH_NAV_CACHE);  // the benchmarks' own folder
        // As a headless run: the frame after a load starts waits for the reader.
        content.scenes().set_wait_for_reading(true);
        content.scenes().set_switch_observer([this](int) { switched = true; });
        content.scenes().load_scene_now(1);
        for (int i = 0; i < 30; ++i) world.step(kFrame);
    }

    // The failure panel up, as the end of a lost level leaves it (time stopped).
    void show_failure_panel() {
        Game_Controller::Instance->Level_Failed_Panel->set_active(true);
        world.set_time_scale(0);
    }

    // Taps restart and steps until the new scene's first frame has run; returns the frames taken.
    int restart() {
        switched = false;
        if (!engine::EventSystem::of(world).click(kRestart)) throw std::runtime_error("restart refused");
        int frames = 0;
        while (!switched) {
            world.step(kFrame);
            ++frames;
            if (frames > 600) throw std::runtime_error("the scene never switched");
        }
        return frames;
    }
};

double peak_resident_mb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void BM_SceneSwitch(benchmark::State& state) {
    GameScene game;
    std::vector<double> ms;
    int frames = 0;
    for (auto _ : state) {
        game.show_failure_panel();
        bench::time_iteration(state, ms, [&] { frames = game.restart(); });
    }
    state.counters["median_ms"] = bench::median(ms);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SceneSwitch)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RestartMemory(benchmark::State& state) {
    for (auto _ : state) {
        GameScene game;
        double after_10 = 0, after_100 = 0;
        for (int i = 1; i <= 100; ++i) {
            game.show_failure_panel();
            game.restart();
            if (i == 10) after_10 = peak_resident_mb();
        }
        after_100 = peak_resident_mb();
        state.counters["peak_rss_10_MB"] = after_10;
        state.counters["peak_rss_100_MB"] = after_100;
        state.counters["growth_pct"] = (after_100 - after_10) / after_10 * 100;
    }
}
BENCHMARK(BM_RestartMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
