#pragma once
// Reading asset files (materials, meshes, textures, sprites): every error
// names the file and the field, and a field nobody reads is refused, so a
// typo is an error instead of a silent default.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// The file parsed as JSON; throws AssetError "<file>: ..." when it is missing or malformed.
nlohmann::json read_json_file(const std::filesystem::path& file);

class JsonFields {
  public:
    // `where` names the place in errors: the file, and inside it the element ("parts[2]").
    JsonFields(const nlohmann::json& object, std::string where);

    bool has(std::string_view key) const;
    // The raw value, or nullptr when absent; marks the key as read.
    const nlohmann::json* get(std::string_view key);

    // Numbers outside [lo, hi] are refused with the range in the message; the
    // default range is everything the type holds, so nothing is narrowed.
    float number(std::string_view key, float fallback, float lo = -std::numeric_limits<float>::max(),
                 float hi = std::numeric_limits<float>::max());
    int integer(std::string_view key, int fallback, int lo = std::numeric_limits<int>::min(),
                int hi = std::numeric_limits<int>::max());
    bool boolean(std::string_view key, bool fallback);
    std::string string(std::string_view key, std::string fallback = {});
    // [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb" / "#rrggbbaa".
    Color color(std::string_view key, Color fallback);
    Vec2 vec2(std::string_view key, Vec2 fallback);
    Vec3 vec3(std::string_view key, Vec3 fallback);
    Vec4 vec4(std::string_view key, Vec4 fallback);
    // One of `names`, as its index.
    int choice(std::string_view key, std::initializer_list<std::string_view> names, int fallback);

    // Throws for the first key that was never read.
    void finish() const;
    [[noreturn]] void fail(std::string_view key, std::string_view message) const;
    const std::string& where() const { return where_; }

    static Color parse_color(const nlohmann::json& value, const std::string& where);
    static Vec3 parse_vec3(const nlohmann::json& value, const std::string& where);

  private:
    const nlohmann::json& object_;
    std::string where_;
    std::set<std::string, std::less<>> read_;
};

}  // namespace engine
