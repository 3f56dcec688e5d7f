#pragma once
// The player rig: the body and its two look components, the camera that sees
// the level, the weapon camera drawn over it, the weapon view with every
// inventory slot, the head and weapon bob animations.
#include <string>
#include <vector>

#include "tools/levelgen/doc.h"

namespace levelgen {

// One inventory slot: named exactly as its armory item, with the model of its kind.
struct Slot {
    std::string item;
    std::string kind;  // weapon model, see weapon_mesh()
};
// In inventory order; 24 is the remote bomb, 25 the fire bomb.
const std::vector<Slot>& inventory_slots();

// Object paths other parts of the scene refer to.
namespace rig {
// The rig's root: the mission controller switches it on, moves it to the level's start and turns
// its first child, the body, to the start's heading (so the body and the view agree).
inline const char* const kRig = "Player";
inline const char* const kPlayer = "Player/PlayerController";
inline const char* const kHead = "Player/PlayerController/Head";
inline const char* const kCamera = "Player/PlayerController/Head/Main_Camera";
inline const char* const kWeaponRoot = "Player/PlayerController/Head/Main_Camera/Weapon_Root";
inline const char* const kVoice = "Player/PlayerController/Voice";
}  // namespace rig

// The rig, left inactive: the mission controller switches it on and places it.
Obj build_rig();
// The head and weapon bob clips and controllers.
void add_view_animations(Files& files);

}  // namespace levelgen
