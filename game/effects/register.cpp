/*
 * Each effect class is entered in the engine's registry under a string spelled like the class
 * itself. Content refers to the types by these strings, so renaming a class must leave its string
 * unchanged or existing content stops matching.
 */
#include "game/effects/register.h"

#include "game/effects/burning_ground.h"
#include "game/effects/camera_shake.h"
#include "game/effects/damage.h"
#include "game/effects/damage_manager.h"
#include "game/effects/explosion_force.h"
#include "game/effects/world_behaviours.h"

void register_effect_types() {
    auto& registry = engine::Registry::instance();
    registry.add<explosionForce>("explosionForce");
    registry.add<Lightflicker>("Lightflicker");
    registry.add<Rotar_Rotator>("Rotar_Rotator");
    registry.add<SelfDestroy>("SelfDestroy");
    registry.add<Rocket_Mover>("Rocket_Mover");
    registry.add<DamageBase>("DamageBase");
    registry.add<Damage>("Damage");
    registry.add<DamageManager>("DamageManager");
    registry.add<Camera_Shake>("Camera_Shake");
    registry.add<Burning_Ground>("Burning_Ground");
}
