#pragma once
// The one file layer every content read goes through: a whole file at a time,
// through SDL's file functions (so the same code reads a folder on disk and a
// phone's packaged assets), within a size limit, and only from inside the
// content folder.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Text formats (JSON): far above any file the game ships, far below what would hurt.
inline constexpr size_t kMaxContentFileBytes = size_t{16} << 20;
// Images, sounds and fonts.
inline constexpr size_t kMaxContentBinaryBytes = size_t{64} << 20;

// The whole of the file at `path`, named `file_for_errors` in messages. Throws
// ContentError when it is missing, unreadable, not a file or over `limit`.
std::string read_content_file(const std::filesystem::path& path, const std::string& file_for_errors,
                              size_t limit = kMaxContentFileBytes);

// Whether a content file can be opened (an optional file, such as layers.json, or a template
// named by a scene): on the phone asked through the same layer, since packaged assets are not
// seen by the file system.
bool content_file_exists(const std::filesystem::path& path);

// A content path ("scenes/menu.json") under `root`. Throws ContentError for
// paths that are empty, absolute or leave the content folder; when `root` is a
// folder on disk, that includes a path whose real location (symbolic links
// followed) is outside it.
std::filesystem::path resolve_content_path(const std::filesystem::path& root, const std::string& content_path,
                                           const std::string& file_for_errors);

// How a content path is shown in messages: the content folder's own name and
// the path inside it, "content/scenes/menu.json".
std::string content_display_name(const std::filesystem::path& root, const std::string& content_path);

}  // namespace engine
