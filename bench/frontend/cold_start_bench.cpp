// BM_ColdStartMenu: the real executable launched on the menu scene, timed from
// just before it is spawned (so exec, linking and everything before main count)
// to its first menu frame on screen, which the game reports on a pipe
// (--ready-fd). `settled_ms` is the time until nothing was left loading: the
// menu's scenery in and drawn. Each iteration is a new process with the same
// preferences file. Headless: no window, the frame stepped but not drawn.
// Offscreen: SDL's offscreen video driver, each frame drawn through Mesa's
// software rasteriser, as a window would show it.
// BM_ColdStartBareWindow: the floor, timed the same way: a program that only
// opens the same window and GL context, clears and shows it (bare_window).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
    double first_frame = 0;  // seconds from the spawn
    double settled = 0;
};

// The descriptor the game writes its lines to.
constexpr int kReadyFd = 3;

// Spawns `args` with the write end of a pipe as descriptor kReadyFd and times its lines.
std::optional<Launch> launch(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyFd);  // the copy is not closed on exec
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return std::nullopt;
    }
    Launch times;
    bool first = false, settled = false;
    std::string line;
    char c = 0;
    while (read(ready[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        if (line == "first_frame") first = true, times.first_frame = at;
        if (line == "settled") settled = true, times.settled = at;
        line.clear();
    }
    close(ready[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!first || !settled || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return times;
}

std::optional<Launch> launch_game(bool headless, const std::string& prefs) {
    std::vector<std::string> args = {SHOOTER_BINARY, "--until-settled", "--frames", "2000", "--width", "1280",
                                     "--height", "720", "--prefs", prefs, "--ready-fd", std::to_string(kReadyFd)};
    if (headless) args.insert(args.begin() + 1, "--headless");
    return launch(std::move(args));
}

void BM_ColdStartMenu(benchmark::State& state) {
    const bool headless = state.range(0) == 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::string prefs = (std::filesystem::temp_directory_path() / "bench-cold-start.sqlite").string();
    // One launch first, so the store exists as on any launch after the first.
    if (!launch_game(headless, prefs)) {
        state.SkipWithError("the game did not run to a settled menu");
        return;
    }
    double settled = 0;
    for (auto _ : state) {
        const std::optional<Launch> times = launch_game(headless, prefs);
        if (!times) {
            state.SkipWithError("the game did not run to a settled menu");
            return;
        }
        state.SetIterationTime(times->first_frame);
        settled += times->settled;
    }
    state.counters["settled_ms"] = benchmark::Counter(settled * 1000 / static_cast<double>(state.iterations()));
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

void BM_ColdStartBareWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        const std::optional<Launch> times = launch({BARE_WINDOW_BINARY, std::to_string(kReadyFd)});
        if (!times) {
            state.SkipWithError("the bare window did not open");
            return;
        }
        state.SetIterationTime(times->first_frame);
    }
    state.SetLabel("offscreen");
}

BENCHMARK(BM_ColdStartBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
