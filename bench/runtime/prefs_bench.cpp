// What one set_* costs: an upsert committed in WAL mode and the WAL synced to
// disk, the price of not losing progress to a crash.
#include "engine/prefs/prefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The store lives on the same disk as the temp folder, which is what is measured.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void BM_PrefsWrite(benchmark::State& state) {
    ScratchDir dir;
    if (dir.path().empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    engine::Prefs prefs((dir.path() / "prefs.sqlite").string());
    int32_t n = 0;
    for (auto _ : state) prefs.set_int("checkpoint", n++);
    if (!prefs.persistent() || prefs.get_int("checkpoint", -1) != n - 1)
        state.SkipWithError("writes did not land");
    state.SetItemsProcessed(state.iterations());
}
// The time is spent waiting for fsync, which CPU time does not count.
BENCHMARK(BM_PrefsWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
