/*
 * Turns a controller's JSON into an AnimatorController in which references by name have become
 * list indices. The parser reads parameters first, then states, the entry and last the
 * transitions, because conditions look up parameters and transitions look up states in the maps
 * filled before them. Small readers check the type of each value and pass failures to one function
 * that throws with the source and the field's path, so a half-built controller is dropped, not
 * returned. Unknown keys are refused as well; otherwise a misspelt optional field would quietly
 * keep its default.
 */
#include "engine/anim/controller.h"

#include <nlohmann/json.hpp>

#include "engine/content/asset.h"

namespace engine {

namespace {

using nlohmann::json;

// Being noreturn, it lets callers carry on after a failed check as if the condition held, with no
// return of their own.
[[noreturn]] void refuse(const std::string& source, const std::string& field, const std::string& why) {
    throw AssetError(source + ": " + field + ": " + why);
}

// Stops at the first key outside the list and names the permitted ones in the error. An empty
// `field` means the top level, so the path is then the bare key, without a leading dot. The count
// in condition() relies on this check having run.
void only(const json& j, std::initializer_list<const char*> allowed, const std::string& source,
          const std::string& field) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) known |= key == a;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            refuse(source, field.empty() ? key : field + "." + key, "not a field here (" + list + ")");
        }
    }
}

// Callers pass `j.value(key, json())`, so a missing key arrives as null and gets the same error as
// an empty or non-string name.
std::string text(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_string() || j.get<std::string>().empty()) refuse(source, field, "expected a name");
    return j.get<std::string>();
}

// Takes JSON integers and fractions alike: 3 and 3.5 pass, the string "3" does not.
float number(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_number()) refuse(source, field, "expected a number");
    return j.get<float>();
}

bool flag(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_boolean()) refuse(source, field, "expected true or false");
    return j.get<bool>();
}

AnimatorParameter parameter(const json& j, const std::string& source, const std::string& field) {
    if (!j.is_object()) refuse(source, field, "expected an object");
    only(j, {"name", "type", "default"}, source, field);
    AnimatorParameter p;
    p.name = text(j.value("name", json()), source, field + ".name");
    // A missing or non-string type becomes "" and ends in the refusal below. Testing before
    // `j["type"]` matters, since indexing a const object with an absent key is undefined in this
    // library.
    const std::string type = j.value("type", json()).is_string() ? j["type"].get<std::string>() : "";
    if (type == "bool") {
        p.type = ParameterType::Bool;
    } else if (type == "int") {
        p.type = ParameterType::Int;
    } else if (type == "float") {
        p.type = ParameterType::Float;
    } else if (type == "trigger") {
        p.type = ParameterType::Trigger;
    } else {
        refuse(source, field + ".type", "expected bool, int, float or trigger");
    }
    // Without a default the parameter keeps the false or zero it was constructed with.
    if (!j.contains("default")) return p;
    const json& d = j["default"];
    const std::string at = field + ".default";
    // The type decides how the default is read, so it has to be settled by now.
    switch (p.type) {
        case ParameterType::Bool:
            p.default_bool = flag(d, source, at);
            break;
        case ParameterType::Int:
            // A value written 2.0 is a float in JSON terms and is refused here; 2 passes.
            if (!d.is_number_integer()) refuse(source, at, "expected an int");
            p.default_int = d.get<int32_t>();
            break;
        case ParameterType::Float:
            p.default_float = number(d, source, at);
            break;
        case ParameterType::Trigger:
            refuse(source, at, "a trigger has no default");
    }
    return p;
}

