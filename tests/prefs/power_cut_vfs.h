#pragma once
// A VFS that models what a power cut does to files: only what was synced is
// sure to be on the disk. It counts every write, truncate, sync and delete;
// at the chosen one the power goes, and from then on every change fails, as
// on a machine that has stopped. restore() then puts each file back to what
// it held at its last sync plus a random subset of the changes made since, in
// order: the disk may have taken any of them, or none. Syncs themselves skip
// the real fsync, since durability is what this VFS decides.
#include "tests/prefs/shim_vfs.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace prefs_test {

class PowerCutVfs : public ShimVfs {
public:
    // Power goes at the `cut_at`-th change (from 1); 0 never.
    explicit PowerCutVfs(int64_t cut_at) : ShimVfs("prefs-test-power-cut"), cut_at_(cut_at) {}

    bool cut() const { return cut_; }
    int64_t changes() const { return changes_; }
    // After every connection has closed: the disk as the power cut left it.
    void restore(std::mt19937& rng);

    int on_open(const char* name, sqlite3_file* real, int flags, int* out_flags) override;
    int on_write(const char* name, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset) override;
    int on_truncate(const char* name, sqlite3_file* real, sqlite3_int64 size) override;
    int on_sync(const char* name, sqlite3_file* real, int flags) override;
    int on_delete(const char* name, int sync_dir) override;

private:
    struct Change {
        bool truncate = false;
        int64_t offset = 0;  // the new size for a truncate
        std::string bytes;
    };
    struct Tracked {
        ino_t inode = 0;  // a rename outside SQLite puts another file at the path
        std::string synced;
        std::vector<Change> since;
    };
    // False once the power is gone (this change and every later one fail).
    bool powered();

    int64_t cut_at_;
    int64_t changes_ = 0;
    bool cut_ = false;
    std::map<std::string, Tracked> files_;
};

}  // namespace prefs_test
