#pragma once
// File moves for the prefs store, private to engine/prefs.
#include <optional>
#include <string>

namespace engine::prefs_detail {

bool path_exists(const std::string& path);

// Renames a damaged database, with its -wal, -shm and -journal companions, to
// `<path>.corrupt-YYYYMMDD-HHMMSS` (plus `-N` when that name is taken), so it is
// kept for inspection and a new file can take its place. Returns the new name
// of the main file, or nothing with `error` set; the companions go first, so on
// failure the main file is still where it was.
std::optional<std::string> move_aside(const std::string& path, std::string& error);
// The same for the -wal and -shm alone, when the WAL is what is wrong and the
// main file is sound. Returns the new name of the WAL.
std::optional<std::string> move_wal_aside(const std::string& path, std::string& error);

// Makes a rename or a newly created file in the folder of `path` survive a
// power cut. Best effort: does nothing where the platform has no such call.
void sync_directory_of(const std::string& path);

}  // namespace engine::prefs_detail
