#include "game/player/enemy_alert.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace enemy_alert {

bool is_soldier(const engine::GameObject& object) {
    for (const auto& c : object.components()) {
        if (!c->is_destroyed() && c->type().find_method("Active_Enemy")) return true;
    }
    return false;
}

void alert_all(engine::World& world) {
    for (engine::GameObject* enemy : world.find_objects_with_tag("Enemy")) {
        enemy->send_message("Active_Enemy", {}, engine::SendOptions::DontRequireReceiver);
    }
}

}  // namespace enemy_alert
