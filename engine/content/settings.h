#pragma once
// The game's settings: identifiers of outside services, placement names, link
// addresses, product identifiers. They live in content/settings.json, never in
// code. Keys are dotted paths into the file: "links.privacy_policy" is
// {"links": {"privacy_policy": "..."}}.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    Settings() = default;
    // Throws ContentError naming `file` when the document is not an object.
    Settings(nlohmann::json document, std::string file);

    const std::string& file() const { return file_; }
    // The value at a dotted key, or nullptr.
    const nlohmann::json* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // These throw ContentError naming the file and the key when it is missing or of another type.
    std::string text(std::string_view key) const;
    int32_t integer(std::string_view key) const;
    float number(std::string_view key) const;
    bool flag(std::string_view key) const;

private:
    const nlohmann::json& require(std::string_view key, bool ok(const nlohmann::json&),
                                  const char* expected) const;

    nlohmann::json document_ = nlohmann::json::object();
    std::string file_ = "settings";
};

}  // namespace engine
