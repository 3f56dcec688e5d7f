/*
 * Judges a database file from its first 100 bytes and its size on disk, without opening it in
 * SQLite. read_header decodes the fields, and cut_short compares the size they promise with the
 * actual one. Doubtful input, such as a short file or counters that disagree, leaves expected_size
 * unset, and then cut_short reports nothing.
 */
#include "engine/prefs/store_file.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine::prefs_detail {
namespace {

uint32_t big_endian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

uint64_t file_size_or_zero(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

StoreHeader read_header(const std::string& path) {
    StoreHeader header;
    std::array<unsigned char, 100> bytes{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return header;
    // Sixteen bytes take in the literal's closing zero, which is part of the magic.
    header.sqlite_magic = std::memcmp(bytes.data(), "SQLite format 3", 16) == 0;
    header.our_application_id = big_endian(&bytes[68]) == static_cast<uint32_t>(kApplicationId);
    // The page count at 28 is valid only while the change counter at 24 equals the
    // version-valid-for number at 92; older writers did not keep it.
    const uint32_t page_size_field = (uint32_t{bytes[16]} << 8) | bytes[17];
    // The field has 16 bits, so 65536 is stored as 1. Bytes 0x10 0x00 give 4096, and with 5 pages
    // the file must hold 20480 bytes.
    const uint64_t page_size = page_size_field == 1 ? 65536 : page_size_field;
    const uint32_t pages = big_endian(&bytes[28]);
    if (header.sqlite_magic && pages > 0 && page_size >= 512 && big_endian(&bytes[24]) == big_endian(&bytes[92])) {
        header.expected_size = pages * page_size;
    }
    return header;
}

std::optional<std::string> cut_short(const std::string& path) {
    const StoreHeader header = read_header(path);
    if (!header.expected_size) return std::nullopt;
    const uint64_t size = file_size_or_zero(path);
    // Extra bytes at the end are accepted; only missing ones count.
    if (size >= *header.expected_size) return std::nullopt;
    return "the file is " + std::to_string(size) + " bytes but its header says " +
           std::to_string(*header.expected_size) + ": it was cut short";
}

}  // namespace engine::prefs_detail
