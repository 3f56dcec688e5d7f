/*
 * Points the world's navigation module at a directory for saved meshes, and can force a mesh to be
 * built straight away. SHOOTER_NAV_CACHE decides first: when it is set, configure_nav_cache() uses
 * that directory and returns before the Android branch, and bake_nav_mesh_if_asked() later asks
 * for the mesh. On Android without the variable, the packed meshes are copied into the user's
 * directory before the module is pointed there.
 */
#include "app/nav_cache.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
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

#ifdef __ANDROID__
// Copies the baked meshes packed with the content (nav/index.txt names them) into `dir`, each once.
void install_baked_meshes(const std::filesystem::path& dir) {
    const std::filesystem::path root = find_content_root();
    std::string index;
    try {
        index = engine::read_content_file(root / "nav/index.txt", "nav/index.txt");
    } catch (const engine::ContentError&) {
        return;  // a build without baked meshes: each level builds its own once
    }
    size_t start = 0;
    while (start < index.size()) {
        size_t end = index.find('\n', start);
        // A last line without a newline ends at the end of the text. For "a.nav\nb.nav" the names
        // span 0 to 5 and 6 to 11; start then becomes 12, past the size of 11, and the loop stops.
        if (end == std::string::npos) end = index.size();
        const std::string name = index.substr(start, end - start);
        start = end + 1;
        // A file already there is kept as it is, so later starts copy only what is absent.
        if (name.empty() || name == "index.txt" || std::filesystem::exists(dir / name)) continue;
        try {
            const std::string bytes =
                engine::read_content_file(root / "nav" / name, "nav/" + name, engine::kMaxContentBinaryBytes);
            std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } catch (const engine::ContentError& e) {
            engine::log::warn(std::string("navigation: the baked mesh could not be installed: ") + e.what());
        }
    }
}
#endif

}  // namespace

void configure_nav_cache(engine::World& world) {
    engine::NavWorld& nav = world.extension<engine::NavWorld>();
    if (const char* dir = std::getenv("SHOOTER_NAV_CACHE")) {
        // With an error_code, a failure to create the directory does not throw, and start-up goes
        // on.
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
    // The returned mesh is not used; the call is made for the build it sets off.
    if (std::getenv("SHOOTER_NAV_CACHE")) world.extension<engine::NavWorld>().mesh();
}

}  // namespace app
