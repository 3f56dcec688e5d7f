// One headless frame of the real game scene: a level (its index the argument)
// loaded from the content folder, its follow-up waves released and every enemy
// alerted, so all of them run, take cover, shoot and throw around the player on
// the full map. The player is kept alive so the fight goes on. Each iteration is
// one 60 Hz frame; the median over the 600 frames is reported as `median_ms`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/game_scene/level_fixture.h"
#include "bench/game_scene/manual_timing.h"

namespace {

void BM_LevelFrame(benchmark::State& state) {
    bench::LevelFixture level(static_cast<int>(state.range(0)));
    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) bench::time_iteration(state, ms, [&] { level.step(); });
    state.counters["median_ms"] = bench::median(ms);
    state.counters["soldiers"] = level.soldiers;
    state.counters["alerted_at_end"] = level.alerted();
}
BENCHMARK(BM_LevelFrame)->DenseRange(0, 9)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// The heaviest shooting: level 2 with every soldier alerted while the player holds fire with the
// weapon that casts the most rays per shot (nine), impacts, tracers and cases included.
constexpr const char* kMostRays = "REMINGTON-1100 SHOTGUN";

void BM_FirefightFrame(benchmark::State& state) {
    bench::LevelFixture level(1, kMostRays);
    for (int i = 0; i < 120; ++i) level.step_firefight();
    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        level.keep_fighting();
        bench::time_iteration(state, ms, [&] { level.step(); });
    }
    state.counters["median_ms"] = bench::median(ms);
    state.counters["alerted_at_end"] = level.alerted();
    state.counters["objects"] = static_cast<double>(level.objects());
}
BENCHMARK(BM_FirefightFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whether a long firefight fills the scene: objects after the first minute and after ten.
void BM_FirefightGrowth(benchmark::State& state) {
    for (auto _ : state) {
        bench::LevelFixture level(1, kMostRays);
        constexpr int kMinute = 60 * 60;
        for (int i = 0; i < kMinute; ++i) level.step_firefight();
        const auto after_one = static_cast<double>(level.objects());
        for (int i = 0; i < 9 * kMinute; ++i) level.step_firefight();
        const auto after_ten = static_cast<double>(level.objects());
        state.counters["objects_1min"] = after_one;
        state.counters["objects_10min"] = after_ten;
        state.counters["growth_pct"] = (after_ten - after_one) / after_one * 100;
    }
}
BENCHMARK(BM_FirefightGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
