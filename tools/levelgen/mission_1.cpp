// Mission 1, levels 3 to 5: taking back the ammunition and storage area south
// of the divider wall. Each level starts at an edge of the area and fights
// inwards; the later ones field more soldiers, snipers on the towers and waves
// from the gate.
#include "tools/levelgen/level_content.h"

namespace levelgen {

std::vector<Level> mission_1_levels() {
    return {
        // Level 3: in from the west wall. A patrol north of warehouse A, a shotgunner behind the
        // field's sandbags, a sniper on the south-west tower; then two come from the gate.
        {{-60, 0, -20},
         90,
         {{"Rifle", {-30, 0, -13}, 180, "Hide", 4},
          {"Shotgun", {-34, 0, -6}, 180, "Sit", 0, "Cover_1"},
          {"Sniper", {-64, 5, -54}, 45, "Reload", 0, "", true}},
         {{{"Rifle", {-12, 0, -6}, 270, "Sit"}, {"Rocket", {-16, 0, -4}, 270, "Hide", 0, "Cover_2"}}},
         {{"Cover_1", -38, -10.4}, {"Cover_2", -20, -14.6}},
         {{PickupPlace::Ammo, {-46, 0, -16}, "SMG", 60}, {PickupPlace::Grenade, {-42, 0, -19}}}},
        // Level 4: up from the south wall past the storage shed. A patrol by the yard's drums, a
        // shotgunner behind the field's sandbags, a roaming rifleman, a sniper on the south-east
        // tower; then three from the gate, a rocket soldier among them behind the gate's sandbags.
        {{4, 0, -56},  // clear of the shed's back wall, which from x = 0 filled half the first view
         0,
         {{"Rifle", {8, 0, -34}, 90, "Hide", 5},
          {"Shotgun", {-4, 0, -30}, 180, "Sit", 0, "Cover_1"},
          {"Rifle", {4, 0, -20}, 180, "Hide"},
          {"Sniper", {64, 5, -54}, -90, "Reload", 0, "", true}},
         {{{"Shotgun", {8, 0, -12}, 180, "Reload"},
           {"Rifle", {-10, 0, -10}, 180, "Sit"},
           {"Rocket", {2, 0, -6}, 180, "Hide", 0, "Cover_2"}}},
         {{"Cover_1", -5, -23.6}, {"Cover_2", 6, -7.9}},
         {{PickupPlace::Ammo, {-6, 0, -34}, "SMG", 60},
          {PickupPlace::Grenade, {3, 0, -44}},
          {PickupPlace::Ammo, {12, 0, -26}, "SMG", 60}}},
        // Level 5: in from the east wall through the container yard. A sniper on the south-east
        // tower, a patrol between the containers, a shotgunner and a rocket soldier who run to the
        // yard's sandbags and the lane west of them. A tank patrols the open ground west of the
        // yard and comes to fight once the player is through it. A launcher lies by the start.
        {{60, 0, -20},
         -90,
         {{"Sniper", {64, 5, -54}, -30, "Reload", 0, "", true},
          {"Rifle", {39, 0, -26.5}, 270, "Hide", 3},
          {"Shotgun", {34, 0, -14}, 180, "Sit", 0, "Cover_1"},
          {"Rocket", {20, 0, -16}, 90, "Hide", 0, "Cover_2"}},
         {},
         {{"Cover_1", 30, -26.6}, {"Cover_2", 20, -27}},
         {{PickupPlace::Weapon, {56, 0, -17}, "RPG-80"},
          {PickupPlace::Ammo, {55, 0, -19}, "RPG-80", 4},
          {PickupPlace::Ammo, {42, 0, -24}, "SMG", 90},
          {PickupPlace::Grenade, {46, 0, -18}}},
         {{false, {14, 0, -14}, 180, {{14, 0, -22}, {14, 0, -12}}, true, {16, 0, -17}}},
         {{{24, 1.5, -20}, {16, 3, 22}}}},
    };
}

}  // namespace levelgen
