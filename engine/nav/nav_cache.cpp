/*
 * Stores serialized meshes on disk, one file per key, as a fixed header followed by the payload.
 * save fills the header with the key, size and hash, and load checks each of them before the bytes
 * reach NavMesh::deserialize. Problems with a file are logged and come back as nullptr or false,
 * so a caller can treat them as a miss.
 */
#include "engine/nav/nav_cache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr uint32_t kMagic = 0x4356414e;  // "NAVC"
constexpr uint32_t kVersion = 1;

// Written and read as raw memory, so the order and width of these fields are the file format; a
// change to them needs a new kVersion.
struct Header {
    uint32_t magic = kMagic;
    uint32_t version = kVersion;
    uint64_t key = 0;
    uint64_t payload_size = 0;
    uint64_t payload_hash =
        0;  // Detour trusts the counts inside its tiles, so damaged bytes must never reach it
};

// 64-bit FNV-1a. A different hash would make existing files look damaged.
uint64_t fnv(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::filesystem::path NavCache::file_for(uint64_t key) const {
    // "nav-", 16 hex digits, ".bin" and the terminator take 25 characters. Key 255 gives
    // nav-00000000000000ff.bin.
    char name[32];
    std::snprintf(name, sizeof name, "nav-%016llx.bin", static_cast<unsigned long long>(key));
    return directory_ / name;
}

std::unique_ptr<NavMesh> NavCache::load(uint64_t key) const {
    const std::filesystem::path file = file_for(key);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nullptr;
    std::ifstream in(file, std::ios::binary);
    Header header;
    auto bad = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
        log::warn("navigation cache " + file.string() + ": " + why + "; building again");
        return nullptr;
    };
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return bad("the header is cut short");
    if (header.magic != kMagic || header.version != kVersion) return bad("not a cache file of this version");
    if (header.key != key) return bad("saved for other geometry");
    const auto size = static_cast<uintmax_t>(header.payload_size);
    // Compared with the real file before allocating, so a damaged size cannot ask for a huge
    // buffer: a payload of 1000 bytes needs a file of 1032.
    if (size == 0 || std::filesystem::file_size(file, ec) != sizeof header + size)
        return bad("the size is wrong");
    std::vector<uint8_t> payload(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(size))) {
        return bad("the data is cut short");
    }
    if (fnv(payload) != header.payload_hash) return bad("the data is damaged");
    try {
        return NavMesh::deserialize(payload);
    } catch (const NavBuildError& e) {
        return bad(e.what());
    }
}

bool NavCache::save(uint64_t key, const NavMesh& mesh) const {
    const std::filesystem::path file = file_for(key);
    std::error_code ec;
    // The error is not looked at here; without the folder, opening the temporary file fails and is
    // reported below.
    std::filesystem::create_directories(directory_, ec);
    const std::vector<uint8_t> payload = mesh.serialize();
    Header header;
    header.key = key;
    header.payload_size = payload.size();
    header.payload_hash = fnv(payload);
    // A name of this writer's own: runs sharing the folder may save the same mesh at once.
    static std::atomic<uint64_t> writes{0};
    // The process id tells programs apart and the counter tells calls within one apart. The file
    // sits beside its target, so the rename stays within one folder.
    std::filesystem::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        if (!out) {
            log::warn("navigation cache " + file.string() + ": could not be written");
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // Logged before remove, which overwrites ec.
        log::warn("navigation cache " + file.string() + ": " + ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine
