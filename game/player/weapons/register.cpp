#include "game/player/weapons/register.h"

#include "engine/core/registry.h"
#include "game/player/weapons/expire.h"
#include "game/player/weapons/generic_shooter.h"
#include "game/player/weapons/melee_weapon.h"
#include "game/player/weapons/raycastfire.h"

void register_weapon_types() {
    auto& registry = engine::Registry::instance();
    registry.add<raycastfire>("raycastfire");
    registry.add<genericShooter>("genericShooter");
    registry.add<meleeWeapon>("meleeWeapon");
    registry.add<Expire>("Expire");
}
