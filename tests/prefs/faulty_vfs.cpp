/*
 * Puts a fault check in front of a shim VFS: writes, syncs and shared-memory mappings ask
 * intercept() first and reach the base only when it returns SQLITE_OK. Opening is steered
 * separately, by path, and only for a main database file.
 */
#include "tests/prefs/faulty_vfs.h"

namespace prefs_test {

int FaultyVfs::intercept(Op op) {
    if (!failing_ || op != op_) return SQLITE_OK;
    ++failures_;
    return code_;
}

int FaultyVfs::on_open(const char* name, sqlite3_file* real, int flags, int* out_flags) {
    if (open_ != Open::Normal && name && (flags & SQLITE_OPEN_MAIN_DB) && open_path_ == name) {
        if (open_ == Open::Refused) return SQLITE_CANTOPEN;
        // CREATE has to go along with READWRITE, since SQLite allows it only in that mode.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return ShimVfs::on_open(name, real, flags, out_flags);
}

int FaultyVfs::on_write(const char* name, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset) {
    if (int rc = intercept(Op::Write); rc != SQLITE_OK) return rc;
    return ShimVfs::on_write(name, real, data, n, offset);
}

int FaultyVfs::on_sync(const char* name, sqlite3_file* real, int flags) {
    if (int rc = intercept(Op::Sync); rc != SQLITE_OK) return rc;
    return ShimVfs::on_sync(name, real, flags);
}

int FaultyVfs::on_shm_map(sqlite3_file* real, int region, int size, int extend, void volatile** out) {
    if (int rc = intercept(Op::ShmMap); rc != SQLITE_OK) return rc;
    return ShimVfs::on_shm_map(real, region, size, extend, out);
}

}  // namespace prefs_test
