/*
 * Answers typed lookups by dotted key over one parsed JSON document. The typed getters go through
 * require, which finds the value, tests it with a predicate and throws ContentError naming the
 * file and the key. Once it returns, the conversion in the getter has a value of the right type to
 * work on.
 */
#include "engine/content/settings.h"

#include <limits>

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"

namespace engine {

Settings::Settings(nlohmann::json document, std::string file)
    : document_(std::move(document)), file_(std::move(file)) {
    if (!document_.is_object()) throw ContentError(file_, "", "", "expected an object of settings");
}

const nlohmann::json* Settings::find(std::string_view key) const {
    const nlohmann::json* at = &document_;
    // "a.b" looks up "a" and leaves "b", then looks up "b" and leaves an empty key, which ends the
    // loop.
    while (!key.empty()) {
        size_t dot = key.find('.');
        std::string_view part = key.substr(0, dot);
        key = dot == std::string_view::npos ? std::string_view{} : key.substr(dot + 1);
        // A scalar or array reached while key parts remain counts as not found, just like an
        // absent member.
        if (!at->is_object()) return nullptr;
        auto it = at->find(part);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    // An empty key skips the loop, and the whole document is not a setting.
    return at == &document_ ? nullptr : at;
}

const nlohmann::json& Settings::require(std::string_view key, bool ok(const nlohmann::json&),
                                        const char* expected) const {
    const std::string where = "setting \"" + std::string(key) + "\"";
    const nlohmann::json* value = find(key);
    if (!value) throw ContentError(file_, "", where, "missing");
    if (!ok(*value))
        throw ContentError(file_, "", where,
                           std::string("expected ") + expected + ", got " + describe_json(*value));
    return *value;
}

std::string Settings::text(std::string_view key) const {
    return require(
               key, [](const nlohmann::json& v) { return v.is_string(); }, "a string")
        .get<std::string>();
}

int32_t Settings::integer(std::string_view key) const {
    const auto& v = require(
        key,
        [](const nlohmann::json& v) {
            // The range is tested here so that the cast below cannot change the value.
            auto i = json_integer(v);
            return i && *i >= std::numeric_limits<int32_t>::min() &&
                   *i <= std::numeric_limits<int32_t>::max();
        },
        "an integer");
    return static_cast<int32_t>(*json_integer(v));
}

float Settings::number(std::string_view key) const {
    return *json_float(require(
        key, [](const nlohmann::json& v) { return json_float(v).has_value(); }, "a number"));
}

bool Settings::flag(std::string_view key) const {
    return require(
               key, [](const nlohmann::json& v) { return v.is_boolean(); }, "true or false")
        .get<bool>();
}

}  // namespace engine
