#pragma once
// Where the navigation meshes the game builds are kept between runs.
//   SHOOTER_NAV_CACHE=DIR   every build is saved there (android/tools/host-stage bakes
//                           the levels' meshes this way, for the APK's assets)
//   Android                 under SDL's pref path; the baked meshes packed with the
//                           content (nav/index.txt names them) are put there on first start
//   elsewhere               the navigation module's default, a folder in the system's temp
namespace engine {
class World;
}

namespace app {

// Before the first scene loads.
void configure_nav_cache(engine::World& world);
// After it has loaded: when baking, its mesh is built (and saved) now rather than when a
// soldier first needs it.
void bake_nav_mesh_if_asked(engine::World& world);

}  // namespace app
