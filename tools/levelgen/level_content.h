#pragma once
// What a level of the shared map holds, as the mission files describe it: the
// player's start, the soldiers there from the start and those that come in
// waves, the cover points they run to, and the pickups lying on the way.
#include <vector>

#include "tools/levelgen/doc.h"
#include "tools/levelgen/vehicles.h"

namespace levelgen {

struct Soldier {
    const char* kind;              // "Shotgun", "Rifle", "Rocket" or "Sniper"
    V3 at;
    double yaw;
    const char* cover;             // "Hide", "Sit" or "Reload"
    double patrol_leg = 0;         // seconds of one patrol leg; 0: stands idle
    const char* destination = "";  // cover point to run to once alerted; empty: runs about the player
    bool stationary = false;       // never runs: fights where it stands
};

struct CoverPoint {
    const char* name;
    double x, z;
};

// Something lying in the level for the player to walk into.
struct PickupPlace {
    enum Kind { Ammo, Weapon, Grenade } kind;
    V3 at;
    const char* item = "";  // the armory item (its inventory slot) of the ammunition or the weapon
    int rounds = 0;  // ammunition only
};

// A box on the ground that alerts the level's ground vehicles when the player first walks in.
struct AlertBox {
    V3 center, size;
};

struct Level {
    V3 start;
    double start_yaw;
    std::vector<Soldier> soldiers;
    std::vector<std::vector<Soldier>> waves;
    std::vector<CoverPoint> cover;
    std::vector<PickupPlace> pickups = {};
    std::vector<VehiclePlacement> vehicles = {};  // there from the start, counted with the first enemies
    std::vector<AlertBox> vehicle_alerts = {};
    std::vector<HeliPlacement> helicopters = {};  // released with the last wave (a wreck keeps its tag)
};

// Levels 3 to 5, in the ammunition and storage area.
std::vector<Level> mission_1_levels();
// Levels 6 to 10, in the enemy base.
std::vector<Level> mission_2_levels();

}  // namespace levelgen
