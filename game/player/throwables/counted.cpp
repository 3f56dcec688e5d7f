#include "game/player/throwables/counted.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"

namespace throwables {

int32_t count(const engine::Component& reader, const char* key, int32_t fallback) {
    return reader.prefs().get_int(key, fallback);
}

void set_count(const engine::Component& writer, const char* key, int32_t value) {
    // Counts change mid-fight: a sync there would stall the frame. They reach the disk with the
    // level's end, the next scene or the app leaving the screen.
    writer.prefs().defer_int(key, value);
}

// With 3 saved it writes and returns 2. There is no floor at zero, so check the count before
// calling.
int32_t use_one(const engine::Component& user, const char* key, int32_t fallback) {
    const int32_t left = count(user, key, fallback) - 1;
    set_count(user, key, left);
    return left;
}

void ignore_player(engine::GameObject& projectile, engine::GameObject* player) {
    if (!player) return;
    auto& physics = projectile.world().extension<engine::PhysicsWorld>();
    // Contacts are ignored pair by pair, so each player collider meets each projectile collider.
    for (auto* body : player->get_components<engine::Collider>()) {
        for (auto* part : projectile.get_components_in_children<engine::Collider>(true)) physics.ignore_collision(*part, *body);
    }
}

}  // namespace throwables
