/*
 * Lets changes through to the real files while logging them per path, until a counter reaches the
 * chosen cut and changes start to fail. A sync takes the file's current content as its new
 * snapshot and empties its log. restore() then rebuilds each file from its snapshot and a random
 * part of its log.
 */
#include "tests/prefs/power_cut_vfs.h"

#include "tests/prefs/support.h"

#include <sys/stat.h>

#include <algorithm>

namespace prefs_test {
namespace {

ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void apply(std::string& content, const std::string& bytes, int64_t offset) {
    // A write can start past the end when an earlier one was dropped: 4 bytes at offset 20 on 10
    // bytes of content give 24, with bytes 10 to 19 zero.
    const size_t end = static_cast<size_t>(offset) + bytes.size();
    if (content.size() < end) content.resize(end, '\0');
    std::copy(bytes.begin(), bytes.end(), content.begin() + offset);
}

}  // namespace

bool PowerCutVfs::powered() {
    if (cut_) return false;
    // The change that hits the cut fails too: with cut_at_ 3, two succeed.
    if (++changes_ == cut_at_) cut_ = true;
    return !cut_;
}

int PowerCutVfs::on_open(const char* name, sqlite3_file* real, int flags, int* out_flags) {
    int rc = ShimVfs::on_open(name, real, flags, out_flags);
    // Only the first open takes a snapshot; a reopen must not turn unsynced bytes into synced
    // ones.
    if (rc == SQLITE_OK && name && !files_.count(name)) {
        Tracked& t = files_[name];
        t.inode = inode_of(name);
        t.synced = read_bytes(name);
    }
    return rc;
}

int PowerCutVfs::on_write(const char* name, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset) {
    if (!powered()) return SQLITE_IOERR_WRITE;
    int rc = ShimVfs::on_write(name, real, data, n, offset);
    if (rc == SQLITE_OK && name) {
        files_[name].since.push_back({false, offset, std::string(static_cast<const char*>(data), n)});
    }
    return rc;
}

int PowerCutVfs::on_truncate(const char* name, sqlite3_file* real, sqlite3_int64 size) {
    if (!powered()) return SQLITE_IOERR_TRUNCATE;
    int rc = ShimVfs::on_truncate(name, real, size);
    if (rc == SQLITE_OK && name) files_[name].since.push_back({true, size, {}});
    return rc;
}

int PowerCutVfs::on_sync(const char* name, sqlite3_file*, int) {
    if (!powered()) return SQLITE_IOERR_FSYNC;
    if (name) {
        Tracked& t = files_[name];
        t.synced = read_bytes(name);
        t.since.clear();
    }
    return SQLITE_OK;
}

int PowerCutVfs::on_delete(const char* name, int sync_dir) {
    if (!powered()) return SQLITE_IOERR_DELETE;
    files_.erase(name);
    return ShimVfs::on_delete(name, sync_dir);
}

void PowerCutVfs::restore(std::mt19937& rng) {
    std::bernoulli_distribution reached_disk(0.5);
    for (auto& [path, t] : files_) {
        // A path that no longer exists gives 0, so it is not recreated.
        if (inode_of(path) != t.inode) continue;
        std::string content = t.synced;
        for (const Change& c : t.since) {
            if (!reached_disk(rng)) continue;
            if (c.truncate) content.resize(static_cast<size_t>(c.offset), '\0');
            else apply(content, c.bytes, c.offset);
        }
        write_bytes(path, content);
    }
    files_.clear();
}

}  // namespace prefs_test
