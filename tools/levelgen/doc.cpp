/*
 * Turns numbers, scene objects and whole documents into the text that gets written. Values are
 * rounded as they enter the JSON, objects collect components and children until they are
 * serialised, and a document becomes text at the moment it is added, so later changes to it have
 * no effect. Raw bytes are stored as given, in the same path table.
 */
#include "tools/levelgen/doc.h"

#include <stdexcept>

namespace levelgen {

J num(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0" in the files
    // Whole values become integers, so 2.0 is written as 2, while 0.92376 stays a fraction and
    // becomes 0.9238. The size limit keeps the cast within range.
    if (std::abs(r) < 1e9 && r == std::floor(r)) return static_cast<int64_t>(r);
    return r;
}

J vec(const V3& v) {
    return J::array({num(v.x), num(v.y), num(v.z)});
}

J vec2(double x, double y) {
    return J::array({num(x), num(y)});
}

J color(double r, double g, double b, double a) {
    return J::array({num(r), num(g), num(b), num(a)});
}

Obj& Obj::comp(const std::string& type, J fields, bool enabled) {
    J c = J::object();
    c["type"] = type;
    // Only departures from the defaults are written: an enabled component has no such key, and
    // empty fields are dropped.
    if (!enabled) c["enabled"] = false;
    if (!fields.empty()) c["fields"] = std::move(fields);
    components_.push_back(std::move(c));
    return *this;
}

// The JSON type keeps insertion order, so the order of these assignments is the order of keys in
// the file. A transform part is null until set, so a position explicitly set to zero is still
// written.
J Obj::json() const& {
    J o = J::object();
    o["name"] = name_;
    if (!tag_.empty()) o["tag"] = tag_;
    if (!layer_.empty()) o["layer"] = layer_;
    if (!active_) o["active"] = false;
    if (!pos_.is_null() || !rot_.is_null() || !scale_.is_null()) {
        J t = J::object();
        if (!pos_.is_null()) t["position"] = pos_;
        if (!rot_.is_null()) t["rotation"] = rot_;
        if (!scale_.is_null()) t["scale"] = scale_;
        o["transform"] = std::move(t);
    }
    if (!components_.empty()) o["components"] = components_;
    if (!children_.empty()) o["children"] = children_;
    return o;
}

void Files::add(const std::string& path, const J& document) {
    // Inserting fails when the path is already taken; the first content stays and the clash is
    // reported.
    if (!files_.emplace(path, layout(document) + "\n").second) {
        throw std::logic_error("levelgen: " + path + " is written twice");
    }
}

namespace {

// One line, with a space after each comma and colon.
std::string flat(const J& value) {
    if (!value.is_structured()) return value.dump();
    std::string out = value.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        // Dumping the key as a JSON string adds its quotes and escapes.
        if (value.is_object()) out += J(it.key()).dump() + ": ";
        out += flat(it.value());
    }
    return out + (value.is_object() ? "}" : "]");
}

}  // namespace

void Files::add_bytes(const std::string& path, std::string bytes) {
    if (!files_.emplace(path, std::move(bytes)).second) {
        throw std::logic_error("levelgen: " + path + " is written twice");
    }
}

std::string layout(const J& value, int indent) {
    constexpr int kWidth = 110;
    const std::string line = flat(value);
    // The indent counts towards the width, so at indent 4 a value of up to 106 characters stays on
    // one line. Scalars and empty containers have nothing to break at and are returned whole at
    // any length.
    if (static_cast<int>(line.size()) + indent <= kWidth || !value.is_structured() || value.empty())
        return line;
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    std::string out;
    if (value.is_object()) {
        out = "{\n";
        size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            const std::string key = J(it.key()).dump() + ": ";
            // Each entry decides afresh whether it fits, so short children stay on one line inside
            // a parent that was split.
            out += pad + key + layout(it.value(), indent + 2);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else {
        out = "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += pad + layout(value[i], indent + 2);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    }
    return out;
}

}  // namespace levelgen
