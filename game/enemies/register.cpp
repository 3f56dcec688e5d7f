/*
 * Adds the hostile side's component types to the engine's one shared registry, each under the name
 * by which it can be looked up.
 */
#include "game/enemies/register.h"

#include "game/enemies/alert_area.h"
#include "game/enemies/enemy_bullet.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_helicopter_controller.h"
#include "game/enemies/enemy_indicator.h"
#include "game/enemies/enemy_rocket.h"
#include "game/enemies/enemy_vehicle_controller.h"
#include "game/enemies/grenade_controller.h"
#include "game/enemies/hull_smoke.h"
#include "game/enemies/spawner.h"

void register_enemy_types() {
    auto& registry = engine::Registry::instance();
    // The string is the lookup key, separate from the C++ class name: renaming a class here must
    // leave its string alone, or content that uses the old name no longer finds it.
    registry.add<Enemy_Controller>("Enemy_Controller");
    registry.add<Enemy_Bullet>("Enemy_Bullet");
    registry.add<Enemy_Rocket>("Enemy_Rocket");
    registry.add<Grenade_Controller>("Grenade_Controller");
    registry.add<Enemy_Indicator>("Enemy_Indicator");
    registry.add<Spawner>("Spawner");
    registry.add<Enemy_Helicopter_Controller>("Enemy_Helicopter_Controller");
    registry.add<Enemy_vehicleController>("Enemy_vehicleController");
    registry.add<Alert_Area>("Alert_Area");
    registry.add<Hull_Smoke>("Hull_Smoke");
}
