/*
 * Reads typed fields out of a JSON object and throws an AssetError naming the place when a value
 * does not fit. The typed readers fetch their value through get, which records the key; an absent
 * key yields the caller's fallback, while a present but wrong value throws and never falls back.
 * Callers read the fields they know and then call finish, which compares the object's keys with
 * the recorded ones. The object is held by reference, so it must outlive the JsonFields.
 */
#include "engine/render/asset_json.h"

#include <optional>

#include "engine/content/asset.h"
#include "engine/content/json_file.h"

namespace engine {

nlohmann::json read_json_file(const std::filesystem::path& file) { return read_asset_json(file, file.string()); }

JsonFields::JsonFields(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) throw AssetError(where_ + ": expected a JSON object");
}

// Does not record the key, so a field that is only tested here is still unknown to finish.
bool JsonFields::has(std::string_view key) const {
    return object_.contains(key);
}

// A JSON null counts as present: the pointer returned is not nullptr, so the typed readers refuse
// the value instead of using their fallback.
const nlohmann::json* JsonFields::get(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    read_.emplace(key);
    return &*it;
}

void JsonFields::fail(std::string_view key, std::string_view message) const {
    throw AssetError(where_ + ": field \"" + std::string(key) + "\": " + std::string(message));
}

float JsonFields::number(std::string_view key, float fallback, float lo, float hi) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_number()) fail(key, "expected a number");
    const double d = v->get<double>();
    // Compared as a double before narrowing, so 1e39 is refused against the largest float, about
    // 3.4e38. The negated test would refuse NaN as well.
    if (!(d >= lo && d <= hi)) fail(key, "expected a number from " + number_text(lo) + " to " + number_text(hi) + ", got " + v->dump());
    return static_cast<float>(d);
}

int JsonFields::integer(std::string_view key, int fallback, int lo, int hi) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    // Goes by how the number was written: 3.0 is parsed as floating point and refused, although it
    // is whole.
    if (!v->is_number_integer()) fail(key, "expected a whole number");
    const std::optional<int64_t> i = json_integer(*v);
    // Compared in 64 bits, so 3000000000 is refused instead of wrapping in the cast to int below.
    if (!i || *i < lo || *i > hi) {
        fail(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                      v->dump());
    }
    return static_cast<int>(*i);
}

bool JsonFields::boolean(std::string_view key, bool fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "expected true or false");
    return v->get<bool>();
}

std::string JsonFields::string(std::string_view key, std::string fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_string()) fail(key, "expected a string");
    return v->get<std::string>();
}

Color JsonFields::parse_color(const nlohmann::json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Two hex digits at i give 0 to 255, scaled to 0 to 1. "#ff8000" becomes 1, 128/255
            // (about 0.502) and 0, with alpha 1. The digits were checked above, so stoi cannot
            // throw.
            auto channel = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
            return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        }
        throw AssetError(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so an array of three channels gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number() || !(v[i].get<double>() >= 0 && v[i].get<double>() <= 1)) {
                throw AssetError(where + ": colour channels must be numbers from 0 to 1");
            }
            c[i] = v[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw AssetError(where + ": expected a colour [r, g, b] or [r, g, b, a]");
}

Color JsonFields::color(std::string_view key, Color fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    // The field name is added to the place here, so errors from the static parser read like those
    // from fail.
    return parse_color(*v, where_ + ": field \"" + std::string(key) + "\"");
}

namespace {
// N sets both the exact array length and the size of the result; a shorter array is refused, not
// padded with zeros.
template <int N>
glm::vec<N, float> parse_vector(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != N) {
        throw AssetError(where + ": expected an array of " + std::to_string(N) + " numbers");
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
        const std::optional<float> f = json_float(v[i]);
        if (!f) throw AssetError(where + ": expected an array of " + std::to_string(N) + " numbers within float range");
        out[i] = *f;
    }
    return out;
}
}  // namespace

Vec3 JsonFields::parse_vec3(const nlohmann::json& value, const std::string& where) {
    return parse_vector<3>(value, where);
}

Vec2 JsonFields::vec2(std::string_view key, Vec2 fallback) {
    const nlohmann::json* v = get(key);
    return v ? parse_vector<2>(*v, where_ + ": field \"" + std::string(key) + "\"") : fallback;
}

Vec3 JsonFields::vec3(std::string_view key, Vec3 fallback) {
    const nlohmann::json* v = get(key);
    return v ? parse_vector<3>(*v, where_ + ": field \"" + std::string(key) + "\"") : fallback;
}

Vec4 JsonFields::vec4(std::string_view key, Vec4 fallback) {
    const nlohmann::json* v = get(key);
    return v ? parse_vector<4>(*v, where_ + ": field \"" + std::string(key) + "\"") : fallback;
}

// Returns the position in `names`, so with "a", "b", "c" the text "b" gives 1. The order of the
// list must therefore match whatever the caller turns the index into. The fallback is returned as
// given, without a check against the list.
int JsonFields::choice(std::string_view key, std::initializer_list<std::string_view> names, int fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    // Built before the type check because both error messages quote it.
    std::string list;
    for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    if (!v->is_string()) fail(key, "expected one of " + list);
    const std::string s = v->get<std::string>();
    int i = 0;
    for (std::string_view n : names) {
        if (s == n) return i;
        ++i;
    }
    // No return follows, because fail is declared noreturn.
    fail(key, "\"" + s + "\" is not one of " + list);
}

// Call it after the last read. It covers this object's own keys only; a nested object needs its
// own JsonFields and its own finish.
void JsonFields::finish() const {
    for (const auto& [key, value] : object_.items()) {
        if (!read_.contains(key)) throw AssetError(where_ + ": unknown field \"" + key + "\"");
    }
}

}  // namespace engine
