#include "tools/levelgen/range.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/levelgen/levels.h"
#include "tools/levelgen/vehicles.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

J& named(J& objects, const std::string& name) {
    for (J& o : objects) {
        if (o.value("name", "") == name) return o;
    }
    throw std::runtime_error("vehicle range: the game scene has no \"" + name + "\"");
}

// The machines round a start inside the base's gate, facing north.
Obj range_level() {
    const std::string path = "Levels/Level_" + std::to_string(kRangeLevel + 1);
    Obj level("Level_" + std::to_string(kRangeLevel + 1));
    level.inactive();
    level.child(Obj("Start").pos({0, 0, 8}));
    HeliPlacement heli;
    heli.at = {30, 14, 24};
    heli.circuit = helipad_circuit();
    const std::string heli_path = place_helicopter(level, path, 0, heli);
    HeliPlacement warship;
    warship.warship = true;
    warship.at = {40, 18, 12};
    warship.circuit = warship_circuit();
    place_helicopter(level, path, 1, warship);
    VehiclePlacement tank;
    // It patrols the yard's lane until the player starts, then holds the lane's west end.
    tank.at = {2, 0, 22.5};
    tank.yaw = 90;
    tank.patrol = yard_patrol();
    tank.has_firing_position = true;
    tank.firing_position = {2, 0, 22.5};
    const std::string tank_path = place_vehicle(level, path, 0, tank);
    VehiclePlacement deployer;
    deployer.deployer = true;
    deployer.at = {-22, 0, 42};
    deployer.yaw = 180;
    deployer.patrol = deployer_route();
    const std::string deployer_path = place_vehicle(level, path, 1, deployer);
    if (heli_path != kRangeHeli || tank_path != kRangeTank || deployer_path != kRangeDeployer) {
        throw std::logic_error("vehicle range: the machines' paths moved");
    }
    // The tank wakes as the player starts; the deployer only when the player heads west after it.
    level.child(alert_area("Alert_Start", {0, 1.5, 8}, {14, 3, 10}, {tank_path}));
    level.child(alert_area("Alert_West", {-8, 1.5, 16}, {8, 3, 12}, {deployer_path}));
    return level;
}

}  // namespace

J build_vehicle_range_scene() {
    J scene = build_game_scene();
    J& levels = named(scene["objects"], "Levels")["children"];
    levels.at(kRangeLevel) = range_level().json();
    // Whatever waves the level had are gone with its soldiers.
    J& controller = named(scene["objects"], "Game_Controller");
    controller["components"][0]["fields"]["Levels_Info"].at(kRangeLevel)["Waves_Count"] = J::array();
    return scene;
}

void write_vehicle_range(const fs::path& dir, const fs::path& content) {
    const fs::path source = fs::absolute(content);
    if (!fs::exists(source / "build.json")) {
        throw std::runtime_error(source.string() + ": not a content folder (no build.json)");
    }
    // A folder this wrote before is replaced; anything else is left alone.
    const fs::path marker = dir / ".vehicle_range";
    if (fs::exists(dir) && !fs::is_empty(dir) && !fs::exists(marker)) {
        throw std::runtime_error(dir.string() + ": exists and is not a vehicle range written before; not replacing it");
    }
    const std::string target = fs::weakly_canonical(dir).string() + "/";
    if (target.rfind(fs::weakly_canonical(source).string() + "/", 0) == 0) {
        throw std::runtime_error(dir.string() + ": inside the content folder it would copy");
    }
    // Copies, not links: the game refuses content paths that lead outside its folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(source, dir, fs::copy_options::recursive);
    std::ofstream(marker) << "written by levelgen --vehicle-range\n";
    std::ofstream(dir / "scenes" / "game.json", std::ios::binary) << layout(build_vehicle_range_scene()) << "\n";
}

}  // namespace levelgen
