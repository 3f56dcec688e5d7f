#pragma once
// Reading content files as JSON, with the limits that keep a bad file from
// hurting the game: a size cap and a nesting cap, checked before the parser
// builds anything (a deep document parses, but copying or printing it
// recurses once per level).
#include <nlohmann/json.hpp>

#include "engine/content/content_file.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// Where and why a JSON text failed to parse: a syntax error, a number no double
// holds, or nesting past kMaxJsonDepth.
struct JsonProblem {
    size_t offset = 0;  // byte offset of the fault in the text
    std::string reason;
};
// Parses `text`, or returns nothing with `problem` set. For any JSON the game
// reads, content or otherwise.
std::optional<nlohmann::json> try_parse_json(std::string_view text, JsonProblem& problem);

// Parses the text of a content file named `file` in messages. Throws
// ContentError; a syntax error carries its line and column.
nlohmann::json parse_content_json(std::string_view text, const std::string& file);
// Reads `path` through the content file layer and parses it as above.
nlohmann::json read_content_json(const std::filesystem::path& path, const std::string& file);

// The same for an asset's loader: the problem comes back as an AssetError
// naming `name`, the asset's file.
nlohmann::json read_asset_json(const std::filesystem::path& path, const std::string& name);
// The bytes of a binary asset (image, sound, font), the same way.
std::string read_asset_bytes(const std::filesystem::path& path, const std::string& name);

// A number for messages: whole numbers in full, others to 7 significant digits ("0.001", "3.402823e+38").
std::string number_text(double value);

// A short picture of a value for messages: "wide", 3, true, null, an array of 2, an object.
std::string describe_json(const nlohmann::json& value);

}  // namespace engine

namespace engine {

// Numbers as the field types hold them; nullopt when the value is not a
// number of that kind or does not fit.
std::optional<int64_t> json_integer(const nlohmann::json& value);
std::optional<float> json_float(const nlohmann::json& value);

}  // namespace engine
