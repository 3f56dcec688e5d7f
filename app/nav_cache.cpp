#include "app/nav_cache.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"

namespace app {

namespace {

#ifdef __ANDROID__
// Reads a whole asset (or file) through SDL's file layer; empty when there is none.
std::string read_all(const std::string& path) {
    std::string bytes;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        const Sint64 size = SDL_RWsize(rw);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
        }
        SDL_RWclose(rw);
    }
    return bytes;
}

// Copies the baked meshes from the APK's assets into `dir`, each once.
void install_baked_meshes(const std::filesystem::path& dir) {
    const std::string index = read_all("nav/index.txt");
    size_t start = 0;
    while (start < index.size()) {
        size_t end = index.find('\n', start);
        if (end == std::string::npos) end = index.size();
        const std::string name = index.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == "index.txt" || std::filesystem::exists(dir / name)) continue;
        const std::string bytes = read_all("nav/" + name);
        SDL_RWops* out = bytes.empty() ? nullptr : SDL_RWFromFile((dir / name).string().c_str(), "wb");
        if (!out) {
            engine::log::warn("navigation: the baked mesh \"" + name + "\" could not be installed");
            continue;
        }
        SDL_RWwrite(out, bytes.data(), 1, bytes.size());
        SDL_RWclose(out);
    }
}
#endif

}  // namespace

void configure_nav_cache(engine::World& world) {
    engine::NavWorld& nav = world.extension<engine::NavWorld>();
    if (const char* dir = std::getenv("SHOOTER_NAV_CACHE")) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        nav.set_cache_directory(dir);
        nav.set_cache_threshold_ms(-1);  // baking: every build is kept, however fast
        return;
    }
#ifdef __ANDROID__
    if (char* pref = SDL_GetPrefPath("shooter", "shooter")) {
        const std::filesystem::path dir = std::filesystem::path(pref) / "nav";
        SDL_free(pref);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        install_baked_meshes(dir);
        nav.set_cache_directory(dir);
    }
#endif
}

void bake_nav_mesh_if_asked(engine::World& world) {
    if (std::getenv("SHOOTER_NAV_CACHE")) world.extension<engine::NavWorld>().mesh();
}

}  // namespace app
