#pragma once
// The vehicle range: the game scene with level 1's slot holding the enemy's
// machines instead of its own content, placed the way a level places them,
// and its start moved inside the base's gate, facing north: a helicopter over
// the helipad and the "WarShip" on a wider circuit, a tank patrolling the
// vehicle yard with an alert area round the start, and a deployer on its route
// down from the barracks with an area of its own. It is written as a content
// folder of its own (the range's scene, everything else copied from the real
// content), for the whole-program tests and to watch the machines fight and
// die in the window:
//   levelgen --vehicle-range /tmp/range --content content
//   SHOOTER_CONTENT=/tmp/range tools/play --scene 1 --prefs /tmp/range.sqlite
#include <filesystem>

#include "tools/levelgen/doc.h"

namespace levelgen {

// The range's level index (0-based) and its objects' paths.
inline constexpr int kRangeLevel = 0;
inline const char* const kRangeHeli = "Levels/Level_1/Heli";
inline const char* const kRangeTank = "Levels/Level_1/Tank";
inline const char* const kRangeDeployer = "Levels/Level_1/Tank[1]";

J build_vehicle_range_scene();
// Writes `dir` afresh as a content folder: a copy of `content` with the range's game scene.
void write_vehicle_range(const std::filesystem::path& dir, const std::filesystem::path& content);

}  // namespace levelgen
