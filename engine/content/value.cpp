/*
 * Turns JSON into checked Value trees and writes those trees into C++ objects, both steered by the
 * TypeDesc of the destination. read_value does the checking, reports errors through the FieldSite,
 * and leaves object references as pending path strings. for_each_pending_ref and for_each_binding
 * walk a finished tree so that a caller can work on the references and bindings in it. apply_value
 * then writes to memory and looks objects up by index, so references must be resolved before it
 * runs. Flags passed up from items to their containers let the walks skip subtrees with nothing to
 * visit.
 */
#include "engine/content/value.h"

#include <cmath>
#include <limits>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/content/json_file.h"
#include "engine/content/layers.h"
#include "engine/content/settings.h"
#include "engine/content/type_table.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {

FieldSite::FieldSite(const std::string& file, std::function<std::string()> object_path, std::string component,
                     std::string field)
    : file_(file),
      object_path_(std::move(object_path)),
      component_(std::move(component)),
      path_(std::move(field)) {}

// Component "Button" with path "size.x" gives component "Button" field "size.x". An empty part is
// left out, and when both are empty the label is empty too.
std::string FieldSite::label() const {
    if (!component_.empty()) {
        return path_.empty() ? "component \"" + component_ + "\""
                             : "component \"" + component_ + "\" field \"" + path_ + "\"";
    }
    return path_.empty() ? std::string() : "field \"" + path_ + "\"";
}

// Never returns, and the readers below depend on that: they use a value right after the check that
// would have failed. The object path comes from a callback, so its text is built when there is an
// error to report.
void FieldSite::fail(const std::string& message) const {
    throw ContentError(file_, object_path_ ? object_path_() : std::string(), label(), message);
}

namespace {

// Extends the site's path for the duration of a nested read.
class SubPath {
public:
    // Works on the site's own string and remembers its old length. From "items", adding "[2]"
    // gives "items[2]" without a dot, and adding "x" to that gives "items[2].x".
    SubPath(FieldSite& site, const std::string& part) : path_(site.path()), size_(path_.size()) {
        if (!path_.empty() && part[0] != '[') path_ += '.';
        path_ += part;
    }
    // Cutting back to the old length removes just this part, because nested SubPaths end in
    // reverse order. It also runs while an error unwinds, but by then fail has already copied the
    // path into its message.
    ~SubPath() { path_.resize(size_); }

private:
    std::string& path_;
    size_t size_;
};

std::string got(const nlohmann::json& json) {
    return ", got " + describe_json(json);
}

// What a container learns from its items.
constexpr uint8_t kInner = Value::kHasRefs | Value::kHasBinding;

// Holds the options and the site by reference, so both must outlive it. Arrays and records call
// read again for their items, which gives nested values the same setting lookup and error paths as
// the outermost one.
class Reader {
public:
    Reader(const ReadOptions& options, FieldSite& site) : options_(options), site_(site) {}

