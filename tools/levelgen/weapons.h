#pragma once
// The player's firearms in the rig: for every weapon item its class and values,
// the components of its slot object (weapon, clip player, sounds, muzzle flash
// with its light, smoke, case ejection), the shared melee object and grenade
// hand, the hit resolver on the camera, and the clips and templates they use
// (tracer, impacts by surface, spent cases).
#include <string>
#include <vector>

#include "tools/levelgen/anim.h"
#include "tools/levelgen/doc.h"

namespace levelgen {

// One weapon item's values; the fire interval is the fire clip's length over its speed.
struct WeaponSpec {
    std::string item;
    std::string cls;  // the component class
    double damage, range, spread_hip, spread_aim;
    int clip, spare;
    double interval;  // seconds between shots while fire is held
    int rays = 1;
};
const std::vector<WeaponSpec>& weapon_table();
// The entry of `item`, or nullptr when its slot carries no firearm of this module.
const WeaponSpec* weapon_spec(const std::string& item);

namespace weapon_rig {
inline const char* const kMelee = "Player/PlayerController/Head/Main_Camera/Weapon_Root/Melee";
inline const char* const kGrenadeHand = "Player/PlayerController/Head/Main_Camera/Weapon_Root/Grenade_Hand";
inline const char* const kWeaponCamera = "Player/PlayerController/Head/Main_Camera/Weapon_Camera";
}  // namespace weapon_rig

// Adds the weapon of `item` (a model of `kind` held at `hold`, muzzle at `muzzle`) to its slot object.
void dress_weapon_slot(Obj& slot, const std::string& item, const std::string& kind, const V3& hold,
                       const V3& muzzle);
// The melee object and the grenade hand every weapon hands off to (children of the weapon root).
Obj build_melee_object();
Obj build_grenade_hand();
// The hit resolver's fields (on the main camera).
J resolver_fields();
// Clips, templates and materials of the weapons.
void add_weapon_assets(Files& files);
// "anim/weapons/<kind>_<what>.clip.json", where a weapon kind's clips are.
std::string clip_path(const std::string& kind, const std::string& what);
// A pose of a weapon slot's "Model".
Pose model_pose(const V3& rotation, const V3& position);

}  // namespace levelgen
