#pragma once
// Blasts and the world behaviours around them: the blast template the
// player's explosives leave, explosive barrels and their burst, the supply
// drop and its spawner, the map's radar rotor and its failing lamp.
#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kBlast = "templates/blast.json";
inline const char* const kSupplyDrop = "templates/supply_drop.json";

// The templates and materials (blast, barrel burst, supply drop, scorch).
void add_effects(Files& files);
// What the map carries of them: explosive barrels, the radar on the mast, a flickering lamp.
void add_map_effects(Obj& map);
// The spawner that drops supplies into a level.
Obj supply_spawner(const V3& at);

}  // namespace levelgen