// Resolves the parameter by name and picks the mode from the one test key present. `c.parameters`
// and its index must be complete before the call, because the parameter's type decides which tests
// are legal.
AnimatorCondition condition(const json& j, const AnimatorController& c, const std::string& source,
                            const std::string& field) {
    if (!j.is_object()) refuse(source, field, "expected an object");
    only(j, {"parameter", "is", "greater", "less", "equals", "not_equals"}, source, field);
    const std::string name = text(j.value("parameter", json()), source, field + ".parameter");
    AnimatorCondition out;
    out.parameter = c.find_parameter(name);
    if (out.parameter < 0) refuse(source, field + ".parameter", "no parameter \"" + name + "\"");
    const ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
    // Every key is known to be permitted and "parameter" is known to exist, so whatever remains is
    // a test. {"parameter": "speed", "greater": 2} has size 2 and so one test; adding "less": 5
    // makes two and is refused below.
    const size_t tests = j.size() - 1;
    if (type == ParameterType::Trigger) {
        if (tests != 0) refuse(source, field, "a trigger condition is just the parameter");
        out.mode = ConditionMode::Trigger;
        return out;
    }
    if (tests != 1) refuse(source, field, "expected one test: is, greater, less, equals or not_equals");
    const std::string type_name = parameter_type_name(type);
    if (j.contains("is")) {
        if (type != ParameterType::Bool) refuse(source, field + ".is", "only for bool parameters");
        // The wanted value is folded into the mode: "is": false gives ConditionMode::False, and
        // neither threshold nor value is used.
        out.mode = flag(j["is"], source, field + ".is") ? ConditionMode::True : ConditionMode::False;
    } else if (j.contains("greater") || j.contains("less")) {
        const char* key = j.contains("greater") ? "greater" : "less";
        if (type == ParameterType::Bool) refuse(source, field + "." + key, "not for bool parameters");
        out.mode = j.contains("greater") ? ConditionMode::Greater : ConditionMode::Less;
        // The threshold is a float for int parameters too, so "greater": 1.5 is accepted on an
        // int.
        out.threshold = number(j[key], source, field + "." + key);
    } else {
        // With exactly one test present and the other three ruled out, the key must be one of
        // these two, which makes indexing `j[key]` valid.
        const char* key = j.contains("equals") ? "equals" : "not_equals";
        if (type != ParameterType::Int) refuse(source, field + "." + key, "only for int parameters");
        if (!j[key].is_number_integer()) refuse(source, field + "." + key, "expected an int");
        out.mode = j.contains("equals") ? ConditionMode::Equals : ConditionMode::NotEquals;
        out.value = j[key].get<int32_t>();
    }
    return out;
}

}  // namespace

const char* parameter_type_name(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Trigger:
            return "trigger";
    }
    // Reached just for a value outside the enumerators; the cases above cover all four.
    return "?";
}

// Looks up by string_view without building a std::string, which needs the map's transparent hash
// and equality. An unknown name gives -1, so test the result before using it as an index.
int AnimatorController::find_parameter(std::string_view name) const {
    auto it = parameter_index.find(name);
    return it == parameter_index.end() ? -1 : it->second;
}

int AnimatorController::find_state(std::string_view name) const {
    auto it = state_index.find(name);
    return it == state_index.end() ? -1 : it->second;
}

