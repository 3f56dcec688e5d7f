#pragma once
// What the player's explosives leave the hands as: the hand grenade, the fire
// bomb with its fire and broken bottle, the remote bomb and the flying rocket.
#include <string>

#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kPlayerGrenade = "templates/player_grenade.json";
inline const char* const kFireBomb = "templates/fire_bomb.json";
inline const char* const kRemoteBomb = "templates/remote_bomb.json";
inline const char* const kPlayerRocket = "templates/player_rocket.json";

// The templates and the weapons' clips.
void add_throwables(Files& files);

// Dresses the slot object of an explosive item ("RPG-80", "MRO-A Launcher", "C-40", "MOLOTOV") with its
// weapon, clips, sounds and parts; false (and nothing added) for any other item.
bool dress_explosive_slot(Obj& slot, const std::string& item, const std::string& kind, const V3& hold,
                          const V3& muzzle);
// What the grenade hand adds to throw ("throwgrenade" and its voice).
void dress_grenade_hand(Obj& hand);

}  // namespace levelgen
