// The game executable.
#include <cstdio>

#include "app/options.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit_code = app::parse_options(argc, argv, options)) return *exit_code;

    engine::World world;
    engine::Prefs prefs(options.prefs.empty() ? engine::Prefs::default_path() : options.prefs);
    world.set_prefs(&prefs);
    if (options.seed) world.random().seed(*options.seed);

    // The scenes do not exist yet: the runtime runs headless, stepping an empty world.
    engine::log::info("shooter: no game scene is built yet; running the headless runtime only");
    engine::HeadlessDriver driver(world, options.dt);
    if (options.frames) {
        driver.step(*options.frames);
    } else {
        driver.run_for(options.seconds.value_or(1.0));
    }
    std::printf("ran %llu frames, %.2f s of game time\n", static_cast<unsigned long long>(world.time().frame_count),
                world.time().time);
    return 0;
}
