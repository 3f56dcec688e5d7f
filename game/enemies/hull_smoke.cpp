/*
 * Looks up the vehicle or helicopter controller on its own object once at start, then checks that
 * controller's health on each update until the smoke is playing.
 */
#include "game/enemies/hull_smoke.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_helicopter_controller.h"
#include "game/enemies/enemy_vehicle_controller.h"

void Hull_Smoke::reflect(engine::TypeBuilder<Hull_Smoke>& t) {
    t.field("Smoke", &Hull_Smoke::Smoke).field("Below", &Hull_Smoke::Below);
}

void Hull_Smoke::start() {
    vehicle_ = get_component<Enemy_vehicleController>();
    heli_ = get_component<Enemy_Helicopter_Controller>();
    if (!vehicle_ && !heli_) {
        engine::log::error(game_object().path() + ": Hull_Smoke needs a helicopter or vehicle controller beside it");
    }
}

void Hull_Smoke::update() {
    engine::ParticleSystem* smoke = Smoke.get();
    if (!smoke || smoke->is_playing()) return;
    const Enemy_vehicleController* vehicle = vehicle_.get();
    const Enemy_Helicopter_Controller* heli = heli_.get();
    if (!vehicle && !heli) return;
    // With both controllers present the vehicle's health decides. The limit itself counts: with
    // `Below` at 800, health 800 starts the smoke and 801 does not.
    if ((vehicle ? vehicle->Health : heli->Health) <= Below) smoke->play(true);
}
