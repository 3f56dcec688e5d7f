/*
 * Finds the player by object name and passes hits and one flag change to it through messages and
 * the type registry, so no player header is needed. The functions keep no state and look things up
 * anew on each call.
 */
#include "game/enemies/player_link.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/mission/hit_reports.h"

namespace enemies {

engine::GameObject* find_player(engine::World& world) {
    return world.find(kPlayerName);
}

void damage_player(engine::GameObject& player, float amount, const engine::Vec3& from) {
    // Reported before the message, so the origin is already on record when the player handles the
    // damage.
    Hit_Reports::of(player.world()).report(from);
    player.send_message("Damage", amount, engine::SendOptions::DontRequireReceiver);
}

void clear_proximity_alert(engine::World& world) {
    const engine::TypeInfo* type = engine::Registry::instance().find("playercontroller");
    if (!type) return;  // no player controller in this build (module tests)
    engine::Component* controller = nullptr;
    if (engine::GameObject* player = find_player(world)) controller = player->get_component(*type);
    // Falls back to a controller on another object when the named one is absent or has none.
    if (!controller) controller = world.find_object_of_type(*type);
    if (!controller) return;
    const engine::FieldInfo* field = type->find_field("Enemy_Dis_Check");
    // The write below goes through a raw address, so the field must really be a bool.
    if (!field || field->type->kind != engine::ValueKind::Bool) {
        engine::log::error("playercontroller has no bool field Enemy_Dis_Check for the soldiers to clear");
        return;
    }
    *static_cast<bool*>(field->address(type->self(controller))) = false;
}

engine::Vec3 aim_point(const engine::GameObject& player) {
    const engine::GameObject* node = &player;
    for (size_t index : {size_t{0}, size_t{0}, size_t{1}}) {
        // A short branch gives the player's own position, not that of the last node reached.
        if (node->child_count() <= index) return player.transform().position();
        node = &node->child(index);
    }
    return node->transform().position();
}

}  // namespace enemies
