// BM_ColdStartMenu: the real executable launched on the menu scene and run to
// its first frame, then ended; each iteration a new process with the same
// preferences file. Headless: no window, the frame stepped but not drawn.
// Offscreen: SDL's offscreen video driver, the first frame drawn through
// Mesa's software rasteriser, as a window would show it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool run_once(bool headless, const std::string& prefs) {
    std::vector<std::string> args = {SHOOTER_BINARY, "--frames", "1", "--width", "1280", "--height", "720",
                                     "--prefs", prefs};
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SHOOTER_BINARY, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ColdStartMenu(benchmark::State& state) {
    const bool headless = state.range(0) == 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::string prefs = (std::filesystem::temp_directory_path() / "bench-cold-start.sqlite").string();
    // One launch first, so the store exists as on any launch after the first.
    if (!run_once(headless, prefs)) {
        state.SkipWithError("the game did not run");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run_once(headless, prefs)) {
            state.SkipWithError("the game did not run");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(headless ? "headless" : "offscreen");
}

}  // namespace

BENCHMARK(BM_ColdStartMenu)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