    // The kind decides which slot of the Value is filled, and apply_value reads the same slot
    // back: s.b for bools, s.i for ints and enums, s.f for floats, vectors, rotations and colours,
    // s.bits for masks, text for strings and paths. A new kind needs a case in both switches.
    Value read(const TypeDesc& type, const nlohmann::json& json) {
        Value v;
        // The setting's value is read as though it stood here in the file, so it must pass the
        // same type and range checks.
        if (const nlohmann::json* setting = setting_value(type, json)) return read(type, *setting);
        switch (type.kind) {
            case ValueKind::Bool:
                if (!json.is_boolean()) site_.fail("expected true or false" + got(json));
                v.s.b = json.get<bool>();
                break;
            case ValueKind::Int:
                v.s.i = read_int(json, "an integer");
                break;
            case ValueKind::Float:
                v.s.f[0] = read_float(json);
                break;
            case ValueKind::String:
                if (!json.is_string()) site_.fail("expected a string" + got(json));
                v.text = json.get<std::string>();
                break;
            case ValueKind::Vec2:
                read_floats(json, 2, 2, v);
                break;
            case ValueKind::Vec3:
                read_floats(json, 3, 3, v);
                break;
            case ValueKind::Vec4:
                read_floats(json, 4, 4, v);
                break;
            case ValueKind::Quat:
                read_rotation(json, v);
                break;
            case ValueKind::Color:
                read_color(json, v);
                break;
            case ValueKind::LayerMask:
                v.s.bits = read_mask(json);
                break;
            case ValueKind::Enum:
                v.s.i = read_enum(type, json);
                break;
            case ValueKind::ObjectRef:
                read_object_ref(json, v);
                break;
            case ValueKind::ComponentRef:
                read_component_ref(json, v);
                break;
            case ValueKind::Array:
                read_array(type, json, v);
                break;
            case ValueKind::Record:
                read_record(type, json, v);
                break;
            case ValueKind::Argument:
                read_argument(json, v);
                break;
            case ValueKind::Custom:
                read_asset(type, json, v);
                break;
        }
        return v;
    }

private:
    // {"setting": "links.store"} stands for a scalar kept in the settings file.
    const nlohmann::json* setting_value(const TypeDesc& type, const nlohmann::json& json) {
        // There must be exactly one key. For a scalar field, {"setting": "a", "x": 1} is therefore
        // no substitution, and the scalar's own reader rejects it as an object.
        if (!json.is_object() || json.size() != 1 || !json.contains("setting")) return nullptr;
        // For other kinds the object is left to the type's own reader, because a record may have a
        // real field called "setting".
        if (type.kind != ValueKind::Bool && type.kind != ValueKind::Int && type.kind != ValueKind::Float &&
            type.kind != ValueKind::String) {
            return nullptr;
        }
        const nlohmann::json& key = json["setting"];
        if (!key.is_string()) site_.fail("expected a setting name" + got(key));
        if (!options_.settings) site_.fail("settings cannot be used here");
        const nlohmann::json* value = options_.settings->find(key.get<std::string>());
        if (!value) {
            site_.fail("setting \"" + key.get<std::string>() + "\" is not in " + options_.settings->file());
        }
        return value;
    }

    // Shared by ints, enum numbers and int arguments; the caller supplies the wording for the
    // error.
    int64_t read_int(const nlohmann::json& json, const char* expected) {
        auto i = json_integer(json);
        if (!i) site_.fail(std::string("expected ") + expected + got(json));
        // The result travels as 64 bits but apply_value narrows it to int32_t. Checking here makes
        // 2147483648 an error instead of a changed number.
        if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max()) {
            site_.fail(describe_json(json) + " is out of range for an int");
        }
        return *i;
    }

    float read_float(const nlohmann::json& json) {
        // Testing the JSON type first keeps two mistakes apart: a string is not a number at all,
        // while a number that json_float refuses is out of range.
        if (!json.is_number()) site_.fail("expected a number" + got(json));
        auto f = json_float(json);
        if (!f) site_.fail(describe_json(json) + " is out of range for a float");
        return *f;
    }

    // Accepts between least and most numbers and writes them to v.s.f from index 0. Slots past the
    // end of the JSON array keep what they held, which read_color relies on for alpha.
    void read_floats(const nlohmann::json& json, size_t least, size_t most, Value& v) {
        // Built on demand, so the message costs nothing when the array is well formed. With 3 and
        // 4 it says "3 or 4 numbers".
        auto expected = [&] {
            std::string n =
                least == most ? std::to_string(least) : std::to_string(least) + " or " + std::to_string(most);
            return "expected an array of " + n + " numbers" + got(json);
        };
        if (!json.is_array() || json.size() < least || json.size() > most) site_.fail(expected());
        for (size_t i = 0; i < json.size(); ++i) {
            if (!json[i].is_number()) site_.fail(expected());
            v.s.f[i] = read_float(json[i]);
        }
    }

    // Euler degrees [x, y, z], or a quaternion [x, y, z, w].
    void read_rotation(const nlohmann::json& json, Value& v) {
        // The length of the array picks the meaning below. The raw numbers sit in v.s.f only for
        // now: the last line overwrites them with the quaternion, so apply_value need not know
        // which form was written.
        read_floats(json, 3, 4, v);
        Quat q;
        if (json.size() == 3) {
            q = quat_from_euler(Vec3(v.s.f[0], v.s.f[1], v.s.f[2]));
        } else {
            q.x = v.s.f[0], q.y = v.s.f[1], q.z = v.s.f[2], q.w = v.s.f[3];
            const float length = glm::length(q);
            // Written as a negated comparison so that a NaN length fails too. The finite test
            // catches components so large that their squares overflow a float, such as 1e30, where
            // dividing by the length would give zeros.
            if (!(length > 1e-6f) || !std::isfinite(length))
                site_.fail("a rotation quaternion cannot have length 0");
            // Content may give any nonzero length: [0, 0, 2, 2] has length 2.83 and becomes about
            // [0, 0, 0.707, 0.707].
            q = q / length;
        }
        v.s.f[0] = q.x, v.s.f[1] = q.y, v.s.f[2] = q.z, v.s.f[3] = q.w;
    }

