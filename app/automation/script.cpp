/*
 * Turns script text into a checked list of actions, stopping at the first bad line with an error
 * that names the file and line. A table gives the fields each kind of action takes, with their
 * types and ranges. parse_script holds a line's JSON against that table first, then applies the
 * rules a table cannot express, such as "exactly one of these". The order matters: the later rules
 * read fields as strings or numbers without testing them, relying on the table pass. load_script
 * only opens the file and hands the stream on.
 */
#include "app/automation/script.h"

#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "engine/content/json_file.h"

namespace app {

namespace {

// Number takes whole numbers too, while Int refuses 3.0. Any checks nothing by itself, so "arg"
// and "insets" get their own tests in parse_script.
enum class Field { String, Number, Int, Bool, Any };

// A field's type and, for numbers, the values it may hold. Every number has a
// range: beyond it a value would be narrowed, or overflow somewhere downstream.
struct Spec {
    Field type;
    // Both ends are allowed values. They are read only for Number and Int, so the other types
    // leave them at 0.
    double lo = 0, hi = 0;
};

// A double holds both 32-bit limits exactly, so comparing against them loses nothing at the edges.
constexpr double kInt32Min = -2147483648.0, kInt32Max = 2147483647.0;
constexpr double kFloatMax = std::numeric_limits<float>::max();
// Screen pixels, far past any screen but well inside what the input maths handles.
constexpr double kPixels = 100000;
// A single timed action, and the clock an action may be due at: a day.
constexpr double kLongestAction = 3600, kLatestStart = 86400;

Spec text() { return {Field::String}; }
Spec flag() { return {Field::Bool}; }
Spec any() { return {Field::Any}; }
Spec number(double lo, double hi) { return {Field::Number, lo, hi}; }
Spec integer(double lo, double hi) { return {Field::Int, lo, hi}; }
// Symmetric about zero, because the same range serves positions and drags, and a drag may go left
// or down.
Spec pixels() { return number(-kPixels, kPixels); }
Spec duration() { return number(0, kLongestAction); }

// Required and optional fields of each action.
struct Shape {
    std::map<std::string, Spec> required;
    std::map<std::string, Spec> optional;
};

// The table is built on the first call and lives until the program ends, so the iterator
// parse_script takes from it stays valid. A new action needs an entry here, or its lines are
// refused as unknown.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"tap", {{{"path", text()}}, {}}},
        {"press", {{{"path", text()}}, {}}},
        {"release", {{{"path", text()}}, {}}},
        {"stick", {{{"x", pixels()}, {"y", pixels()}, {"for", duration()}}, {}}},
        {"look", {{{"dx", pixels()}, {"dy", pixels()}, {"for", duration()}}, {}}},
        {"aim", {{{"for", duration()}}, {}}},
        {"touch", {{{"id", integer(0, kInt32Max)}, {"phase", text()}, {"x", pixels()}, {"y", pixels()}}, {}}},
        {"button", {{{"name", text()}, {"down", flag()}}, {}}},
        {"call", {{{"method", text()}}, {{"path", text()}, {"component", text()}, {"arg", any()}}}},
        {"set_pref",
         {{{"key", text()}},
          {{"int", integer(kInt32Min, kInt32Max)}, {"float", number(-kFloatMax, kFloatMax)}, {"string", text()}}}},
        {"dump_prefs", {{}, {}}},
        {"dump", {{}, {{"path", text()}, {"component", text()}}}},
        {"screenshot", {{{"file", text()}}, {}}},
        {"wait", {{{"seconds", duration()}}, {}}},
        {"quit", {{}, {{"code", integer(0, 255)}}}},
        {"app", {{{"event", text()}}, {}}},
        {"display", {{}, {{"insets", any()}, {"dpi", number(-kFloatMax, kFloatMax)}}}},
    };
    return s;
}

