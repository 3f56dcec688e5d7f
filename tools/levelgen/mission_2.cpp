// Mission 2, levels 6 to 10: into the enemy base north of the divider wall.
// Each level comes in from another side; the later ones field more soldiers in
// more waves, snipers on the towers, rocket soldiers at the bunkers.
#include "tools/levelgen/level_content.h"

namespace levelgen {

std::vector<Level> mission_2_levels() {
    return {
        // Level 6: through the gate. A patrol by the west gate sandbags, a shotgunner who runs to the
        // east ones, a sniper behind the helipad's sandbags; then four from the bunkers and barracks.
        {{0, 0, -5},
         0,
         {{"Rifle", {-14, 0, 10}, 90, "Hide", 5},
          {"Shotgun", {10, 0, 13.5}, 180, "Sit", 0, "Cover_1"},
          {"Rifle", {-4, 0, 22}, 180, "Reload"},
          {"Sniper", {29.2, 0, 30}, 225, "Reload", 0, "", true},
          {"Shotgun", {-20, 0, 20}, 90, "Hide"}},
         {{{"Rifle", {-30, 0, 24}, 90, "Sit"},
           {"Rocket", {8, 0, 34}, 180, "Hide", 0, "Cover_2"},
           {"Shotgun", {16, 0, 36}, 180, "Reload"},
           {"Rifle", {-14, 0, 30}, 180, "Hide"}}},
         {{"Cover_1", 22, 7.6}, {"Cover_2", -3.5, 30}},
         {{PickupPlace::Ammo, {-2, 0, 2}, "SMG", 60}, {PickupPlace::Grenade, {3, 0, 3}}}},
        // Level 7: in along the barracks from the west. A patrol east of them, a shotgunner who runs
        // to the ammunition pile, a rocket soldier holding the lane between barracks 2 and 3; then
        // four from the north-west.
        {{-62, 0, 6},
         45,
         {{"Rifle", {-30, 0, 20}, 0, "Hide", 5},
          {"Shotgun", {-40, 0, 20}, 90, "Sit", 0, "Cover_1"},
          {"Rocket", {-50, 0, 32}, 90, "Hide", 0, "", true},
          {"Rifle", {-20, 0, 34}, 270, "Reload"},
          {"Shotgun", {-36, 0, 45}, 180, "Hide"}},
         {{{"Rifle", {-56, 0, 48}, 90, "Sit"},
           {"Rifle", {-30, 0, 50}, 180, "Hide"},
           {"Shotgun", {-20, 0, 46}, 180, "Reload", 0, "Cover_2"},
           {"Rocket", {-40, 0, 52}, 180, "Hide", 0, "Cover_3"}}},
         {{"Cover_1", -26, 28.5}, {"Cover_2", -17, 38}, {"Cover_3", -40, 46}},
         {{PickupPlace::Ammo, {-60, 0, 12}, "SMG", 60},
          {PickupPlace::Grenade, {-62, 0, 20}},
          {PickupPlace::Ammo, {-32, 0, 32}, "SMG", 90}}},
        // Level 8: in from the east by the second bunker. A patrol south of the helipad, a shotgunner
        // who runs to its sandbags, a sniper on the north-east tower, a rocket soldier in the open;
        // then five from the helipad and the bunkers.
        {{62, 0, 6},
         -45,
         {{"Rifle", {46, 0, 22}, 270, "Hide", 5},
          {"Shotgun", {36, 0, 18}, 180, "Sit", 0, "Cover_1"},
          {"Sniper", {64, 5, 54}, 225, "Reload", 0, "", true},
          {"Rifle", {20, 0, 9}, 90, "Reload"},
          {"Rocket", {40, 0, 10}, 270, "Hide", 0, "Cover_2"}},
         {{{"Rifle", {40, 0.12, 40}, 180, "Sit"},
           {"Shotgun", {30, 0, 47}, 180, "Reload"},
           {"Rifle", {52, 0, 40}, 180, "Hide"},
           {"Rocket", {18, 0, 42}, 180, "Hide", 0, "Cover_3"},
           {"Shotgun", {56, 0, 30}, 180, "Sit"}}},
         {{"Cover_1", 26.8, 30}, {"Cover_2", 44, 16}, {"Cover_3", 17, 46}},
         {{PickupPlace::Ammo, {64, 0, 10}, "SMG", 60},
          {PickupPlace::Grenade, {66, 0, 24}},
          {PickupPlace::Ammo, {48, 0, 24}, "SMG", 90}}},
        // Level 9: from just inside the gate into the heart of the base, in two waves after the first
        // four: a patrol by the crates, a shotgunner to the ammunition, a sniper at the mast, a rocket
        // soldier by the first bunker.
        {{0, 0, 8},
         0,
         {{"Rifle", {-8, 0, 30}, 90, "Hide", 4},
          {"Shotgun", {6, 0, 40}, 180, "Sit", 0, "Cover_1"},
          {"Sniper", {0, 0, 51.5}, 180, "Reload", 0, "", true},
          {"Rocket", {-20, 0, 42}, 180, "Hide", 0, "Cover_2"}},
         {{{"Rifle", {26, 0, 42}, 180, "Sit"}, {"Shotgun", {-30, 0, 32}, 90, "Reload"}, {"Rifle", {20, 0, 52}, 180, "Hide"}},
          {{"Rocket", {44, 0, 50}, 180, "Hide", 0, "Cover_3"},
           {"Shotgun", {-40, 0, 48}, 180, "Sit"},
           {"Rifle", {56, 0, 44}, 180, "Reload"}}},
         {{"Cover_1", 4, 33.8}, {"Cover_2", -17, 42}, {"Cover_3", 33, 48.2}},
         {{PickupPlace::Ammo, {-6, 0, 14}, "SMG", 60},
          {PickupPlace::Grenade, {6, 0, 20}},
          {PickupPlace::Ammo, {-6, 0, 34}, "SMG", 90},
          {PickupPlace::Grenade, {24, 0, 36}}}},
        // Level 10: from the north-west corner behind the second container. A patrol by the first
        // bunker, a shotgunner to the crates, a sniper on the north-west tower; then three from the
        // vehicle yard and the warship, circling the yard and the helipad far from the start.
        {{-30, 0, 56},
         150,
         {{"Rifle", {-20, 0, 34}, 180, "Hide", 4},
          {"Shotgun", {-10, 0, 30}, 0, "Sit", 0, "Cover_1"},
          {"Sniper", {-64, 5, 54}, 90, "Reload", 0, "", true}},
         {{{"Rifle", {10, 0, 30}, 270, "Hide"},
           {"Rocket", {20, 0, 40}, 270, "Hide", 0, "Cover_2"},
           {"Shotgun", {32, 0, 18}, 270, "Reload"}}},
         {{"Cover_1", -3.5, 30.2}, {"Cover_2", 17, 46}},
         {{PickupPlace::Ammo, {-34, 0, 50}, "SMG", 60},
          {PickupPlace::Weapon, {-26, 0, 52}, "RPG-80"},
          {PickupPlace::Ammo, {-25, 0, 50}, "RPG-80", 4},
          {PickupPlace::Grenade, {-14, 0, 50}}},
         {},
         {},
         {{true, {44, 22, 44}, 225, {{34, 16, 40}, {16, 14, 34}, {22, 15, 16}, {44, 15, 26}}}}},
    };
}

}  // namespace levelgen
