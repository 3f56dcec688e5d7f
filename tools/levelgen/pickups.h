#pragma once
// Pickups lying in a level: a model the player sees and a trigger that hands
// over ammunition, a weapon or a grenade when the player walks into it.
#include <string>

#include "tools/levelgen/level_content.h"

namespace levelgen {

Obj pickup(const std::string& name, const PickupPlace& place);

}  // namespace levelgen
