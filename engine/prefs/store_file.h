#pragma once
// What the bytes of a store file say before SQLite opens it, private to
// engine/prefs: whether it is one of our databases, and whether it was cut short.
#include <cstdint>
#include <optional>
#include <string>

namespace engine::prefs_detail {

// Stamped into every store's header (PRAGMA application_id), so a store whose
// first bytes are damaged is still known to be ours. "SHTR".
inline constexpr int32_t kApplicationId = 0x53485452;

struct StoreHeader {
    bool sqlite_magic = false;     // "SQLite format 3\0" at the start
    bool our_application_id = false;
    // Bytes the file must hold by its header's page count and page size, when
    // the header says so reliably.
    std::optional<uint64_t> expected_size;
};

// Reads the first 100 bytes of `path`; nothing set when it is shorter.
StoreHeader read_header(const std::string& path);

// Size of a file, 0 when it is missing or unreadable.
uint64_t file_size_or_zero(const std::string& path);

// A description of how a database file was cut short, or nothing when its size
// agrees with its header. Only meaningful with no WAL beside it: an
// interrupted checkpoint may leave the file short while the WAL still holds
// the pages.
std::optional<std::string> cut_short(const std::string& path);

}  // namespace engine::prefs_detail
