// One headless frame of the real game scene: level 2 (index 1) loaded from the
// content folder, its follow-up wave released and every soldier alerted, so all
// four run, take cover, shoot and throw around the player on the full map. The
// player is kept alive so the fight goes on. Each iteration is one 60 Hz frame;
// the median over the 600 frames is reported as `median_ms`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/game_scene/level_fixture.h"
#include "bench/game_scene/manual_timing.h"

namespace {

void BM_Level2Frame(benchmark::State& state) {
    bench::LevelFixture level(1);
    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) bench::time_iteration(state, ms, [&] { level.step(); });
    state.counters["median_ms"] = bench::median(ms);
    state.counters["soldiers"] = level.soldiers;
    state.counters["alerted_at_end"] = level.alerted();
}
BENCHMARK(BM_Level2Frame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
