/*
 * Launches the shooter binary as a child process on the fixture content, then judges the run by
 * what it leaves behind. The script, preferences, trace, console output and screenshot share one
 * temporary directory, which the test picks and the runner fills. The exit code and trace are
 * checked before the screenshot is sampled at three points.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exit_code = -1;
    std::vector<nlohmann::json> trace;
    std::string output;
};

// Runs the shooter headless on the fixture content with a script, off screen.
RunResult run_fixture(const fs::path& out) {
    fs::create_directories(out);
    std::ifstream in(E2E_DIR "/fixture.jsonl");
    std::string script((std::istreambuf_iterator<char>(in)), {});
    script = std::regex_replace(script, std::regex("@OUT@"), out.string());
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the child reads it.
    std::ofstream(out / "script.jsonl") << script;
    std::string cmd = "SDL_VIDEODRIVER=offscreen SHOOTER_CONTENT=" E2E_DIR "/content " SHOOTER_BINARY
                      " --headless --scene 0 --width 1280 --height 720 --prefs " +
                      (out / "p.sqlite").string() + " --script " + (out / "script.jsonl").string() + " --trace " +
                      (out / "trace.jsonl").string() + " > " + (out / "out.txt").string() + " 2>&1";
    RunResult run;
    int status = std::system(cmd.c_str());
    // A shell that did not exit normally yields -1, which fails the zero check like any other
    // error.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream t(out / "trace.jsonl");
    for (std::string line; std::getline(t, line);) run.trace.push_back(nlohmann::json::parse(line));
    std::ifstream o(out / "out.txt");
    run.output.assign((std::istreambuf_iterator<char>(o)), {});
    return run;
}

struct Pixel {
    int r, g, b;
};

Pixel at(const engine::Texture& image, int x, int y_from_bottom) {
    // With height 720, 120 from the bottom is row 599. There is no bounds check, so callers must
    // pass coordinates inside the image.
    int y = image.height - 1 - y_from_bottom;  // the PNG's top row comes first
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(FixtureScene, ATapThroughTheUiIsSeenInTheTraceAndTheScreenshotShowsTheSceneUnderTheHud) {
    fs::path out = fs::temp_directory_path() / ("e2e-" + std::to_string(::getpid()));
    RunResult run = run_fixture(out);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.front()["type"], "scene");
    const nlohmann::json* dump = nullptr;
    for (const auto& line : run.trace) {
        // No break, so the last dump in the trace wins.
        if (line["type"] == "dump") dump = &line;
    }
    ASSERT_NE(dump, nullptr) << run.output;
    // Without this flag, a dump holding no Slider would pass unchecked.
    bool saw_value = false;
    for (const auto& c : (*dump)["dump"]["components"]) {
        if (c["type"] == "Slider") {
            EXPECT_FLOAT_EQ(c["fields"]["value"].get<float>(), 0.75f);  // the button's binding ran
            saw_value = true;
        }
    }
    EXPECT_TRUE(saw_value);

    engine::Texture shot = engine::load_image(out / "shot.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    Pixel left = at(shot, 400, 360), right = at(shot, 880, 360), button = at(shot, 1160, 120);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 60);  // red box on the left
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 60);  // blue box on the right
    EXPECT_GT(button.g, 200);
    EXPECT_LT(button.r, 60);  // the HUD's green button drawn over the view
    // A failed ASSERT returns earlier and leaves the directory for inspection.
    fs::remove_all(out);
}

}  // namespace
