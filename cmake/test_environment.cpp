// Built into every test program: tests run with no display and no sound card, so
// SDL and OpenAL get their null drivers, and navigation meshes are cached in the
// build tree's own folder, never the player's. Set before main, so the programs a
// test starts inherit them too; a run from the shell gets the same as one from ctest.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SHOOTER_NAV_CACHE", SHOOTER_TEST_NAV_CACHE, 1);
    }
} environment;

}  // namespace