    // [r, g, b], [r, g, b, a] or "#rrggbb", "#rrggbbaa".
    void read_color(const nlohmann::json& json, Value& v) {
        if (json.is_string()) {
            const std::string& hex = json.get_ref<const std::string&>();
            auto digit = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            // The size is tested before hex[0] is read: '#' plus six or eight digits makes 7 or 9
            // characters. The loop then stops at the first character that is no hex digit, so
            // digit cannot return -1 in the conversion below.
            bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#';
            for (size_t i = 1; ok && i < hex.size(); ++i) ok = digit(hex[i]) >= 0;
            if (!ok) site_.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"" + got(json));
            v.s.f[3] = 1.0f;
            // Channel c is made of characters 1 + 2c and 2 + 2c. "#ff8000" gives 255, 128 and 0,
            // stored as 1, about 0.502 and 0. At c = 3 the test 7 < 7 ends the loop and alpha
            // stays 1; with nine characters that pass reads alpha.
            for (size_t c = 0; c * 2 + 1 < hex.size(); ++c) {
                v.s.f[c] = float(digit(hex[1 + 2 * c]) * 16 + digit(hex[2 + 2 * c])) / 255.0f;
            }
            return;
        }
        if (!json.is_array()) site_.fail("expected a colour [r, g, b, a] or \"#rrggbbaa\"" + got(json));
        v.s.f[3] = 1.0f;  // opaque unless said
        // Has to come after alpha is set: three numbers fill only f[0] to f[2], and a fourth
        // replaces the default. Numbers in this form are not limited to 0..1.
        read_floats(json, 3, 4, v);
    }

public:
    // Gives a layer index, not a bit. Names need a layer table; without one each name is unknown
    // and only numbers work. It is public because read_layer uses it for a single layer.
    int layer_named(const nlohmann::json& json) {
        if (json.is_string()) {
            const std::string& name = json.get_ref<const std::string&>();
            if (options_.layers) {
                if (auto layer = options_.layers->find(name)) return *layer;
            }
            site_.fail("unknown layer \"" + name + "\"");
        }
        auto i = json_integer(json);
        if (!i) site_.fail("expected a layer name or number" + got(json));
        // The limit also keeps the shifts in read_mask valid, since a 32-bit value cannot be
        // shifted by 32 or more.
        if (*i < 0 || *i > 31) site_.fail("layer " + describe_json(json) + " is outside 0..31");
        return static_cast<int>(*i);
    }

