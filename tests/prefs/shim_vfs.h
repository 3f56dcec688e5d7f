#pragma once
// A VFS that passes everything to SQLite's default one, with hooks where a test
// wants to see or change what reaches the disk. It is the default VFS while it
// lives, so the store under test needs no hook to use it.
#include <sqlite3.h>

namespace prefs_test {

class ShimVfs {
public:
    ShimVfs(const char* name);
    virtual ~ShimVfs();
    ShimVfs(const ShimVfs&) = delete;
    ShimVfs& operator=(const ShimVfs&) = delete;

    sqlite3_vfs* base() const { return base_; }

    // `name` may be null (a temporary file) and stays valid until the file closes.
    // Each hook does the real call through `real` (or refuses it).
    virtual int on_open(const char* name, sqlite3_file* real, int flags, int* out_flags);
    virtual int on_write(const char* name, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset);
    virtual int on_truncate(const char* name, sqlite3_file* real, sqlite3_int64 size);
    virtual int on_sync(const char* name, sqlite3_file* real, int flags);
    virtual int on_shm_map(sqlite3_file* real, int region, int size, int extend, void volatile** out);
    virtual int on_delete(const char* name, int sync_dir);

private:
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
};

}  // namespace prefs_test
