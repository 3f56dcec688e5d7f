#include "tools/levelgen/levels.h"

#include <string>
#include <vector>

#include "tools/levelgen/effects.h"
#include "tools/levelgen/hud.h"
#include "tools/levelgen/map.h"
#include "tools/levelgen/occlusion.h"
#include "tools/levelgen/rig.h"
#include "tools/levelgen/soldiers.h"

namespace levelgen {

namespace {

struct Soldier {
    const char* kind;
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

struct Level {
    V3 start;
    double start_yaw;
    std::vector<Soldier> soldiers;
    std::vector<std::vector<Soldier>> waves;
    std::vector<CoverPoint> cover;
};

// Mission 1 (levels 1 to 5) starts in the storage area, mission 2 (6 to 10) at or in the base.
const std::vector<Level>& levels() {
    static const std::vector<Level> all = {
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
        {{-60, 0, -20}, 90, {}, {}, {}},
        {{0, 0, -56}, 0, {}, {}, {}},
        {{60, 0, -20}, -90, {}, {}, {}},
        {{0, 0, -5}, 0, {}, {}, {}},
        {{-62, 0, 6}, 45, {}, {}, {}},
        {{62, 0, 6}, -45, {}, {}, {}},
        {{0, 0, 8}, 0, {}, {}, {}},
        {{-30, 0, 56}, 150, {}, {}, {}},
    };
    return all;
}

std::string level_path(size_t index) {
    return "Levels/Level_" + std::to_string(index + 1);
}

// Every soldier is named "Enemy" (others find soldiers by that name); the k-th is "Enemy[k]".
std::string soldier_path(size_t level, size_t k) {
    return level_path(level) + "/Enemy" + (k ? "[" + std::to_string(k) + "]" : "");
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
        for (const auto& wave : l.waves) {
            J members = J::array();
            for (size_t j = 0; j < wave.size(); ++j) members.push_back(soldier_path(i, k++));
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
