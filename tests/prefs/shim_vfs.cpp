/*
 * Registers with SQLite a VFS whose functions pass each call on to the VFS that was the default
 * before it. SQLite calls the free functions here. They find the ShimVfs through pAppData for VFS
 * calls, or through the File handle for calls on an open file. Calls a test may intercept go
 * through a virtual on_ method whose base version does the real call; the rest go straight
 * through. The constructor makes the shim the default and the destructor hands that role back, so
 * connections have to be opened and closed while the object lives.
 */
#include "tests/prefs/shim_vfs.h"

#include <stdexcept>

namespace prefs_test {
namespace {

// Our handle, followed in the same allocation by the default VFS's own.
struct File {
    // Has to stay the first member: SQLite passes back a sqlite3_file pointer and as_file() casts
    // it straight to File.
    sqlite3_file base;
    ShimVfs* owner;
    const char* name;
    // this + 1 is the first byte after File. File holds only pointers, so the second handle starts
    // pointer-aligned.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* as_file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return as_file(f)->real(); }
ShimVfs* owner(sqlite3_vfs* vfs) { return static_cast<ShimVfs*>(vfs->pAppData); }
sqlite3_vfs* base(sqlite3_vfs* vfs) { return owner(vfs)->base(); }

int file_close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int file_read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
// The result of the hook goes back to SQLite unchanged, so an override can make a write fail by
// returning an error code without touching the real file.
int file_write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    return as_file(f)->owner->on_write(as_file(f)->name, real(f), buf, n, off);
}
int file_truncate(sqlite3_file* f, sqlite3_int64 size) {
    return as_file(f)->owner->on_truncate(as_file(f)->name, real(f), size);
}
int file_sync(sqlite3_file* f, int flags) { return as_file(f)->owner->on_sync(as_file(f)->name, real(f), flags); }
int file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int file_lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int file_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int file_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int file_control(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int file_sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int file_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The one file hook that gets no name: SQLite maps the WAL index through the handle of the main
// database file.
int file_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return as_file(f)->owner->on_shm_map(real(f), region, size, extend, out);
}
int file_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void file_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int file_shm_unmap(sqlite3_file* f, int drop) { return real(f)->pMethods->xShmUnmap(real(f), drop); }
// SQLite uses this for memory-mapped reads, which do not pass through file_read.
int file_fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int file_unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

// The entries are positional and follow the order of sqlite3_io_methods. The 3 is the interface
// version: the shared memory calls need at least 2, xFetch and xUnfetch need 3.
const sqlite3_io_methods kFileMethods = {
    3,           file_close,     file_read,       file_write,     file_truncate,    file_sync,
    file_size,   file_lock,      file_unlock,     file_reserved,  file_control,     file_sector,
    file_device, file_shm_map,   file_shm_lock,   file_shm_barrier, file_shm_unmap, file_fetch,
    file_unfetch,
};

int vfs_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags) {
    File* file = as_file(f);
    file->owner = owner(vfs);
    file->name = name;
    // Both handles start out as not open. A hook that refuses the open may return without touching
    // the real handle, and the check after the call has to find null there.
    file->base.pMethods = nullptr;
    file->real()->pMethods = nullptr;
    int rc = owner(vfs)->on_open(name, file->real(), flags, out_flags);
    // SQLite calls xClose only when pMethods is set, so set it only when the real file is open.
    if (file->real()->pMethods) file->base.pMethods = &kFileMethods;
    return rc;
}
int vfs_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) { return owner(vfs)->on_delete(name, sync_dir); }
int vfs_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return base(vfs)->xAccess(base(vfs), name, flags, out);
}
int vfs_full_pathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return base(vfs)->xFullPathname(base(vfs), name, n, out);
}
void* vfs_dl_open(sqlite3_vfs* vfs, const char* name) { return base(vfs)->xDlOpen(base(vfs), name); }
void vfs_dl_error(sqlite3_vfs* vfs, int n, char* out) { base(vfs)->xDlError(base(vfs), n, out); }
// A function that returns a function pointer, which is the type SQLite gives xDlSym.
void (*vfs_dl_sym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
    return base(vfs)->xDlSym(base(vfs), lib, sym);
}
void vfs_dl_close(sqlite3_vfs* vfs, void* lib) { base(vfs)->xDlClose(base(vfs), lib); }
int vfs_randomness(sqlite3_vfs* vfs, int n, char* out) { return base(vfs)->xRandomness(base(vfs), n, out); }
int vfs_sleep(sqlite3_vfs* vfs, int us) { return base(vfs)->xSleep(base(vfs), us); }
int vfs_current_time(sqlite3_vfs* vfs, double* out) { return base(vfs)->xCurrentTime(base(vfs), out); }
int vfs_last_error(sqlite3_vfs* vfs, int n, char* out) { return base(vfs)->xGetLastError(base(vfs), n, out); }
// This call exists only from VFS version 2 on; the constructor turns away an older default VFS.
int vfs_current_time64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return base(vfs)->xCurrentTimeInt64(base(vfs), out);
}

}  // namespace

