/*
 * Lists the explosive weapons together with the projectiles they leave behind, since content
 * refers to both by these names; a type left out cannot be found by name.
 */
#include "game/player/throwables/register.h"

#include "engine/core/registry.h"
#include "game/player/throwables/molotov.h"
#include "game/player/throwables/projectiles.h"
#include "game/player/throwables/remoter.h"
#include "game/player/throwables/rpg.h"
#include "game/player/throwables/throwgrenade.h"

void register_throwable_types() {
    auto& registry = engine::Registry::instance();
    registry.add<throwgrenade>("throwgrenade");
    registry.add<grenade>("grenade");
    registry.add<molotovcocktail>("molotovcocktail");
    registry.add<remotebomb>("remotebomb");
    registry.add<rocket>("rocket");
    registry.add<RPG>("RPG");
    registry.add<molotov>("molotov");
    registry.add<remoter>("remoter");
}
