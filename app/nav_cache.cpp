#include "app/nav_cache.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/registration.h"
#include "engine/content/content_error.h"
#include "engine/content/content_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"

namespace app {

namespace {

// Copies the baked meshes `from` names in its index.txt into `dir`, each once (a name is the hash of
// its input, so a file already there is the same mesh).
void install_baked_meshes(const std::filesystem::path& from, const std::filesystem::path& dir) {
    std::string index;
    try {
        index = engine::read_content_file(from / "index.txt", "nav/index.txt");
    } catch (const engine::ContentError&) {
        return;  // nothing baked: each level builds its own once
    }
    size_t start = 0;
    while (start < index.size()) {
        size_t end = index.find('\n', start);
        if (end == std::string::npos) end = index.size();
        const std::string name = index.substr(start, end - start);
        start = end + 1;
        // Only plain file names: the index never sends a copy outside the cache folder.
        if (name.empty() || name == "index.txt" || name.find_first_of("/\\") != std::string::npos ||
            name.starts_with(".") || std::filesystem::exists(dir / name))
            continue;
        try {
            const std::string bytes =
                engine::read_content_file(from / name, "nav/" + name, engine::kMaxContentBinaryBytes);
            const std::filesystem::path part = dir / (name + ".part-" + std::to_string(::getpid()));
            std::ofstream(part, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            std::error_code ec;
            std::filesystem::rename(part, dir / name, ec);
            if (ec) std::filesystem::remove(part, ec);
        } catch (const engine::ContentError& e) {
            engine::log::warn(std::string("navigation: the baked mesh could not be installed: ") + e.what());
        }
    }
}

std::optional<std::filesystem::path> default_cache_directory() {
    if (const char* dir = std::getenv("SHOOTER_NAV_CACHE")) return std::filesystem::path(dir);
    if (char* pref = SDL_GetPrefPath("shooter", "shooter")) {
        std::filesystem::path dir = std::filesystem::path(pref) / "nav";
        SDL_free(pref);
        return dir;
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path baked_nav_directory() {
    const std::filesystem::path content = find_content_root() / "nav";
    if (engine::content_file_exists(content / "index.txt")) return content;
    return SHOOTER_BUILT_NAV;
}

void configure_nav_cache(engine::World& world, const std::optional<std::filesystem::path>& directory) {
    engine::NavWorld& nav = world.extension<engine::NavWorld>();
    const std::optional<std::filesystem::path> dir = directory ? directory : default_cache_directory();
    if (!dir) {
        engine::log::warn("navigation: no folder for the mesh cache; every level builds its mesh as it loads");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    nav.set_cache_directory(*dir);
    nav.set_cache_threshold_ms(-1);  // a level's input rarely changes: every build is worth keeping
    install_baked_meshes(baked_nav_directory(), *dir);
}

}  // namespace app
