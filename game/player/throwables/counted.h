#pragma once
// The saved counts the player's explosives live on: read at the moment of use
// with the default each reader passes, written back at once (as a deferred
// write of the store, committed with its next durable one). Nothing here keeps
// a count between frames.
#include <cstdint>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace throwables {

int32_t count(const engine::Component& reader, const char* key, int32_t fallback = 0);
void set_count(const engine::Component& writer, const char* key, int32_t value);
// Takes one from the saved count (read with `fallback`); returns what is left.
int32_t use_one(const engine::Component& user, const char* key, int32_t fallback = 0);

// Keeps what the player throws, places or fires from touching the player's own body on the way
// out: the hands are inside the capsule.
void ignore_player(engine::GameObject& projectile, engine::GameObject* player);

}  // namespace throwables
