#pragma once
// What the player's explosives leave the hands as: the hand grenade, the fire
// bomb with its fire and broken bottle, the remote bomb and the flying rocket.
#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kPlayerGrenade = "templates/player_grenade.json";
inline const char* const kFireBomb = "templates/fire_bomb.json";
inline const char* const kRemoteBomb = "templates/remote_bomb.json";
inline const char* const kPlayerRocket = "templates/player_rocket.json";

void add_throwables(Files& files);

}  // namespace levelgen
