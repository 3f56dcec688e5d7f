/*
 * Produces the generator's whole output in one call: a single Files collection is handed from step
 * to step, each adding its own part, and is returned at the end.
 */
#include "tools/levelgen/content.h"

#include "tools/levelgen/effects.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/land.h"
#include "tools/levelgen/levels.h"
#include "tools/levelgen/map.h"
#include "tools/levelgen/menu.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/rig.h"
#include "tools/levelgen/services.h"
#include "tools/levelgen/soldiers.h"
#include "tools/levelgen/throwables.h"
#include "tools/levelgen/vehicles.h"
#include "tools/levelgen/weapons.h"

namespace levelgen {

Files generate() {
    Files files;
    add_models(files);
    add_materials(files);
    add_land(files);
    add_hud_assets(files);
    add_view_animations(files);
    add_soldiers(files);
    add_effects(files);
    add_throwables(files);
    add_vehicles(files);
    add_weapon_assets(files);
    // The game scene is built as a value and stored under its path here, unlike the other steps,
    // which are given the collection itself.
    files.add("scenes/game.json", build_game_scene());
    add_menu_assets(files);
    add_service_sandbox(files);
    return files;
}

}  // namespace levelgen
