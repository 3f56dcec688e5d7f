// Built into every test program: tests run with no display and no sound card, so
// SDL and OpenAL get their null drivers, and navigation meshes are cached in the
// build tree's own folder, never the player's. Set before main, so the programs a
// test starts inherit them too; a run from the shell gets the same as one from ctest.
//
// Each test program also gets a scratch folder of its own as its temporary folder
// (TMPDIR, which std::filesystem::temp_directory_path and mkdtemp read): whatever
// the tests and the games they start write there is removed when every test
// passed, and kept, with its path printed, when one failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class ScratchFolder : public ::testing::Environment {
public:
    explicit ScratchFolder(fs::path dir) : dir_(std::move(dir)) {}

    // Made here, not at start-up: listing the tests (as test discovery does) runs no test and
    // leaves nothing behind.
    void SetUp() override { fs::create_directories(dir_); }

    void TearDown() override {
        if (::testing::UnitTest::GetInstance()->Passed()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        } else {
            std::fprintf(stderr, "test files kept in %s\n", dir_.c_str());
        }
    }

private:
    fs::path dir_;
};

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SHOOTER_NAV_CACHE", SHOOTER_TEST_NAV_CACHE, 1);
        std::error_code no_tmpdir;
        const fs::path base = fs::temp_directory_path(no_tmpdir);
        if (no_tmpdir) return;  // no temporary folder at all: the tests say so themselves
        const fs::path dir = base / ("shooter-test-" + std::to_string(::getpid()));
        setenv("TMPDIR", dir.c_str(), 1);
        ::testing::AddGlobalTestEnvironment(new ScratchFolder(dir));  // gtest owns it
    }
} environment;

}  // namespace