private:
    // A bit set as a number, one layer name, or a list of names and numbers.
    uint32_t read_mask(const nlohmann::json& json) {
        // Inside a list a number is a layer index, while a bare number is the bit set itself: [3]
        // gives 8, but 3 means layers 0 and 1. [0, 3] gives 1 | 8 = 9. An empty list gives no
        // layers, and repeated layers do no harm.
        if (json.is_array()) {
            uint32_t bits = 0;
            for (const auto& item : json) bits |= 1u << layer_named(item);
            return bits;
        }
        if (json.is_string()) return 1u << layer_named(json);
        auto i = json_integer(json);
        // The upper limit is 4294967295, all 32 bits set. Negative numbers are refused, so -1 is
        // no shorthand for every layer.
        if (!i || *i < 0 || *i > std::numeric_limits<uint32_t>::max()) {
            site_.fail("expected a layer mask (a number, a layer name or a list of them)" + got(json));
        }
        return static_cast<uint32_t>(*i);
    }

    // Takes a member's name, matched exactly, or its number, and returns the number in both cases.
    int64_t read_enum(const TypeDesc& type, const nlohmann::json& json) {
        auto members = [&] {
            std::string list;
            for (const auto& [name, value] : type.members) {
                list += (list.empty() ? "" : ", ") + name + " (" + std::to_string(value) + ")";
            }
            return list;
        };
        if (json.is_string()) {
            for (const auto& [name, value] : type.members) {
                if (name == json.get_ref<const std::string&>()) return value;
            }
            if (type.members.empty()) site_.fail("members of " + type.name + " have no names: give a number");
            site_.fail("expected one of " + members() + got(json));
        }
        // Tested before read_int so that a number with a point, such as 1.0, is refused here.
        if (!json.is_number_integer()) site_.fail("expected a member name or number" + got(json));
        const int64_t value = read_int(json, "a member name or number");
        // Without a member list there is nothing to compare with, so any number in int range
        // passes.
        if (type.members.empty()) return value;
        // With a list, the number must be one of the values in it. If the members are 1 and 2, a
        // combined 3 is refused.
        for (const auto& member : type.members) {
            if (member.second == value) return value;
        }
        // No return follows, because fail always throws.
        site_.fail("expected one of " + members() + got(json));
    }

    // Stores only the path, because the objects are not known yet. kPendingRef marks this value as
    // an unresolved reference itself; kHasRefs says there is one here or further down, and it is
    // the flag that containers pass up.
    void pending_path(const nlohmann::json& path, Value& v) {
        if (!options_.allow_references) site_.fail("object references cannot be used here");
        if (!path.is_string() || path.get_ref<const std::string&>().empty()) {
            site_.fail("expected an object path" + got(path));
        }
        v.flags |= Value::kPendingRef | Value::kHasRefs;
        v.text = path.get<std::string>();
    }

    // "path", {"object": "path"} or null.
    void read_object_ref(const nlohmann::json& json, Value& v) {
        // A null is accepted even where references are not allowed: it has no path to resolve, and
        // apply_value writes an empty reference for it.
        if (json.is_null()) {
            v.flags |= Value::kNull;
        } else if (json.is_object()) {
            // Unknown keys are errors, so a misspelt key is reported instead of silently ignored.
            // An empty object passes this loop and fails at the next check.
            for (const auto& [key, item] : json.items()) {
                if (key != "object") site_.fail("unknown key \"" + key + "\" in an object reference");
            }
            if (!json.contains("object")) site_.fail("expected {\"object\": path}" + got(json));
            pending_path(json["object"], v);
        } else {
            pending_path(json, v);
        }
    }

    // "path" (the first component of the field's type there), {"object": "path", "type": "Name"} or null.
    void read_component_ref(const nlohmann::json& json, Value& v) {
        // A plain string or null takes the same route as an object reference and names no
        // component type.
        if (!json.is_object()) return read_object_ref(json, v);
        for (const auto& [key, item] : json.items()) {
            if (key != "object" && key != "type")
                site_.fail("unknown key \"" + key + "\" in a component reference");
        }
        if (!json.contains("object")) site_.fail("expected {\"object\": path, \"type\": name}" + got(json));
        pending_path(json["object"], v);
        if (json.contains("type")) {
            const nlohmann::json& name = json["type"];
            if (!name.is_string()) site_.fail("expected a component type name" + got(name));
            const std::string& type_name = name.get_ref<const std::string&>();
            // The table is preferred because the loading thread may not read the registry. Falling
            // back to the registry is for reads on the main thread.
            v.component_type =
                options_.types ? options_.types->find(type_name) : Registry::instance().find(type_name);
            if (!v.component_type) site_.fail("unknown component type " + describe_json(name));
        }
    }

    void read_array(const TypeDesc& type, const nlohmann::json& json, Value& v) {
        if (!json.is_array()) site_.fail("expected an array" + got(json));
        v.items.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            SubPath sub(site_, "[" + std::to_string(i) + "]");
            v.items.push_back(read(*type.element, json[i]));
            // Only the kInner flags move up. kNull, kPendingRef and kDeferredAsset describe the
            // item itself and would be misread on its container.
            v.flags |= v.items.back().flags & kInner;
        }
    }

    void read_record(const TypeDesc& type, const nlohmann::json& json, Value& v) {
        // An event may be written as its list of bindings.
        if (&type == &describe<Event>() && json.is_array()) {
            // A bare list [a, b] produces the same Value as {"bindings": [a, b]}, so the walks and
            // apply_value need no second case. The path gains "bindings" as well, so errors read
            // the same for both forms.
            const FieldInfo* bindings = type.find_field("bindings");
            v.fields.push_back(bindings);
            SubPath sub(site_, "bindings");
            v.items.push_back(read(*bindings->type, json));
            v.flags |= v.items.back().flags & kInner;
            return;
        }
        if (!json.is_object()) site_.fail("expected an object with the fields of " + type.name + got(json));
        // fields and items run in parallel: items[i] is the value for fields[i]. Only fields
        // present in the JSON are listed, which is how apply_value knows to leave the others
        // alone.
        v.fields.reserve(json.size());
        v.items.reserve(json.size());
        for (const auto& [key, item] : json.items()) {
            const FieldInfo* field = type.find_field(key);
            if (!field) site_.fail("unknown field \"" + key + "\" of " + type.name);
            SubPath sub(site_, key);
            v.fields.push_back(field);
            v.items.push_back(read(*field->type, item));
            // Done while the SubPath is alive, so that a range error names this field and not the
            // record around it.
            check_range(*field, v.items.back(), site_);
            v.flags |= v.items.back().flags & kInner;
        }
        // Types are compared by the address of their description, which needs describe to return
        // the same object each time. The flag set here is what leads for_each_binding down to this
        // record.
        if (&type == &describe<EventBinding>()) {
            check_binding(v);
            v.flags |= Value::kHasBinding;
        }
    }

    // A bound call needs its target and method; the method itself is checked once targets are known.
    void check_binding(const Value& v) {
        // Both start as false, so a field left out fails like a bad one. A null target and an
        // empty method name also count as missing.
        bool target = false, method = false;
        for (size_t i = 0; i < v.fields.size(); ++i) {
            if (v.fields[i]->name == "target") target = !(v.items[i].flags & Value::kNull);
            if (v.fields[i]->name == "method") method = !v.items[i].text.empty();
        }
        if (!target) site_.fail("a binding needs a \"target\" object");
        if (!method) site_.fail("a binding needs a \"method\" name");
    }

    // A JSON integer is an int, a number with a point or exponent a float,
    // a string a string, {"object": path} an object; null is no argument.
    void read_argument(const nlohmann::json& json, Value& v) {
        if (json.is_null()) {
            v.arg = ArgKind::None;
        } else if (json.is_number_integer()) {
            // The way the number is written picks the kind: 5 is an int and 5.0 a float. An
            // integer too big for int32_t, such as 3000000000, is an error and does not turn into
            // a float.
            v.arg = ArgKind::Int;
            v.s.i = read_int(json, "an integer");
        } else if (json.is_number_float()) {
            v.arg = ArgKind::Float;
            v.s.f[0] = read_float(json);
        } else if (json.is_string()) {
            // A bare string is text here, never an object path as it would be in a reference
            // field; an object argument has to use the {"object": path} form.
            v.arg = ArgKind::String;
            v.text = json.get<std::string>();
        } else if (json.is_object()) {
            v.arg = ArgKind::Object;
            read_object_ref(json, v);
            if (v.flags & Value::kNull) site_.fail("expected {\"object\": path}" + got(json));
        } else {
            site_.fail("expected an int, a float, a string or {\"object\": path}" + got(json));
        }
    }

    void read_asset(const TypeDesc& type, const nlohmann::json& json, Value& v) {
        // Both parts are needed: the kind tells the asset loader what to load, and the setter is
        // how apply_value stores it.
        if (type.custom_kind.empty() || !type.set_custom)
            site_.fail(type.name + " cannot be set from content");
        if (json.is_null()) {
            v.flags |= Value::kNull;
            return;
        }
        if (!json.is_string()) site_.fail("expected the content path of a " + type.custom_kind + got(json));
        v.text = json.get<std::string>();
        // With a check_template callback the template is only checked now and its path kept.
        // kDeferredAsset tells apply_value to look the plan up later. Without the callback, a
        // template is loaded like any other asset.
        if (type.custom_kind == "template" && options_.check_template) {
            options_.check_template(v.text, site_);
            v.flags |= Value::kDeferredAsset;
            return;
        }
        if (!options_.assets) site_.fail("assets cannot be used here");
        // A loader's exception does not know which field asked for the asset, so it is raised
        // again through the site with the field's path added.
        try {
            v.asset = options_.assets->load(type.custom_kind, v.text);
        } catch (const std::exception& e) {
            site_.fail(type.custom_kind + " asset \"" + v.text + "\": " + e.what());
        }
    }

    const ReadOptions& options_;
    FieldSite& site_;
};

}  // namespace

