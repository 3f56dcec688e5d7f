/*
 * Turns bytes into JSON values and failures into messages a content author can act on. Text passes
 * a size check and a bracket scan before the parser sees it; try_parse_json reports a fault as a
 * byte offset, and parse_content_json turns that into a line and column inside a ContentError. The
 * asset variants run the same path and rethrow as AssetError. The helpers at the end word values
 * for messages and convert numbers without wrapping or overflow.
 */
#include "engine/content/json_file.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <limits>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"

namespace engine {

namespace {

struct LineColumn {
    size_t line = 1, column = 1;
};

// Line and column (both from 1) of the byte at `offset`.
LineColumn locate(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    LineColumn at;
    size_t line_start = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++at.line;
            line_start = i + 1;
        }
    }
    at.column = offset - line_start + 1;
    return at;
}

std::string position(std::string_view text, size_t offset) {
    LineColumn at = locate(text, offset);
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}

// Offset of the first bracket nested deeper than the limit, outside strings.
std::optional<size_t> too_deep(std::string_view text) {
    // Only nesting is measured here; whether brackets match is left to the parser, so a surplus
    // closing one merely takes the depth below zero.
    int depth = 0;
    bool in_string = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // A backslash shields just the next byte, so \" does not end the string while the last
            // quote of \\" does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th open bracket is the one reported.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// The parser's reason without its own prefix and position, and without the
// bytes it last read (they may be the invalid UTF-8 it complains about).
std::string reason(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    size_t column = what.find("column ");
    if (column != std::string::npos) {
        size_t colon = what.find(": ", column);
        if (colon != std::string::npos) what = what.substr(colon + 2);
    }
    size_t last_read = what.find("; last read:");
    if (last_read != std::string::npos) what.resize(last_read);
    return what;
}

}  // namespace

std::optional<nlohmann::json> try_parse_json(std::string_view text, JsonProblem& problem) {
    if (std::optional<size_t> deep = too_deep(text)) {
        problem = {*deep, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts the characters read, the offending one included.
        problem = {e.byte > 0 ? e.byte - 1 : 0, reason(e)};
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double: "[json.exception.out_of_range.406] number overflow parsing
        // '1e999'".
        std::string what = e.what();
        if (size_t end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
        problem = {0, what};
        // This exception carries no byte position, so the number quoted in its message is looked
        // up in the text and its first occurrence used. For '1e999' the length is the rest of the
        // message less the two quotes, 5. Without a match the offset stays 0.
        size_t quote = what.find('\'');
        if (quote != std::string::npos && what.back() == '\'') {
            size_t at = text.find(what.substr(quote + 1, what.size() - quote - 2));
            if (at != std::string_view::npos) problem.offset = at;
        }
    }
    return std::nullopt;
}

nlohmann::json parse_content_json(std::string_view text, const std::string& file) {
    if (text.size() > kMaxContentFileBytes) {
        throw ContentError(file, "", "",
                           "file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                               std::to_string(kMaxContentFileBytes));
    }
    JsonProblem problem;
    std::optional<nlohmann::json> doc = try_parse_json(text, problem);
    if (!doc) throw ContentError(file, "", position(text, problem.offset), problem.reason);
    return std::move(*doc);
}

nlohmann::json read_content_json(const std::filesystem::path& path, const std::string& file) {
    return parse_content_json(read_content_file(path, file), file);
}

nlohmann::json read_asset_json(const std::filesystem::path& path, const std::string& name) {
    // AssetError and ContentError are unrelated beyond std::runtime_error, so a caller catching
    // AssetError would miss the other. The text already names the file and is kept whole.
    try {
        return read_content_json(path, name);
    } catch (const ContentError& e) {
        throw AssetError(e.what());
    }
}

std::string read_asset_bytes(const std::filesystem::path& path, const std::string& name) {
    try {
        return read_content_file(path, name, kMaxContentBinaryBytes);
    } catch (const ContentError& e) {
        throw AssetError(e.what());
    }
}

std::string number_text(double value) {
    // Whole numbers in full (32-bit limits read as such); others to float precision, so a
    // float limit shows as written rather than with its binary noise.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        // 2147483647 prints as such, not as 2.147484e+09. The 1e15 bound keeps the cast in range.
        return std::to_string(static_cast<long long>(value));
    }
    // The float 0.1 widened to a double is 0.10000000149..., which seven digits show as 0.1.
    std::ostringstream out;
    out << std::setprecision(7) << value;
    return out.str();
}

std::string describe_json(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::array:
            return value.empty() ? "an empty array" : "an array of " + std::to_string(value.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            break;
    }
    // Invalid UTF-8 is replaced, since the default handler would throw while an error message is
    // being made.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    constexpr size_t kLongest = 60;
    if (text.size() > kLongest) {
        // UTF-8 continuation bytes have the form 10xxxxxx. If byte 60 is the second of a two-byte
        // character, the cut moves back to 59 and drops that character entirely.
        size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;  // whole characters only
        text = text.substr(0, cut) + "...";
    }
    return text;
}

}  // namespace engine

namespace engine {

std::optional<int64_t> json_integer(const nlohmann::json& value) {
    // The parser stores non-negative integers as unsigned. 9223372036854775808 is one past the
    // int64_t maximum and would turn negative in the cast, so it gives nullopt; so does 3.0, which
    // is a float.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

std::optional<float> json_float(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // 1e39 is a finite double but larger than any finite float, so it is refused before the cast.
    if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
}

}  // namespace engine