// Fills a local controller from start to end and returns it by value. `load_clip` is called just
// for clips given as a path; clips written inline are parsed here.
AnimatorController parse_controller(const json& j, const std::string& source, const ClipLoader& load_clip) {
    if (!j.is_object()) refuse(source, "controller", "expected an object");
    only(j, {"parameters", "states", "entry", "transitions"}, source, "");
    AnimatorController c;

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) refuse(source, "parameters", "expected a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const std::string field = "parameters[" + std::to_string(i) + "]";
            AnimatorParameter p = parameter(j["parameters"][i], source, field);
            // The map refuses a second entry with the same name, which is how duplicates are
            // found. Each pass appends exactly one parameter, so `i` is also its position in
            // `c.parameters`.
            if (!c.parameter_index.emplace(p.name, static_cast<int>(i)).second) {
                refuse(source, field + ".name", "\"" + p.name + "\" is there twice");
            }
            c.parameters.push_back(std::move(p));
        }
    }

    // At least one state is required because `entry` defaults to 0, which must be a valid index.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        refuse(source, "states", "expected a list of at least one state");
    }
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const std::string field = "states[" + std::to_string(i) + "]";
        const json& s = j["states"][i];
        if (!s.is_object()) refuse(source, field, "expected an object");
        only(s, {"name", "clip", "speed", "loop"}, source, field);
        AnimatorState state;
        state.name = text(s.value("name", json()), source, field + ".name");
        if (s.contains("clip")) {
            const json& clip = s["clip"];
            if (clip.is_string()) {
                try {
                    state.clip = load_clip(clip.get<std::string>());
                } catch (const std::exception& e) {
                    // Whatever standard exception the loader throws is rethrown as an AssetError
                    // that also names the state's field in this controller.
                    refuse(source, field + ".clip", e.what());
                }
            } else if (clip.is_object()) {
                // An inline clip is parsed with the state's name and this field's path as its
                // source, and is held by this state's pointer.
                state.clip = std::make_shared<const AnimationClip>(
                    parse_clip(clip, source + ": " + field + ".clip", state.name));
            } else {
                refuse(source, field + ".clip", "expected a clip file's content path or a clip");
            }
        }
        // The clip's own loop setting is the default and "loop" on the state overrides it in
        // either direction: a looping clip with "loop": false plays once in this state. A state
        // with no clip starts from false.
        state.loop = state.clip ? state.clip->loop : false;
        if (s.contains("loop")) state.loop = flag(s["loop"], source, field + ".loop");
        if (s.contains("speed")) {
            state.speed = number(s["speed"], source, field + ".speed");
            // Zero is accepted; just negative speeds are refused.
            if (state.speed < 0) refuse(source, field + ".speed", "negative; clips only play forward");
        }
        // Has to come before the move below, which empties `state.name`.
        if (!c.state_index.emplace(state.name, static_cast<int>(i)).second) {
            refuse(source, field + ".name", "\"" + state.name + "\" is there twice");
        }
        c.states.push_back(std::move(state));
    }
    // With no "entry" the index stays 0, the first state listed.
    if (j.contains("entry")) {
        const std::string entry = text(j["entry"], source, "entry");
        c.entry = c.find_state(entry);
        if (c.entry < 0) refuse(source, "entry", "no state \"" + entry + "\"");
    }

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) refuse(source, "transitions", "expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const std::string field = "transitions[" + std::to_string(i) + "]";
            const json& t = j["transitions"][i];
            if (!t.is_object()) refuse(source, field, "expected an object");
            only(t,
                 {"from", "any_state", "to", "conditions", "exit_time", "duration", "offset",
                  "can_transition_to_self"},
                 source, field);
            AnimatorTransition tr;
            // "any_state": false counts the same as leaving the key out.
            const bool any = t.contains("any_state") && flag(t["any_state"], source, field + ".any_state");
            // Equal means both were given or neither was. {"any_state": true, "from": "idle"}
            // compares true with true and {"to": "run"} compares false with false; both are
            // refused.
            if (any == t.contains("from"))
                refuse(source, field, "give either \"from\" or \"any_state\": true");
            // All states are already indexed, so a transition may name any of them, whatever their
            // order in the file.
            auto state_of = [&](const char* key) {
                const std::string name = text(t.value(key, json()), source, field + "." + key);
                const int index = c.find_state(name);
                if (index < 0) refuse(source, field + "." + key, "no state \"" + name + "\"");
                return index;
            };
            // For an any-state transition `from` keeps its -1.
            if (!any) tr.from = state_of("from");
            tr.to = state_of("to");
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) refuse(source, field + ".conditions", "expected a list");
                for (size_t k = 0; k < t["conditions"].size(); ++k) {
                    tr.conditions.push_back(condition(t["conditions"][k], c, source,
                                                      field + ".conditions[" + std::to_string(k) + "]"));
                }
            }
            if (t.contains("exit_time")) {
                // A separate flag is needed because 0 is a valid exit time and cannot stand for
                // "none".
                tr.has_exit_time = true;
                tr.exit_time = number(t["exit_time"], source, field + ".exit_time");
                if (tr.exit_time < 0) refuse(source, field + ".exit_time", "negative");
            }
            // Checked after both fields are read. An empty "conditions" list counts as having
            // none.
            if (!tr.has_exit_time && tr.conditions.empty()) {
                refuse(source, field, "needs conditions or an exit time, or it would fire every frame");
            }
            if (t.contains("duration")) {
                tr.duration = number(t["duration"], source, field + ".duration");
                if (tr.duration < 0) refuse(source, field + ".duration", "negative");
            }
            if (t.contains("offset")) {
                tr.offset = number(t["offset"], source, field + ".offset");
                // Both ends are allowed, so an offset of 1 passes.
                if (tr.offset < 0 || tr.offset > 1) refuse(source, field + ".offset", "expected 0..1");
            }
            if (t.contains("can_transition_to_self")) {
                // The key itself is refused on a "from" transition, even when its value is false.
                if (!any) refuse(source, field + ".can_transition_to_self", "only for any-state transitions");
                tr.can_transition_to_self =
                    flag(t["can_transition_to_self"], source, field + ".can_transition_to_self");
            }
            // Taken before the push below, so it is the position the transition is about to get.
            // The third transition gets index 2; if it leaves state 1, `states[1].transitions`
            // gains a 2. Appending in file order keeps each list in the order given.
            const int index = static_cast<int>(c.transitions.size());
            if (any) {
                c.any_state_transitions.push_back(index);
            } else {
                c.states[static_cast<size_t>(tr.from)].transitions.push_back(index);
            }
            c.transitions.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace engine