Value read_value(const TypeDesc& type, const nlohmann::json& json, const ReadOptions& options,
                 FieldSite& site) {
    return Reader(options, site).read(type, json);
}

int read_layer(const nlohmann::json& json, const ReadOptions& options, FieldSite& site) {
    return Reader(options, site).layer_named(json);
}

// The visitor gets each value as non-const and can resolve it in place. The site's path is
// extended on the way down just as in reading, so an error raised by the visitor names the right
// field.
void for_each_pending_ref(const TypeDesc& type, Value& value, FieldSite& site,
                          const std::function<void(const TypeDesc&, Value&)>& visit) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            if (value.flags & Value::kPendingRef) visit(type, value);
            break;
        case ValueKind::Argument:
            // An argument's own type says nothing about objects, so the visitor is given the type
            // of a plain object reference.
            if (value.flags & Value::kPendingRef) visit(describe<Ref<GameObject>>(), value);
            break;
        case ValueKind::Array:
            for (size_t i = 0; i < value.items.size(); ++i) {
                // Tested before the SubPath is made, so items without references cost no path
                // text.
                if (!(value.items[i].flags & Value::kHasRefs)) continue;
                SubPath sub(site, "[" + std::to_string(i) + "]");
                for_each_pending_ref(*type.element, value.items[i], site, visit);
            }
            break;
        case ValueKind::Record:
            for (size_t i = 0; i < value.items.size(); ++i) {
                if (!(value.items[i].flags & Value::kHasRefs)) continue;
                SubPath sub(site, value.fields[i]->name);
                for_each_pending_ref(*value.fields[i]->type, value.items[i], site, visit);
            }
            break;
        default:
            break;
    }
}

