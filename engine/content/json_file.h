#pragma once
// Reading content files as JSON, with the limits that keep a bad file from
// hurting the game: a size cap and a nesting cap, checked before the parser
// builds anything (a deep document parses, but copying or printing it
// recurses once per level).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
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
// Reads `path` and parses it as above.
nlohmann::json read_content_json(const std::filesystem::path& path, const std::string& file);

// A content path ("scenes/menu.json") under `root`. Throws ContentError for
// paths that are empty, absolute or leave the content folder.
std::filesystem::path resolve_content_path(const std::filesystem::path& root, const std::string& content_path,
                                           const std::string& file_for_errors);

// How a content path is shown in messages: the content folder's own name and
// the path inside it, "content/scenes/menu.json".
std::string content_display_name(const std::filesystem::path& root, const std::string& content_path);

// A short picture of a value for messages: "wide", 3, true, null, an array of 2, an object.
std::string describe_json(const nlohmann::json& value);

}  // namespace engine

namespace engine {

// Numbers as the field types hold them; nullopt when the value is not a
// number of that kind or does not fit.
std::optional<int64_t> json_integer(const nlohmann::json& value);
std::optional<float> json_float(const nlohmann::json& value);

}  // namespace engine
