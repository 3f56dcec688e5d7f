#include "app/automation/script.h"

#include <fstream>
#include <map>
#include <set>

namespace app {

namespace {

enum class Field { String, Number, Int, Bool, Any };

// Required and optional fields of each action.
struct Shape {
    std::map<std::string, Field> required;
    std::map<std::string, Field> optional;
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"tap", {{{"path", Field::String}}, {}}},
        {"press", {{{"path", Field::String}}, {}}},
        {"release", {{{"path", Field::String}}, {}}},
        {"stick", {{{"x", Field::Number}, {"y", Field::Number}, {"for", Field::Number}}, {}}},
        {"look", {{{"dx", Field::Number}, {"dy", Field::Number}, {"for", Field::Number}}, {}}},
        {"touch", {{{"id", Field::Int}, {"phase", Field::String}, {"x", Field::Number}, {"y", Field::Number}}, {}}},
        {"button", {{{"name", Field::String}, {"down", Field::Bool}}, {}}},
        {"call", {{{"method", Field::String}}, {{"path", Field::String}, {"component", Field::String}, {"arg", Field::Any}}}},
        {"set_pref", {{{"key", Field::String}}, {{"int", Field::Int}, {"float", Field::Number}, {"string", Field::String}}}},
        {"dump_prefs", {{}, {}}},
        {"dump", {{}, {{"path", Field::String}, {"component", Field::String}}}},
        {"screenshot", {{{"file", Field::String}}, {}}},
        {"wait", {{{"seconds", Field::Number}}, {}}},
        {"quit", {{}, {{"code", Field::Int}}}},
        {"app", {{{"event", Field::String}}, {}}},
        {"display", {{}, {{"insets", Field::Any}, {"dpi", Field::Number}}}},
    };
    return s;
}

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

}  // namespace

Script parse_script(std::istream& in, const std::string& file) {
    Script script{file, {}};
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        auto fail = [&](const std::string& what) {
            throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
        };
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (text.find_first_not_of(" \t") != std::string::npos && text[text.find_first_not_of(" \t")] == '#') continue;
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) fail("not a JSON object");
        if (!doc.is_object()) fail("expected a JSON object");
        if (!doc.contains("do") || !doc["do"].is_string()) fail("missing \"do\"");
        const std::string kind = doc["do"];
        auto shape = shapes().find(kind);
        if (shape == shapes().end()) fail("unknown action \"" + kind + "\"");
        std::set<std::string> known = {"do", "at", "after"};
        for (const auto& [name, field] : shape->second.required) {
            known.insert(name);
            if (!doc.contains(name)) fail("\"" + kind + "\" needs \"" + name + "\"");
            if (!has_type(doc[name], field)) fail("\"" + name + "\" must be " + type_name(field));
        }
        for (const auto& [name, field] : shape->second.optional) {
            known.insert(name);
            if (doc.contains(name) && !has_type(doc[name], field)) fail("\"" + name + "\" must be " + type_name(field));
        }
        for (const auto& [name, value] : doc.items()) {
            if (!known.count(name)) fail("\"" + kind + "\" has no field \"" + name + "\"");
        }
        Action action{line, kind, std::nullopt, std::nullopt, doc};
        for (const char* timing : {"at", "after"}) {
            if (!doc.contains(timing)) continue;
            if (!doc[timing].is_number() || doc[timing].get<double>() < 0) {
                fail(std::string("\"") + timing + "\" must be a number of seconds, at least 0");
            }
        }
        if (doc.contains("at") && doc.contains("after")) fail("give \"at\" or \"after\", not both");
        if (doc.contains("at")) action.at = doc["at"].get<double>();
        if (doc.contains("after")) action.after = doc["after"].get<double>();
        if (kind == "call" && doc.contains("path") == doc.contains("component")) {
            fail("\"call\" needs exactly one of \"path\" and \"component\"");
        }
        if (kind == "dump" && doc.contains("path") == doc.contains("component")) {
            fail("\"dump\" needs exactly one of \"path\" and \"component\"");
        }
        if (kind == "call" && doc.contains("arg") && !doc["arg"].is_number() && !doc["arg"].is_string()) {
            fail("\"arg\" must be a number or a string");
        }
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
                for (const auto& [edge, value] : insets.items()) {
                    if (edge != "left" && edge != "right" && edge != "top" && edge != "bottom") {
                        fail("\"insets\" has no edge \"" + edge + "\"");
                    }
                    if (!value.is_number() || value.get<double>() < 0) {
                        fail("inset \"" + edge + "\" must be a number of pixels, at least 0");
                    }
                }
            }
            if (doc.contains("dpi") && doc["dpi"].get<double>() <= 0) fail("\"dpi\" must be above 0");
        }
        for (const char* duration : {"for", "seconds"}) {
            if (doc.contains(duration) && doc[duration].get<double>() < 0) {
                fail(std::string("\"") + duration + "\" must be at least 0");
            }
        }
        script.actions.push_back(std::move(action));
    }
    return script;
}

Script load_script(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ScriptError(file + ": cannot be read");
    return parse_script(in, file);
}

}  // namespace app
