/*
 * Ties each weapon component type to a string name in the engine's one shared registry, then hooks
 * flame particles up to physics. Helpers that sit on other objects, such as arrow and Launched on
 * a projectile or triggerdamage on a blade, are entered beside the weapons themselves.
 */
#include "game/player/weapons/register.h"

#include "engine/core/registry.h"
#include "game/player/weapons/auto_shooter.h"
#include "game/player/weapons/barrel_weapons.h"
#include "game/player/weapons/cycled_weapons.h"
#include "game/player/weapons/flamethrower.h"
#include "game/player/weapons/generic_shooter.h"
#include "game/player/weapons/melee_weapon.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/player/weapons/projectile_weapons.h"
#include "game/player/weapons/raycastfire.h"

// swingWeapon has no entry because its swings() is pure virtual and it cannot be instantiated;
// knife, baseballbat and flashlight stand for it. The order does not follow inheritance, as bow
// comes before its base crossbow. A new concrete weapon needs its own line here.
void register_weapon_types() {
    auto& registry = engine::Registry::instance();
    registry.add<raycastfire>("raycastfire");
    registry.add<genericShooter>("genericShooter");
    registry.add<shotgun>("shotgun");
    registry.add<sniper>("sniper");
    registry.add<machinegun>("machinegun");
    registry.add<minigun>("minigun");
    registry.add<revolver>("revolver");
    registry.add<akimboShooter>("akimboShooter");
    registry.add<AutoShooter>("AutoShooter");
    registry.add<blaster>("blaster");
    registry.add<pulser>("pulser");
    registry.add<slugger>("slugger");
    registry.add<Thumper>("Thumper");
    registry.add<shield>("shield");
    registry.add<bow>("bow");
    registry.add<crossbow>("crossbow");
    registry.add<flamethrower>("flamethrower");
    registry.add<chainsaw>("chainsaw");
    registry.add<knife>("knife");
    registry.add<baseballbat>("baseballbat");
    registry.add<meleeWeapon>("meleeWeapon");
    registry.add<flashlight>("flashlight");
    registry.add<arrow>("arrow");
    registry.add<Launched>("Launched");
    registry.add<flamedamage>("flamedamage");
    registry.add<triggerdamage>("triggerdamage");
    // Flame particles collide with the world's physics.
    flamedamage::connect_particles_to_physics();
}
