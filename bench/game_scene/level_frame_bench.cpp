// One headless frame of the real game scene: level 2 (index 1) loaded from the
// content folder, its follow-up wave released and every soldier alerted, so all
// four run, take cover, shoot and throw around the player on the full map. The
// player is kept alive so the fight goes on. Each iteration is one 60 Hz frame;
// the median over the 600 frames is reported as `median_ms`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/registration.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/enemy_controller.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/playercontroller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_Level2Frame(benchmark::State& state) {
    engine::AudioDevice::set_shared(std::make_shared<engine::AudioDevice>(engine::AudioDevice::Options::silent()));
    engine::Prefs prefs(engine::Prefs::kInMemory);
    prefs.set_int(keys::L_No, 1);
    engine::World world;
    world.set_prefs(&prefs);
    world.extension<engine::Screen>().set_size(1280, 720);
    engine::Content& content = engine::Content::of(world);
    app::register_everything(content.assets());
    content.set_root(app::find_content_root());
    content.scenes().load_scene_now(1);
    world.step(kFrame);

    // The wave as the mission controller releases it, then everyone alerted.
    Game_Controller& mission = *Game_Controller::Instance;
    mission.WC = 1;
    mission.Call_Next_Wave();
    int soldiers = 0;
    world.visit_active([&](engine::GameObject& o) {
        if (auto* s = o.get_component<Enemy_Controller>()) {
            s->Active_Enemy();
            ++soldiers;
        }
    });
    playercontroller& player = *playercontroller::Instance;
    for (int i = 0; i < 120; ++i) {
        player.hitpoints = 100;
        world.step(kFrame);
    }

    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        player.hitpoints = 100;
        const auto begin = std::chrono::steady_clock::now();
        world.step(kFrame);
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["soldiers"] = soldiers;
    int alerted = 0;
    world.visit_active([&](engine::GameObject& o) {
        if (auto* s = o.get_component<Enemy_Controller>(); s && s->Alert && !s->Death) ++alerted;
    });
    state.counters["alerted_at_end"] = alerted;
}
BENCHMARK(BM_Level2Frame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