// Looks for bindings at any depth of arrays and records, with the site's path following along for
// errors. Other kinds cannot contain one and fall through.
void for_each_binding(const TypeDesc& type, const Value& value, FieldSite& site,
                      const std::function<void(const Value& binding)>& visit) {
    if (type.kind == ValueKind::Array) {
        for (size_t i = 0; i < value.items.size(); ++i) {
            if (!(value.items[i].flags & Value::kHasBinding)) continue;
            SubPath sub(site, "[" + std::to_string(i) + "]");
            for_each_binding(*type.element, value.items[i], site, visit);
        }
    } else if (type.kind == ValueKind::Record) {
        // The walk stops at a binding and hands it over whole; its own fields are not searched.
        if (&type == &describe<EventBinding>()) {
            visit(value);
            return;
        }
        for (size_t i = 0; i < value.items.size(); ++i) {
            if (!(value.items[i].flags & Value::kHasBinding)) continue;
            SubPath sub(site, value.fields[i]->name);
            for_each_binding(*value.fields[i]->type, value.items[i], site, visit);
        }
    }
}

namespace {

// The stored index counts from base: with base 10 and object 3 the result is entry 13, so one
// Value can be applied at different offsets. The sum must be a valid index. The list is not
// touched for a null reference.
GameObject* target_object(const Value& value, int32_t base, const ApplyTargets& targets) {
    if (value.flags & Value::kNull) return nullptr;
    return (*targets.objects)[static_cast<size_t>(base + value.object)];
}

}  // namespace

