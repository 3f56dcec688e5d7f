#pragma once
// Automation scripts: JSON Lines, one action per line, run in order. Used by
// tests and by anyone reproducing a bug. See README for the actions.
#include <nlohmann/json.hpp>

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// "FILE:LINE: message"; the run exits non-zero.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Action {
    int line = 0;
    std::string kind;               // the "do" of the line
    std::optional<double> at;       // seconds of the app's unscaled clock since start
    std::optional<double> after;    // seconds after the previous action finished
    nlohmann::json args;            // the whole line
};

struct Script {
    std::string file;
    std::vector<Action> actions;
};

// Checks every line (known action, required fields and their types) before anything runs.
Script parse_script(std::istream& in, const std::string& file);
Script load_script(const std::string& file);

}  // namespace app
