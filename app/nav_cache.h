#pragma once
// Where the navigation meshes the game builds are kept between runs, and the
// meshes baked with the game (tools/navbake) that spare a player every build:
//   SHOOTER_NAV_CACHE=DIR   the cache folder (tests and benchmarks keep their own)
//   otherwise               `nav` under SDL's pref path
// Every build is kept, named by the hash of its input. The baked meshes, which
// come with the content (nav/index.txt names them; an installed game and the
// Android package carry them) or from the build tree, are copied in on start.
#include <filesystem>
#include <optional>

namespace engine {
class World;
}

namespace app {

// Before the first scene loads. `directory` overrides where the cache lives.
void configure_nav_cache(engine::World& world, const std::optional<std::filesystem::path>& directory = {});

// The folder of baked meshes this game would install: the content's `nav`, else the build tree's.
std::filesystem::path baked_nav_directory();

}  // namespace app
