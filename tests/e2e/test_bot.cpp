// The bot on the real executable: a fresh install (a new preferences store), the
// first screen, then levels 1 and 2 played through the stick, drags on the look
// area and the HUD's buttons. Each level's line says it was won; the store says
// both levels are open and paid for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

TEST(Bot, WinsTheFirstTwoLevelsFromAFreshInstall) {
    const fs::path dir = fs::temp_directory_path() / ("e2e-bot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SHOOTER_CONTENT=" CONTENT_DIR " " SHOOTER_BINARY
                            " --headless --seed 3 --bot 2 --bot-tries 3 --prefs " +
                            (dir / "p.sqlite").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream o(dir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(o)), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (int level : {1, 2}) {
        EXPECT_TRUE(std::regex_search(output, std::regex("level " + std::to_string(level) + ": won try [0-9]+, ")))
            << output;
    }
    engine::Prefs prefs((dir / "p.sqlite").string());
    EXPECT_EQ(prefs.get_int("Unlocked_Levels", 0), 2);
    // The cash it reports is the figure the last end panel showed: what the store holds.
    std::smatch last;
    ASSERT_TRUE(std::regex_search(output, last, std::regex("level 2: won [^\n]*, cash ([0-9]+)\n"))) << output;
    EXPECT_EQ(std::stoi(last[1]), prefs.get_int("Cash", -1));
    EXPECT_EQ(prefs.get_string("FirstTime", "true"), "false");
    fs::remove_all(dir);
}

}  // namespace
