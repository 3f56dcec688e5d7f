#pragma once
// What the player paid for in the armory for one weapon item: each upgrade adds
// to four saved keys named after the item, and the weapon the level carries adds
// them to its own values once, when it first comes into the hands.
#include <cstdint>
#include <string_view>

#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"

namespace weapons {

struct Bought {
    int32_t clip = 0;   // rounds more in a clip
    int32_t ammo = 0;   // spare rounds more
    float range = 0;    // metres more
    float damage = 0;   // more per hit
};

inline Bought bought_upgrades(const engine::Prefs& prefs, std::string_view item) {
    Bought b;
    b.clip = prefs.get_int(keys::Weapon_BulletsPerClip(item), 0);
    b.ammo = prefs.get_int(keys::Weapon_Ammo(item), 0);
    b.range = static_cast<float>(prefs.get_int(keys::Weapon_Range(item), 0));
    b.damage = static_cast<float>(prefs.get_int(keys::Weapon_Damage(item), 0));
    return b;
}

}  // namespace weapons
