#pragma once
// The land beyond the compound's walls: dunes rising to hills toward the
// horizon, and a few far structures, drawn only (nobody walks out there), so
// the world does not end at the wall.
#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kLandMesh = "meshes/props/land.json";

// The terrain's mesh file.
void add_land(Files& files);
// "Land": the terrain and the far structures, a child of the map.
Obj build_land();

}  // namespace levelgen
