/*
 * Renames a database file and its companions out of the way under one shared timestamped stem, so
 * the pieces stay matched. Both moves pick a stem that no existing piece uses, rename what is
 * present, then sync the folder once. The first rename that fails ends the move, and files already
 * renamed are not put back.
 */
#include "engine/prefs/set_aside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine::prefs_detail {
namespace fs = std::filesystem;
namespace {

// The files SQLite keeps next to a database. A stale WAL or journal left beside
// a new database would be replayed into it, so they move together.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string local_timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    // Windows takes the destination first, the POSIX call takes it last.
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// A stem is taken when even one companion bears it, since an earlier WAL-only move leaves no main
// file under that name.
bool name_taken(const std::string& stem) {
    if (path_exists(stem)) return true;
    for (const char* suffix : kCompanions) {
        if (path_exists(stem + suffix)) return true;
    }
    return false;
}

// An absent source counts as success, because a database often has no companions. `error` is
// written only on failure.
bool rename_if_present(const std::string& from, const std::string& to, std::string& error) {
    if (!path_exists(from)) return true;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) error = "could not rename " + from + " to " + to + ": " + ec.message();
    return !ec;
}

std::string free_stem(const std::string& path) {
    const std::string base = path + ".corrupt-" + local_timestamp();
    std::string stem = base;
    // Two failures within a second must not overwrite the first one's evidence.
    for (int n = 2; name_taken(stem); ++n) stem = base + "-" + std::to_string(n);
    return stem;
}

}  // namespace

// Looks at the path itself without following links, so a dangling symlink counts as present.
bool path_exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::optional<std::string> move_wal_aside(const std::string& path, std::string& error) {
    const std::string stem = free_stem(path);
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!rename_if_present(path + suffix, stem + suffix, error)) return std::nullopt;
    }
    sync_directory_of(path);
    return stem + "-wal";
}

std::optional<std::string> move_aside(const std::string& path, std::string& error) {
    const std::string stem = free_stem(path);

    for (const char* suffix : kCompanions) {
        if (!rename_if_present(path + suffix, stem + suffix, error)) return std::nullopt;
    }
    if (!rename_if_present(path, stem, error)) return std::nullopt;
    sync_directory_of(path);
    return stem;
}

// Syncs the folder and not the file, since a rename changes the folder's entries.
void sync_directory_of(const std::string& path) {
#if defined(__unix__) || defined(__APPLE__)
    fs::path dir = fs::path(path).parent_path();
    // A bare file name has an empty parent, which means the current folder.
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)path;
#endif
}

}  // namespace engine::prefs_detail
