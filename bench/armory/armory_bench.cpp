// Opening the weapons panel of the real menu with the whole catalogue: the tap
// on a level's ARMORY button until the frame after it, in which the armory
// starts (used-up armour and kits, the first panel, the item on show, the
// figure's equipped items, the cash). A player who owns and has upgraded a
// good part of the catalogue, so every status is read. Headless: the figure
// is what the frame costs without drawing it. Each measured opening is of a
// freshly loaded menu (the loading is not timed).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "tests/game_armory/armory_run.h"
#include "tests/game_armory/armory_value.h"

namespace {

void seasoned_player(engine::Prefs& prefs) {
    prefs.set_string(keys::FirstTime, "false");
    prefs.set_int(keys::Cash, 250000);
    prefs.set_int(keys::Unlocked_Levels, 9);
    const char* owned[] = {"SMG", "AK-74", "M-1911", "JH-52", "RSA-SNIPER", "SHOTGUN", "AR-2 (40% - Bullet Damage)",
                           "MD-1 (25% Health Recovery)", "AK-47 Assault Rifle"};
    for (const char* name : owned) prefs.set_string(keys::Status(name), keys::Purchased);
    for (const char* name : {"AK-74", "JH-52", "AR-2 (40% - Bullet Damage)", "MD-1 (25% Health Recovery)"}) {
        prefs.set_string(keys::Status(name), keys::Equipped);
    }
    prefs.set_int(keys::AR, 14);
    prefs.set_int(keys::MD, 13);
    for (const char* name : {"AK-74", "JH-52"}) prefs.set_int(keys::Weapon_Upgrade(name), 2);
}

void BM_ArmoryOpen(benchmark::State& state) {
    engine::log::set_console(false);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Prefs prefs(engine::Prefs::kInMemory);
        seasoned_player(prefs);
        {
            auto run = std::make_unique<armory_test::Run>(prefs);
            run->tap("Canvas/Main_Panel/Play");
            run->tap("Canvas/Mission_Panel/Mission_1");
            run->tap("Canvas/Level_Panel/Level_Screen/Level_1");
            state.ResumeTiming();
            run->tap("Canvas/Level_Panel/Level_Screen/Description/Armory");
            benchmark::DoNotOptimize(run->armory().W_Name);
            state.PauseTiming();
            if (run->armory().W_Name.empty()) state.SkipWithError("the armory showed no item");
            run.reset();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ArmoryOpen)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
