#include "tools/levelgen/levels.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/levelgen/effects.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/level_content.h"
#include "tools/levelgen/map.h"
#include "tools/levelgen/occlusion.h"
#include "tools/levelgen/pickups.h"
#include "tools/levelgen/rig.h"
#include "tools/levelgen/soldiers.h"
#include "tools/levelgen/vehicles.h"

namespace levelgen {

namespace {

// Levels 1 and 2 open mission 1 in the storage area; the missions' own files hold the rest.
std::vector<Level> first_levels() {
    return {
        // Level 1: a patrolling rifleman among the sheds, a shotgunner who runs to the sandbags.
        {{-52, 0, -55},
         40,
         {{"Rifle", {-22, 0, -30}, 90, "Hide", 5}, {"Shotgun", {-28, 0, -17}, 180, "Sit", 0, "Cover_1"}},
         {},
         {{"Cover_1", -20, -14.6}}},
        // Level 2: a sniper on the yard's tower, a rocket soldier behind sandbags, then two from the base.
        {{52, 0, -57},
         -25,
         {{"Sniper", {40, 5, -8}, 180, "Reload", 0, "", true},
          {"Rocket", {34, 0, -18}, 180, "Hide", 0, "Cover_2"}},
         {{{"Rifle", {4, 0, 6}, 180, "Sit"}, {"Shotgun", {-2, 0, 10}, 180, "Reload", 0, "Cover_3"}}},
         {{"Cover_2", 30, -26.7}, {"Cover_3", 6, -8}}},
    };
}

const std::vector<Level>& levels() {
    static const std::vector<Level> all = [] {
        std::vector<Level> out = first_levels();
        for (auto* mission : {&mission_1_levels, &mission_2_levels}) {
            for (Level& l : (*mission)()) out.push_back(std::move(l));
        }
        return out;
    }();
    return all;
}

std::string level_path(size_t index) {
    return "Levels/Level_" + std::to_string(index + 1);
}

// The k-th of a level's objects of one name: "Enemy[k]" (every soldier is named "Enemy", as
// others find soldiers by that name), "Heli[k]".
std::string nth_path(size_t level, const char* name, size_t k) {
    return level_path(level) + "/" + name + (k ? "[" + std::to_string(k) + "]" : "");
}

std::string soldier_path(size_t level, size_t k) {
    return nth_path(level, "Enemy", k);
}

// The level's machines: ground vehicles in play from the start with the areas that alert them,
// helicopters waiting switched off for the last wave.
void place_machines(Obj& level, const std::string& path, const Level& l) {
    std::vector<std::string> vehicles;
    for (size_t k = 0; k < l.vehicles.size(); ++k)
        vehicles.push_back(place_vehicle(level, path, static_cast<int>(k), l.vehicles[k]));
    int a = 0;
    for (const AlertBox& box : l.vehicle_alerts)
        level.child(alert_area("Alert_Area_" + std::to_string(a++), box.center, box.size, vehicles));
    if (!l.helicopters.empty() && l.waves.empty())
        throw std::logic_error("levelgen: " + path + " has helicopters but no wave to release them with");
    Obj scratch("Scratch");
    for (size_t k = 0; k < l.helicopters.size(); ++k)
        place_helicopter(scratch, path, static_cast<int>(k), l.helicopters[k]);
    const J placed = scratch.json();
    if (!placed.contains("children")) return;
    for (const J& child : placed.at("children")) {
        if (child.value("name", "") != "Heli") {
            level.child_json(child);
            continue;
        }
        // Switched off like a wave's soldiers, "active" where the format puts it.
        J waiting = J::object();
        for (const auto& [key, value] : child.items()) {
            if (key == "transform") waiting["active"] = false;
            waiting[key] = value;
        }
        level.child_json(std::move(waiting));
    }
}

J soldier(const Soldier& s, const std::string& level, bool in_wave) {
    J fields = J::object();
    fields["Cover"] = s.cover;
    if (s.patrol_leg > 0) {
        fields["Walk"] = true;
        fields["Walk_Time"] = num(s.patrol_leg);
    }
    if (*s.destination) fields["Destination"] = level + "/" + s.destination;
    if (s.stationary) fields["StopMovement_Chk"] = true;
    J o = J::object();
    o["template"] = soldier_template(s.kind);
    o["name"] = "Enemy";
    // A wave waits switched off until the mission controller releases it.
    if (in_wave) o["active"] = false;
    o["transform"] = {{"position", vec(s.at)}, {"rotation", vec({0, s.yaw, 0})}};
    o["components"] = J::array({{{"type", "Enemy_Controller"}, {"fields", fields}}});
    return o;
}

}  // namespace

Obj build_levels() {
    Obj root("Levels");
    for (size_t i = 0; i < levels().size(); ++i) {
        const Level& l = levels()[i];
        const std::string path = level_path(i);
        Obj level("Level_" + std::to_string(i + 1));
        level.inactive();
        level.child(Obj("Start").pos(l.start).yaw(l.start_yaw));
        for (const Soldier& s : l.soldiers) level.child_json(soldier(s, path, false));
        for (const auto& wave : l.waves) {
            for (const Soldier& s : wave) level.child_json(soldier(s, path, true));
        }
        for (const CoverPoint& c : l.cover) level.child(Obj(c.name).pos({c.x, 0, c.z}));
        int k = 0;
        for (const PickupPlace& p : l.pickups) level.child(pickup("Pickup_" + std::to_string(k++), p));
        place_machines(level, path, l);
        // Level 2 drops supplies into the container yard once its fight thins out.
        if (i == 1) level.child(supply_spawner({40, 0, -30}));
        root.child(std::move(level));
    }
    return root;
}

Obj build_game_controller() {
    J table = J::array();
    for (size_t i = 0; i < levels().size(); ++i) {
        const Level& l = levels()[i];
        J entry = J::object();
        entry["Level"] = level_path(i);
        entry["Player_StartPosition"] = level_path(i) + "/Start";
        J waves = J::array();
        size_t k = l.soldiers.size();
        for (size_t w = 0; w < l.waves.size(); ++w) {
            J members = J::array();
            for (size_t j = 0; j < l.waves[w].size(); ++j) members.push_back(soldier_path(i, k++));
            if (w + 1 == l.waves.size()) {
                for (size_t h = 0; h < l.helicopters.size(); ++h) members.push_back(nth_path(i, "Heli", h));
            }
            waves.push_back({{"Waves", members}});
        }
        entry["Waves_Count"] = waves;
        table.push_back(std::move(entry));
    }
    J fields = J::object();
    fields["Player"] = rig::kRig;
    fields["Fader"] = hud::kFader;
    fields["Player_Guns_onOver"] = rig::kWeaponRoot;
    fields["Ui_toOver"] = hud::kControls;
    fields["Player_Ui_Element"] = hud::kStats;
    fields["Blood_Screen"] = hud::kBloodScreen;
    fields["Levels_Info"] = table;
    fields["Player_Controller"] = rig::kRig;
    fields["Map"] = "Map";
    fields["Paused_Panel"] = hud::kPausedPanel;
    fields["Level_Failed_Panel"] = hud::kFailedPanel;
    fields["Level_Complete_Panel"] = hud::kCompletePanel;
    return Obj("Game_Controller").comp("Game_Controller", fields);
}

J build_game_scene() {
    J objects = J::array();
    objects.push_back(build_environment().json());
    objects.push_back(build_game_controller().json());
    J map = build_map().json();
    bake_occlusion(map);
    objects.push_back(std::move(map));
    objects.push_back(build_rig().json());
    objects.push_back(build_levels().json());
    objects.push_back(build_canvas().json());
    objects.push_back(build_desktop_controls().json());
    return J{{"objects", objects}};
}

}  // namespace levelgen