// JSON types are matched as written, with no conversion: "5" in quotes is not a number, and 1 is
// not a boolean.
bool has_type(const nlohmann::json& v, Field f) {
    switch (f) {
        case Field::String: return v.is_string();
        case Field::Number: return v.is_number();
        case Field::Int: return v.is_number_integer();
        case Field::Bool: return v.is_boolean();
        case Field::Any: return true;
    }
    return false;
}

const char* type_name(Field f) {
    switch (f) {
        case Field::String: return "a string";
        case Field::Number: return "a number";
        case Field::Int: return "an integer";
        case Field::Bool: return "true or false";
        case Field::Any: return "a value";
    }
    return "";
}

// The problem with a field's value, or "" when it fits its spec.
std::string check_field(const std::string& name, const nlohmann::json& v, const Spec& spec) {
    if (!has_type(v, spec.type)) return "\"" + name + "\" must be " + type_name(spec.type);
    // Must come before the conversion below, which throws on a string or an object.
    if (spec.type != Field::Number && spec.type != Field::Int) return "";
    // An integer beyond 64 bits arrives as a double; compared as one it is still out of range.
    const double value = v.get<double>();
    // With the quit code's range of 0 to 255, 255 passes and 256 is refused.
    if (value >= spec.lo && value <= spec.hi) return "";
    return "\"" + name + "\" is " + v.dump() + ", outside " + engine::number_text(spec.lo) + " to " +
           engine::number_text(spec.hi);
}

}  // namespace

