#pragma once
// A VFS that passes everything to SQLite's default one but, on demand, fails
// writes or syncs the way a full or dying disk does. It is the default VFS
// while it lives, so the store under test needs no hook to use it.
#include <sqlite3.h>

namespace prefs_test {

class FaultyVfs {
public:
    enum class Op { Write, Sync };

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // From now on every `op`, on any file, fails with `code` until heal().
    void fail(Op op, int code);
    void heal() { failing_ = false; }
    // How many calls were failed: proof a test reached the disk at all.
    int failures() const { return failures_; }

    // For the C callbacks.
    sqlite3_vfs* base() const { return base_; }
    int intercept(Op op);

private:
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    bool failing_ = false;
    Op op_ = Op::Write;
    int code_ = SQLITE_OK;
    int failures_ = 0;
};

}  // namespace prefs_test
