#pragma once
// The command line of the game executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    int scene = 0;
    std::string prefs;  // empty: the user's pref path
    std::optional<uint64_t> seed;
    std::string script;
    std::string trace;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    float dt = 1.0f / 60.0f;
    std::vector<float> insets;  // left, right, top, bottom pixels of a phone's notch and corners; empty: the platform's
    std::optional<float> dpi;   // the screen's pixel density; none: the platform's
    std::string quality;  // "low", "medium", "high"; empty: the saved "Graphics_Quality", else chosen for the device
    bool profile = false;        // time each frame's parts; a summary at the end, each frame in the trace
    bool list_controls = false;  // print the object paths of the scene's controls and quit
    std::optional<int> bot;  // the bot plays levels 1 to this from the first screen, then quits
    int bot_tries = 5;
    int bot_from = 1;        // the first level it plays (the store must have it open)       // tries per level before the bot gives the campaign up
    std::string sandbox;  // behaviours of the offline services (engine::SandboxConfig::parse); empty: the defaults
    // Start-up benchmarks: "first_frame" and "settled" (nothing left loading) are written to this descriptor.
    std::optional<int> ready_fd;
    bool until_settled = false;  // quit after the first frame with nothing left loading
};

// Parses argv; on --help or a bad flag prints the message and returns the exit code to use.
std::optional<int> parse_options(int argc, char** argv, Options& options);

}  // namespace app