Script parse_script(std::istream& in, const std::string& file) {
    Script script{file, {}};
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        // Blank and comment lines are counted too, so the number in an error matches the one in a
        // text editor.
        ++line;
        // Throws and so never returns: whatever follows a failed test may assume that the test
        // passed. It captures by reference, so it reports the current line.
        auto fail = [&](const std::string& what) {
            throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
        };
        // The carriage return is in the set so that an empty line in a file with Windows line ends
        // counts as blank.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (text.find_first_not_of(" \t") != std::string::npos && text[text.find_first_not_of(" \t")] == '#') continue;
        engine::JsonProblem problem;
        std::optional<nlohmann::json> parsed = engine::try_parse_json(text, problem);
        if (!parsed) fail("column " + std::to_string(problem.offset + 1) + ": " + problem.reason);
        nlohmann::json& doc = *parsed;
        if (!doc.is_object()) fail("expected a JSON object");
        // The contains test has to come first, since indexing a missing key on a mutable JSON
        // object would insert it as null.
        if (!doc.contains("do") || !doc["do"].is_string()) fail("missing \"do\"");
        const std::string kind = doc["do"];
        auto shape = shapes().find(kind);
        if (shape == shapes().end()) fail("unknown action \"" + kind + "\"");
        // These three are accepted for all actions. The two loops below add the action's own
        // fields, and only then can the unknown names be told apart.
        std::set<std::string> known = {"do", "at", "after"};
        for (const auto& [name, spec] : shape->second.required) {
            known.insert(name);
            if (!doc.contains(name)) fail("\"" + kind + "\" needs \"" + name + "\"");
            if (std::string why = check_field(name, doc[name], spec); !why.empty()) fail(why);
        }
        for (const auto& [name, spec] : shape->second.optional) {
            known.insert(name);
            if (!doc.contains(name)) continue;
            if (std::string why = check_field(name, doc[name], spec); !why.empty()) fail(why);
        }
        // Catches a misspelt optional field, which would otherwise be ignored without a word.
        for (const auto& [name, value] : doc.items()) {
            if (!known.count(name)) fail("\"" + kind + "\" has no field \"" + name + "\"");
        }
        // The line is copied into the action, not moved, because the checks below still read it.
        Action action{line, kind, std::nullopt, std::nullopt, doc};
        for (const char* timing : {"at", "after"}) {
            if (!doc.contains(timing)) continue;
            // Tested ahead of the range so that -1 gets this plainer message; 90000 passes here
            // and is refused by the day's limit below.
            if (!doc[timing].is_number() || doc[timing].get<double>() < 0) {
                fail(std::string("\"") + timing + "\" must be a number of seconds, at least 0");
            }
            if (std::string why = check_field(timing, doc[timing], number(0, kLatestStart)); !why.empty()) fail(why);
        }
        // Giving neither is fine: both optionals then stay empty.
        if (doc.contains("at") && doc.contains("after")) fail("give \"at\" or \"after\", not both");
        if (doc.contains("at")) action.at = doc["at"].get<double>();
        if (doc.contains("after")) action.after = doc["after"].get<double>();
        // The two answers are equal when both fields are present or both are missing, so one
        // comparison catches either mistake.
        if (kind == "call" && doc.contains("path") == doc.contains("component")) {
            fail("\"call\" needs exactly one of \"path\" and \"component\"");
        }
        if (kind == "dump" && doc.contains("path") == doc.contains("component")) {
            fail("\"dump\" needs exactly one of \"path\" and \"component\"");
        }
        if (kind == "call" && doc.contains("arg")) {
            const nlohmann::json& arg = doc["arg"];
            if (!arg.is_number() && !arg.is_string()) fail("\"arg\" must be a number or a string");
            // The method gets an int or a float, as the number is written.
            const Spec fits = arg.is_number_integer() ? integer(kInt32Min, kInt32Max) : number(-kFloatMax, kFloatMax);
            // 3000000000 is refused as too large for an int, but 3000000000.0 passes as a float.
            if (arg.is_number()) {
                if (std::string why = check_field("arg", arg, fits); !why.empty()) fail(why);
            }
        }
        // Each test counts as 0 or 1, so the sum is 0 when none is given and 2 or 3 when there are
        // too many.
        if (kind == "set_pref" && doc.contains("int") + doc.contains("float") + doc.contains("string") != 1) {
            fail("\"set_pref\" needs exactly one of \"int\", \"float\" and \"string\"");
        }
        if (kind == "touch") {
            const std::string phase = doc["phase"];
            if (phase != "began" && phase != "moved" && phase != "ended") {
                fail("\"phase\" must be \"began\", \"moved\" or \"ended\"");
            }
        }
        if (kind == "app") {
            const std::string event = doc["event"];
            if (event != "background" && event != "foreground" && event != "low_memory" && event != "terminate") {
                fail("\"event\" must be \"background\", \"foreground\", \"low_memory\" or \"terminate\"");
            }
        }
        if (kind == "display") {
            if (!doc.contains("insets") && !doc.contains("dpi")) fail("\"display\" needs \"insets\" or \"dpi\"");
            if (doc.contains("insets")) {
                const nlohmann::json& insets = doc["insets"];
                if (!insets.is_object()) fail("\"insets\" must be an object of \"left\", \"right\", \"top\", \"bottom\"");
                // Edges may be left out, and an empty object passes.
                for (const auto& [edge, value] : insets.items()) {
                    if (edge != "left" && edge != "right" && edge != "top" && edge != "bottom") {
                        fail("\"insets\" has no edge \"" + edge + "\"");
                    }
                    if (!value.is_number() || value.get<double>() < 0) {
                        fail("inset \"" + edge + "\" must be a number of pixels, at least 0");
                    }
                }
            }
            // The table's range for this field reaches below zero, so zero and negative values are
            // turned away here.
            if (doc.contains("dpi") && doc["dpi"].get<double>() <= 0) fail("\"dpi\" must be above 0");
        }
        for (const char* duration : {"for", "seconds"}) {
            if (doc.contains(duration) && doc[duration].get<double>() < 0) {
                fail(std::string("\"") + duration + "\" must be at least 0");
            }
        }
        // Reached only when the line has passed all its checks. A failure on a later line still
        // discards the whole script, as the exception leaves before anything is returned.
        script.actions.push_back(std::move(action));
    }
    return script;
}

// A file that will not open is reported without a line number. An empty one is no error and gives
// a script with no actions.
Script load_script(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ScriptError(file + ": cannot be read");
    return parse_script(in, file);
}

}  // namespace app
