#include "engine/content/content_file.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "engine/content/content_error.h"

namespace engine {

namespace {

struct CloseRw {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

std::string over_limit(uint64_t size, size_t limit) {
    return "file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limit);
}

}  // namespace

std::string read_content_file(const std::filesystem::path& path, const std::string& file, size_t limit) {
    std::error_code error;
    // On disk a folder opens like a file and reads as nothing; packaged assets have no folders to ask about.
    if (std::filesystem::is_directory(path, error)) throw ContentError(file, "", "", "is a folder, not a file");
#if !defined(__ANDROID__)
    // Off the phone every content file is on disk. Asking SDL about a missing one would leave its
    // error text in per-thread storage that a scene-loading thread never frees.
    if (!std::filesystem::exists(path, error)) throw ContentError(file, "", "", "no such file");
#endif
    std::unique_ptr<SDL_RWops, CloseRw> rw(SDL_RWFromFile(path.string().c_str(), "rb"));
    if (!rw) throw ContentError(file, "", "", "no such file");
    const Sint64 size = SDL_RWsize(rw.get());
    if (size < 0) throw ContentError(file, "", "", "cannot read the file");
    if (static_cast<uint64_t>(size) > limit) throw ContentError(file, "", "", over_limit(size, limit));
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t n = SDL_RWread(rw.get(), bytes.data() + done, 1, bytes.size() - done);
        if (n == 0) throw ContentError(file, "", "", "cannot read the file");
        done += n;
    }
    // A file that grew after its size was taken is read no further than the limit allows.
    char extra;
    if (SDL_RWread(rw.get(), &extra, 1, 1) != 0) throw ContentError(file, "", "", "the file changed while read");
    return bytes;
}

bool content_file_exists(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
#if !defined(__ANDROID__)
    // As when reading: off the phone the disk answers, and SDL keeps no error text for a missing file.
    return std::filesystem::exists(path, error);
#else
    std::unique_ptr<SDL_RWops, CloseRw> rw(SDL_RWFromFile(path.string().c_str(), "rb"));
    return rw != nullptr;
#endif
}

std::filesystem::path resolve_content_path(const std::filesystem::path& root, const std::string& content_path,
                                           const std::string& file_for_errors) {
    namespace fs = std::filesystem;
    fs::path relative(content_path);
    if (content_path.empty() || relative.is_absolute() || relative.has_root_name()) {
        throw ContentError(file_for_errors, "", "",
                           "content path \"" + content_path + "\" must be relative to the content folder");
    }
    for (const auto& part : relative) {
        if (part == "..") {
            throw ContentError(file_for_errors, "", "",
                               "content path \"" + content_path + "\" leaves the content folder");
        }
    }
    fs::path path = root / relative;
    std::error_code error;
    if (!fs::is_directory(root, error)) return path;
    // The text stays inside; a symbolic link on the way may still lead out.
    const fs::path real_root = fs::weakly_canonical(root, error);
    const fs::path real = error ? fs::path() : fs::weakly_canonical(path, error);
    if (error) return path;  // nothing there to follow: reading it fails with its own message
    if (std::mismatch(real_root.begin(), real_root.end(), real.begin(), real.end()).first != real_root.end()) {
        throw ContentError(file_for_errors, "", "",
                           "content path \"" + content_path + "\" leads outside the content folder, to " +
                               real.string());
    }
    return path;
}

std::string content_display_name(const std::filesystem::path& root, const std::string& content_path) {
    if (std::filesystem::path(content_path).is_absolute()) return content_path;
    std::filesystem::path folder = root.lexically_normal();
    if (!folder.empty() && !folder.has_filename()) folder = folder.parent_path();  // "content/" -> "content"
    std::string name = folder.filename().string();
    if (name.empty() || name == ".") return content_path;
    return name + "/" + content_path;
}

}  // namespace engine
