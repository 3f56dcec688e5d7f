#pragma once
// The levels of the shared map: where the player starts in each of the ten,
// and who waits there. Levels 1 and 2 are populated; the others have their
// start points and an empty root for their soldiers.
#include "tools/levelgen/doc.h"

namespace levelgen {

// The root "Levels" (each level's root inactive until the mission controller chooses it).
Obj build_levels();
// The root "Game_Controller" with its level table.
Obj build_game_controller();
// The whole game scene.
J build_game_scene();

}  // namespace levelgen
