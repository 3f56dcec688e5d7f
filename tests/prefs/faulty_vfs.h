#pragma once
// A VFS that, on demand, fails writes or syncs the way a full or dying disk
// does, or opens the store's file the way the OS opens one the game may not
// write or read.
#include "tests/prefs/shim_vfs.h"

#include <string>

namespace prefs_test {

class FaultyVfs : public ShimVfs {
public:
    enum class Op { Write, Sync, ShmMap };
    // How the main database file at one path opens: as the OS opens a file the
    // game may read but not write, or not at all (no permission).
    enum class Open { Normal, ReadOnly, Refused };

    FaultyVfs() : ShimVfs("prefs-test-faulty") {}

    // From now on every `op`, on any file, fails with `code` until heal().
    void fail(Op op, int code) {
        failing_ = true;
        op_ = op;
        code_ = code;
    }
    void heal() { failing_ = false; }
    void open_as(const std::string& path, Open how) {
        open_path_ = path;
        open_ = how;
    }
    // How many calls were failed: proof a test reached the disk at all.
    int failures() const { return failures_; }

    int on_open(const char* name, sqlite3_file* real, int flags, int* out_flags) override;
    int on_write(const char* name, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset) override;
    int on_sync(const char* name, sqlite3_file* real, int flags) override;
    int on_shm_map(sqlite3_file* real, int region, int size, int extend, void volatile** out) override;

private:
    int intercept(Op op);

    bool failing_ = false;
    Op op_ = Op::Write;
    int code_ = SQLITE_OK;
    int failures_ = 0;
    std::string open_path_;
    Open open_ = Open::Normal;
};

}  // namespace prefs_test
