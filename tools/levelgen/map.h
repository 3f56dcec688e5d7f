#pragma once
// The shared map of every level: a walled compound, its ammunition and
// storage area to the south and the enemy base to the north, with the sky,
// the sun and the lamps.
#include "tools/levelgen/doc.h"

namespace levelgen {

// The root "Map" (left inactive: the mission controller switches it on).
Obj build_map();
// The root "Environment": sky, fog, ambient light and the sun.
Obj build_environment();
// Materials and the few textures the map uses.
void add_materials(Files& files);

}  // namespace levelgen