// The default VFS is looked up before the shim registers itself; afterwards the lookup would find
// the shim, and each call would forward to itself.
ShimVfs::ShimVfs(const char* name) : base_(sqlite3_vfs_find(nullptr)), vfs_{} {
    if (!base_ || base_->iVersion < 2) throw std::runtime_error("no usable default SQLite VFS");
    // Version 2 ends with xCurrentTimeInt64. The system call members of version 3 stay null from
    // the initialiser.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each file handle, so it has to cover both. With 8-byte
    // pointers File takes 24 bytes; if the default VFS asks for 120, SQLite allocates 144 and
    // real() points at byte 24.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.mxPathname = base_->mxPathname;
    // Only the pointer is stored, so the string has to outlive the shim.
    vfs_.zName = name;
    vfs_.pAppData = this;
    vfs_.xOpen = vfs_open;
    vfs_.xDelete = vfs_delete;
    vfs_.xAccess = vfs_access;
    vfs_.xFullPathname = vfs_full_pathname;
    vfs_.xDlOpen = vfs_dl_open;
    vfs_.xDlError = vfs_dl_error;
    vfs_.xDlSym = vfs_dl_sym;
    vfs_.xDlClose = vfs_dl_close;
    vfs_.xRandomness = vfs_randomness;
    vfs_.xSleep = vfs_sleep;
    vfs_.xCurrentTime = vfs_current_time;
    vfs_.xGetLastError = vfs_last_error;
    vfs_.xCurrentTimeInt64 = vfs_current_time64;
    // The 1 makes this the default VFS. SQLite links the structure into its list by address, so
    // the object must not move, and it has to be filled in completely before this call.
    sqlite3_vfs_register(&vfs_, 1);
}

ShimVfs::~ShimVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // base_ never left the list of SQLite; registering it again only makes it the default.
    sqlite3_vfs_register(base_, 1);
}

int ShimVfs::on_open(const char* name, sqlite3_file* real, int flags, int* out_flags) {
    // The real VFS is passed its own structure, not vfs_, because it may look up its own data
    // there.
    return base_->xOpen(base_, name, real, flags, out_flags);
}
int ShimVfs::on_write(const char*, sqlite3_file* real, const void* data, int n, sqlite3_int64 offset) {
    return real->pMethods->xWrite(real, data, n, offset);
}
int ShimVfs::on_truncate(const char*, sqlite3_file* real, sqlite3_int64 size) {
    return real->pMethods->xTruncate(real, size);
}
int ShimVfs::on_sync(const char*, sqlite3_file* real, int flags) { return real->pMethods->xSync(real, flags); }
int ShimVfs::on_shm_map(sqlite3_file* real, int region, int size, int extend, void volatile** out) {
    return real->pMethods->xShmMap(real, region, size, extend, out);
}
int ShimVfs::on_delete(const char* name, int sync_dir) { return base_->xDelete(base_, name, sync_dir); }

}  // namespace prefs_test
