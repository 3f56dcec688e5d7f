/*
 * Schedules its object's destruction on waking, after the `seconds` set by then.
 */
#include "game/player/weapons/expire.h"

#include "engine/core/world.h"

void Expire::reflect(engine::TypeBuilder<Expire>& t) {
    t.field("seconds", &Expire::seconds);
}

void Expire::awake() {
    world().destroy(game_object(), seconds);
}
