#pragma once
// The enemy's machines: the attack helicopter and its bigger "WarShip"
// variant, the tank and the deployer vehicle, each a template with its models
// (intact and wreck), effects and sounds, and the tank's shell. A level places
// them with the functions below, which add the circuit and patrol points the
// templates cannot carry (they must not move with the machine), and alerts the
// ground vehicles with an `Alert_Area` or a wave release.
#include <string>
#include <vector>

#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kHelicopter = "templates/enemy_helicopter.json";
inline const char* const kWarship = "templates/enemy_warship.json";
inline const char* const kTank = "templates/enemy_tank.json";
inline const char* const kDeployer = "templates/enemy_deployer.json";
inline const char* const kTankShell = "templates/tank_shell.json";

// The templates, their meshes and materials.
void add_vehicles(Files& files);

struct HeliPlacement {
    bool warship = false;
    V3 at;             // where it appears (in the air: the circuit is flown at the points' heights)
    double yaw = 0;    // its first heading
    std::vector<V3> circuit;  // in order; the last one is the `Destination`; at least one
};

struct VehiclePlacement {
    bool deployer = false;
    V3 at;
    double yaw = 0;
    std::vector<V3> patrol;        // the chain it drives until alerted; empty: it stands
    bool has_firing_position = false;
    V3 firing_position;            // where it drives to once alerted
};

// Ready-made routes in the enemy base, each in view of the gate and the open ground inside it,
// where the player fights from (a level may use its own).
std::vector<V3> helipad_circuit();  // over the helipad, 14 to 16 m up; the last point is its Destination
std::vector<V3> warship_circuit();  // wider and higher round the helipad, for the bigger machine
std::vector<V3> yard_patrol();      // the lane between the vehicle yard's trucks and jeeps
std::vector<V3> deployer_route();   // from the barracks' apron down to the gate's west sandbags

// Adds under the level root `level` (at scene path `level_path`) the helicopter, named "Heli", and
// its circuit points. `index` is its place among the level's objects named "Heli" (0 for the first),
// which its points' names and the paths to it depend on. Returns the helicopter's path.
std::string place_helicopter(Obj& level, const std::string& level_path, int index, const HeliPlacement& p);
// The same for a tank or a deployer, named "Tank", with its patrol points and firing position.
std::string place_vehicle(Obj& level, const std::string& level_path, int index, const VehiclePlacement& p);
// A trigger box on the ground that alerts `targets` (scene paths) when the player first walks in.
Obj alert_area(const std::string& name, const V3& center, const V3& size, const std::vector<std::string>& targets);

}  // namespace levelgen
