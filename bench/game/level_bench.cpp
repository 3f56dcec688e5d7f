// One headless frame of level 2 of the real game scene, with every soldier alerted and fighting.
// Argument 0: the level as it starts (its first two soldiers); 1: its follow-up wave released as
// the mission controller releases it, so all four of the level fight at once. Each iteration is
// one 60 Hz frame; the median over the 600 frames is `median_ms`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/playercontroller.h"

namespace {

void BM_Level2Frame(benchmark::State& state) {
    engine::log::set_console(false);
    engine::AudioDevice::set_shared(
        std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
    engine::Prefs prefs(engine::Prefs::kInMemory);
    prefs.set_int(keys::L_No, 1);
    engine::World world;
    world.set_prefs(&prefs);
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    content.set_root(app::find_content_root());
    content.scenes().load_scene_now(1);
    for (int i = 0; i < 10; ++i) world.step(1.0f / 60);
    // The player survives the measurement, so every frame is a frame of fighting.
    if (playercontroller::Instance) playercontroller::Instance->hitpoints = 1e9f;
    if (state.range(0) == 1 && Game_Controller::Instance) {
        Game_Controller::Instance->WC = 1;
        Game_Controller::Instance->Call_Next_Wave();
    }
    for (engine::GameObject* enemy : world.find_objects_with_tag("Enemy")) {
        enemy->send_message("Alert_Enemy", {}, engine::SendOptions::DontRequireReceiver);
    }
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60);

    std::vector<double> frames;
    frames.reserve(600);
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        world.step(1.0f / 60);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["enemies"] = static_cast<double>(world.find_objects_with_tag("Enemy").size());
    engine::log::set_console(true);
}
BENCHMARK(BM_Level2Frame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
