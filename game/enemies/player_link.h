#pragma once
// How the hostile side reaches the player without the player module's header.
// The player object is the one named "PlayerController". Damage goes to it as
// the shared "Damage" message with a float: only the player controller takes
// a float "Damage" on that object. Its proximity-alert flag is cleared through
// the reflection registry, by the player controller's registered name.
#include "engine/core/math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace enemies {

inline constexpr const char* kPlayerName = "PlayerController";

// The active object named "PlayerController", or nullptr.
engine::GameObject* find_player(engine::World& world);

// Hurts the player by `amount` (before its armour).
// `from` is where the hit came from (the shooter's side of a bullet, a blast's centre), for the
// HUD's damage-direction marks.
void damage_player(engine::GameObject& player, float amount, const engine::Vec3& from);

// Clears the player controller's `Enemy_Dis_Check`, so coming near soldiers wakes nobody again.
void clear_proximity_alert(engine::World& world);

// The fixed node soldiers aim at (the player's child 0, its child 0, its child 1);
// the player's own position when the rig has no such node.
engine::Vec3 aim_point(const engine::GameObject& player);

}  // namespace enemies
