#pragma once
// Runs of the real executable on a content folder, driven by an automation
// script, and what the tests read back: the trace's dumps, preference writes
// and log lines, and the pixels of a screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace e2e {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
    int exit_code = -1;
    std::vector<json> trace;
    std::string output;
    fs::path dir;

    // The dumps in the order the script asked for them.
    std::vector<json> dumps() const {
        std::vector<json> out;
        for (const json& line : trace) {
            if (line["type"] == "dump") out.push_back(line["dump"]);
        }
        return out;
    }
    // The game clock of the k-th dump.
    double dump_time(size_t k) const {
        for (const json& line : trace) {
            if (line["type"] == "dump" && k-- == 0) return line["t"].get<double>();
        }
        return -1;
    }
    // Every value written to a preference key, in order.
    std::vector<json> writes(const std::string& key) const {
        std::vector<json> out;
        for (const json& line : trace) {
            if (line["type"] == "pref" && line["key"] == key) out.push_back(line);
        }
        return out;
    }
    bool logged(const std::string& text) const {
        for (const json& line : trace) {
            if (line["type"] == "log" && line["text"] == text) return true;
        }
        return false;
    }
    // Errors and warnings: a scene that plays right logs neither.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        for (const json& line : trace) {
            if (line["type"] == "log" && line.value("level", "") != "info") out.push_back(line["text"]);
        }
        return out;
    }
};

// Runs the shooter headless on a scene of `content` (by default the game scene, level index 0 of a fresh
// store) with `script`.
// A `saved` script runs first on the same store, as an earlier launch of the game that left it so.
// `fresh` false: the store of the last run of that name stays, as a restart finds it.
inline GameRun run_game(const std::string& name, const std::string& script, int scene = 1,
                        const std::string& saved = "", bool fresh = true, const std::string& content = CONTENT_DIR) {
    GameRun run;
    run.dir = fs::temp_directory_path() / ("e2e-game-" + name + "-" + std::to_string(::getpid()));
    if (fresh) fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    if (!saved.empty()) {
        std::ofstream(run.dir / "saved.jsonl") << saved;
        const std::string before = "SDL_VIDEODRIVER=offscreen SHOOTER_CONTENT=" + content + " " SHOOTER_BINARY
                                   " --headless --scene 1 --prefs " + (run.dir / "p.sqlite").string() +
                                   " --script " + (run.dir / "saved.jsonl").string() + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(before.c_str()), 0) << before;
    }
    std::ofstream(run.dir / "script.jsonl")
        << std::regex_replace(script, std::regex("@OUT@"), run.dir.string());
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SHOOTER_CONTENT=" + content + " " SHOOTER_BINARY
        " --headless --scene " + std::to_string(scene) + " --seed 7 --width 1280 --height 720 --prefs " +
        (run.dir / "p.sqlite").string() + " --script " + (run.dir / "script.jsonl").string() + " --trace " +
        (run.dir / "trace.jsonl").string() + " > " + (run.dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream t(run.dir / "trace.jsonl");
    for (std::string line; std::getline(t, line);) run.trace.push_back(json::parse(line));
    std::ifstream o(run.dir / "out.txt");
    run.output.assign((std::istreambuf_iterator<char>(o)), {});
    return run;
}

inline const json& component(const json& dump, const std::string& type) {
    static const json none;
    if (dump.contains("components")) {
        for (const json& c : dump["components"]) {
            if (c["type"] == type) return c;
        }
        return none;
    }
    return dump;  // a dump of one component
}

// The text of a dumped label.
inline std::string label(const json& dump) { return component(dump, "Text")["fields"]["text"].get<std::string>(); }

struct Pixel {
    int r, g, b;
};
inline Pixel at(const engine::Texture& image, int x, int y_from_bottom) {
    const int y = image.height - 1 - y_from_bottom;
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace e2e
