/*
 * Turns the player's entry into messages to the listed targets; entry and calls by name share one
 * flag, so only the first sends.
 */
#include "game/enemies/alert_area.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/enemies/player_link.h"

void Alert_Area::reflect(engine::TypeBuilder<Alert_Area>& t) {
    t.field("Targets", &Alert_Area::Targets)
        .field("Triggered", &Alert_Area::Triggered)
        .method("Alert_Targets", &Alert_Area::Alert_Targets);
}

void Alert_Area::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().name() != enemies::kPlayerName) return;
    Alert_Targets();
}

void Alert_Area::Alert_Targets() {
    if (Triggered) return;
    // Set before the loop, so a receiver that calls back in here sends nothing twice.
    Triggered = true;
    for (const engine::Ref<engine::GameObject>& target : Targets) {
        engine::GameObject* o = target.get();
        // A target gone or inactive at this moment is skipped and not retried, since Triggered
        // stays set.
        if (!o || !o->active_in_hierarchy()) continue;
        o->send_message("Alert_Vehicle", {}, engine::SendOptions::DontRequireReceiver);
        o->send_message("Alert_Enemy", {}, engine::SendOptions::DontRequireReceiver);
    }
}
