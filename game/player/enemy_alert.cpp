/*
 * Reaches soldiers through names alone, a registered type name for the test and a message name for
 * the wake-up.
 */
#include "game/player/enemy_alert.h"

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace enemy_alert {

bool is_soldier(const engine::GameObject& object) {
    const engine::TypeInfo* soldier = engine::Registry::instance().find("Enemy_Controller");
    // If the type isn't registered, no object counts as a soldier.
    return soldier && object.get_component(*soldier) != nullptr;
}

void alert_all(engine::World& world) {
    for (engine::GameObject* enemy : world.find_objects_with_tag("Enemy")) {
        enemy->send_message("Active_Enemy", {}, engine::SendOptions::DontRequireReceiver);
    }
}

}  // namespace enemy_alert
