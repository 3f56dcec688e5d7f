/*
 * Declares the command-line flags with CLI11, binds each to a field of Options, and parses argv
 * into them. A flag that isn't given leaves its field at the default set in Options. A value that
 * a check refuses leaves the parse as an exception, as --help does, and becomes an exit code for
 * the caller; an empty result means the run goes on.
 */
#include "app/options.h"

#include "engine/services/sandbox.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <exception>
#include <string>

namespace app {

namespace {

// CLI11 reads "inf" and "nan" as numbers, and NaN passes every range check.
const CLI::Validator kFinite(
    [](std::string& text) {
        try {
            // For CLI11 an empty string means the value is accepted, and other text is the error
            // shown.
            return std::isfinite(std::stod(text)) ? std::string() : "must be a finite number";
        } catch (const std::exception&) {
            // A number too large for a double, such as 1e999, ends here too, since std::stod
            // throws for it.
            return std::string("must be a number");
        }
    },
    "FINITE");

}  // namespace

std::optional<int> parse_options(int argc, char** argv, Options& o) {
    CLI::App cli{"shooter: a first-person military shooter"};
    cli.add_flag("--headless", o.headless, "Run without window or sound at a fixed frame time");
    cli.add_option("--scene", o.scene, "Scene to start: 0 menu (default), 1 game")->check(CLI::Range(0, 1));
    cli.add_option("--prefs", o.prefs, "Preferences database file (default: the user's pref path)");
    cli.add_option("--seed", o.seed, "Seed of the random numbers");
    // The script is read, so it must exist when the flags are parsed; the trace and the screenshot
    // are outputs and have no such check.
    cli.add_option("--script", o.script, "Automation script (JSON Lines) to play")->check(CLI::ExistingFile);
    cli.add_option("--trace", o.trace, "Write a JSON Lines trace of the run to this file");
    cli.add_option("--frames", o.frames, "Run this many frames, then quit")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "Run this long (game clock headless, real clock in a window), then quit")->check(kFinite)->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame to this file");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 7680));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 4320));
    // Takes exactly four values: 80,80,0,40 means 80 pixels left and right, none at the top and 40
    // at the bottom. Zero is allowed for a side without an inset.
    cli.add_option("--insets", o.insets, "Safe-area insets LEFT,RIGHT,TOP,BOTTOM in pixels (a phone's notch)")
        ->expected(4)
        ->delimiter(',')
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--dpi", o.dpi, "Pixel density of the screen (dots per inch)")->check(CLI::PositiveNumber);
    // The match is exact, so "High" is refused.
    cli.add_option("--quality", o.quality, "Graphics quality: low, medium or high (default: the saved setting, else chosen for the device)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    cli.add_option("--sandbox", o.sandbox,
                   "Behaviours of the offline ad and store services, comma-separated: no_fill, load_failure, "
                   "offline, pending, double_delivery")
        ->check([](const std::string& list) {
            // The list is parsed here only for its verdict; o.sandbox keeps the text as typed.
            std::string error;
            return engine::SandboxConfig::parse(list, &error) ? std::string() : error;
        });
    // The field stays empty without the flag, which tells a run without the bot from one with a
    // last level. Both ends of the range are allowed.
    cli.add_option("--bot", o.bot,
                   "A bot plays the game from its first screen through the on-screen controls, levels 1 to N, "
                   "printing each level's result; exit code 0 when it won them all")
        ->check(CLI::Range(1, 10));
    cli.add_option("--bot-from", o.bot_from, "The first level the bot plays (default 1; the store must have it open)")
        ->check(CLI::Range(1, 10));
    cli.add_option("--bot-tries", o.bot_tries, "Tries per level before the bot gives up (default 5)")
        ->check(CLI::Range(1, 100));
    // Both bounds are allowed: 0.5 passes and 0.6 is refused. The finite check stands beside the
    // range because NaN would get through the range alone.
    cli.add_option("--dt", o.dt,
                   "Frame time of the headless run in seconds (0.001 to 0.5; the game's clock takes at most 1/3 s a frame)")
        ->check(kFinite)
        ->check(CLI::Range(0.001f, 0.5f));
    cli.add_flag("--profile", o.profile,
                 "Time each part of every frame: a summary at the end of the run, and each frame in the --trace");
    // Zero is a valid descriptor, so the check refuses only negative numbers; whoever starts the
    // game has to pass one that is already open.
    cli.add_option("--ready-fd", o.ready_fd,
                   "Write a line to this open file descriptor when the first frame is shown (first_frame) and when "
                   "nothing is left loading (settled): for start-up benchmarks")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--until-settled", o.until_settled, "Quit after the first frame with nothing left loading");
    cli.add_flag("--list-controls", o.list_controls,
                 "Print the object paths of the scene's controls (for automation scripts) and quit");
    try {
        // Every flag has to be declared before this call, because CLI11 treats an argument it
        // doesn't know as an error.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the error message and gives the code: 0 for --help, nonzero for a bad
        // flag.
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