// The casts are not checked: address must point to a live object of exactly the type described,
// and v must have been read with that same type. Numbers need no further checks, since read_value
// has already done them.
void apply_value(const TypeDesc& type, const Value& v, void* address, int32_t base,
                 const ApplyTargets& targets) {
    const float* f = v.s.f;
    switch (type.kind) {
        case ValueKind::Bool:
            *static_cast<bool*>(address) = v.s.b;
            break;
        case ValueKind::Int:
            *static_cast<int32_t*>(address) = static_cast<int32_t>(v.s.i);
            break;
        case ValueKind::Float:
            *static_cast<float*>(address) = f[0];
            break;
        case ValueKind::String:
            *static_cast<std::string*>(address) = v.text;
            break;
        case ValueKind::Vec2:
            *static_cast<Vec2*>(address) = Vec2(f[0], f[1]);
            break;
        case ValueKind::Vec3:
            *static_cast<Vec3*>(address) = Vec3(f[0], f[1], f[2]);
            break;
        case ValueKind::Vec4:
            *static_cast<Vec4*>(address) = Vec4(f[0], f[1], f[2], f[3]);
            break;
        case ValueKind::Quat: {
            Quat& q = *static_cast<Quat*>(address);
            q.x = f[0], q.y = f[1], q.z = f[2], q.w = f[3];
            break;
        }
        case ValueKind::Color:
            *static_cast<Color*>(address) = Color{f[0], f[1], f[2], f[3]};
            break;
        case ValueKind::LayerMask:
            static_cast<LayerMask*>(address)->bits = v.s.bits;
            break;
        case ValueKind::Enum:
            type.set_enum(address, v.s.i);
            break;
        case ValueKind::ObjectRef:
            // There is no FieldSite here to name the field at fault, so the reference must have
            // been matched to the field's type beforehand. A mismatch at this point is a program
            // error, not a ContentError.
            if (!type.set_ref(address, target_object(v, base, targets))) {
                throw std::logic_error("object reference of the wrong type");
            }
            break;
        case ValueKind::ComponentRef: {
            GameObject* o = target_object(v, base, targets);
            // v.component is a position in the object's component list. It is read only when there
            // is an object, so a null reference gives a null component.
            Component* c = o ? o->components().at(static_cast<size_t>(v.component)).get() : nullptr;
            if (!type.set_ref(address, c)) throw std::logic_error("component reference of the wrong type");
            break;
        }
        case ValueKind::Array:
            // A list in content replaces the whole list.
            type.resize(address, 0);
            // Shrinking to zero first drops the old elements. Without that, a list of three
            // replaced by two would keep the first two elements, along with any record fields the
            // content leaves out.
            type.resize(address, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) {
                apply_value(*type.element, v.items[i], type.at(address, i), base, targets);
            }
            break;
        // Writes only the fields that were in the JSON; the rest keep the values they already
        // have.
        case ValueKind::Record:
            for (size_t i = 0; i < v.items.size(); ++i) {
                apply_value(*v.fields[i]->type, v.items[i], v.fields[i]->address(address), base, targets);
            }
            break;
        case ValueKind::Argument: {
            Arg& arg = *static_cast<Arg*>(address);
            switch (v.arg) {
                case ArgKind::None:
                    arg = std::monostate{};
                    break;
                case ArgKind::Int:
                    arg = static_cast<int32_t>(v.s.i);
                    break;
                case ArgKind::Float:
                    arg = f[0];
                    break;
                case ArgKind::String:
                    arg = v.text;
                    break;
                case ArgKind::Object:
                    arg = Ref<GameObject>(target_object(v, base, targets));
                    break;
            }
            break;
        }
        case ValueKind::Custom:
            // Null gives an empty path and no asset, which clears the field. A deferred template
            // must be in targets.templates under its path by now; other assets were loaded during
            // reading and are carried in the Value.
            if (v.flags & Value::kNull) {
                type.set_custom(address, std::string(), nullptr);
            } else if (v.flags & Value::kDeferredAsset) {
                type.set_custom(address, v.text, targets.templates->at(v.text));
            } else {
                type.set_custom(address, v.text, v.asset);
            }
            break;
    }
}

// Limits apply to single ints and floats; a range on a field of another kind is ignored. Infinite
// limits on both sides mean no range at all.
void check_range(const FieldInfo& field, const Value& value, FieldSite& site) {
    if (field.min == -std::numeric_limits<double>::infinity() && field.max == std::numeric_limits<double>::infinity())
        return;
    double x;
    if (field.type->kind == ValueKind::Int) x = static_cast<double>(value.s.i);
    else if (field.type->kind == ValueKind::Float) x = value.s.f[0];
    else return;
    // Both ends are allowed: with 0 to 1, the values 0 and 1 pass and 1.5 fails. Testing for
    // "inside" also makes a NaN fail, since its comparisons are false.
    if (x >= field.min && x <= field.max) return;
    site.fail("expected a number from " + number_text(field.min) + " to " + number_text(field.max) + ", got " +
              number_text(x));
}

// Writing starts only after the whole value has been read, so a content error leaves out
// unchanged. The targets are empty, so the options must not let through object references or
// deferred templates, which apply_value would look up there.
void read_into(const TypeDesc& type, const nlohmann::json& json, void* out, const ReadOptions& options,
               FieldSite& site) {
    Value value = read_value(type, json, options, site);
    apply_value(type, value, out, 0, ApplyTargets{});
}

}  // namespace engine
