/*
 * Flies a grenade along an arc by moving its transform, then hands it to physics and blows it up
 * after a delay. start() looks up the player and begins SimulateProjectile(), which starts
 * Explode() once the arc is done, so the fuse runs from the landing and not from the throw.
 * Explode() measures the distance to each object it finds, and the static damage functions turn
 * that distance into an amount for the player, a soldier or a vehicle.
 */
#include "game/enemies/grenade_controller.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_link.h"
#include "game/mission/keys.h"

using engine::GameObject;

void Grenade_Controller::reflect(engine::TypeBuilder<Grenade_Controller>& t) {
    t.field("Player", &Grenade_Controller::Player)
        .field("Explosion", &Grenade_Controller::Explosion)
        .field("firingAngle", &Grenade_Controller::firingAngle)
        .field("gravity", &Grenade_Controller::gravity)
        .field("Grenade_Sound", &Grenade_Controller::Grenade_Sound)
        .field("Vx", &Grenade_Controller::Vx)
        .field("Vy", &Grenade_Controller::Vy)
        .field("flightDuration", &Grenade_Controller::flightDuration)
        .field("elapse_time", &Grenade_Controller::elapse_time)
        .method("SimulateProjectile", &Grenade_Controller::SimulateProjectile)
        .method("Explode", &Grenade_Controller::Explode);
}

// The bands are tested from the nearest outward and the first match wins, so the order matters:
// 3.5 fails the first test and gives 25.
float Grenade_Controller::player_damage(float d) {
    if (d <= 3) return 40;
    if (d <= 4) return 25;
    if (d <= 5) return 20;
    if (d <= 6) return 15;
    if (d <= 7) return 10;
    return 0;
}

float Grenade_Controller::soldier_damage(float d) {
    if (d <= 3) return 150;
    if (d <= 4) return 125;
    if (d <= 5) return 100;
    if (d <= 6) return 80;
    if (d <= 7) return 60;
    return 0;
}

// The result is cut down to a whole number: at 3.5 a soldier's 125 halves to 62.5, giving 62 for a
// tagged grenade and 52 for another. Within reach the smallest amount is 60 / 2 - 10 = 20, so 0
// comes only from beyond kReach.
int32_t Grenade_Controller::vehicle_damage(float d, bool tagged_bullet) {
    if (d > kReach) return 0;
    // Half the soldier's amount, less 10 unless the grenade counts as a bullet.
    return static_cast<int32_t>(soldier_damage(d) / 2 - (tagged_bullet ? 0 : 10));
}

// The lookup replaces a Player set beforehand, and it has to come first because the routine reads
// Player after its short wait.
void Grenade_Controller::start() {
    Player = enemies::find_player(world());
    start_routine(SimulateProjectile());
}

engine::Routine Grenade_Controller::SimulateProjectile() {
    co_await engine::wait(0.05f);
    GameObject* player = Player.get();
    if (!player) co_return;  // nobody to throw at: it stays where it is
    // Taken once, so the arc does not follow a player who moves during the flight.
    const engine::Vec3 target = player->transform().position();
    const float d = glm::distance(transform().position(), target);
    const float a = firingAngle * 0.017453292f;
    // The range formula for level ground.
    const float v = std::sqrt(d / (std::sin(2 * a) / gravity));
    // With 45 degrees, gravity 9.8 and a distance of 20, v is 14, Vx and Vy are about 9.9 and the
    // flight lasts about 2.02 s.
    Vx = v * std::cos(a);
    Vy = v * std::sin(a);
    flightDuration = d / Vx;
    // The steps below are in the grenade's own axes, so it has to face the target before the first
    // one.
    transform().look_at(target);
    elapse_time = 0;
    // In the grenade's own axes: it looks at the target, so the arc lies in the plane through it.
    while (elapse_time < flightDuration) {
        // Each step uses the upward speed at the start of the frame, which falls to 0 halfway
        // through the flight and is negative after that. The last step may run past flightDuration
        // by part of a frame.
        const float dt = time().delta_time;
        transform().translate(engine::Vec3(0, (Vy - gravity * elapse_time) * dt, Vx * dt),
                              engine::Space::Self);
        elapse_time += dt;
        co_await engine::next_frame();
    }
    // The body is added only now, because during the flight physics would move the grenade as well
    // as this routine.
    game_object().add_component<engine::RigidBody>();
    if (auto* collider = get_component<engine::Collider>()) {
        collider->set_enabled(true);
    } else {
        // The missing collider is only logged; the fuse still starts.
        engine::log::error(game_object().path() +
                           ": Grenade_Controller: the grenade has no collider to land on");
    }
    start_routine(Explode());
}

void Grenade_Controller::Play_Sound(const engine::Asset<engine::AudioClip>& AC) {
    // A missing Sound setting counts as on, through the default of 1. has_prefs() is tested first,
    // so prefs() is not reached in a world without them.
    if (!AC || !world().has_prefs() || prefs().get_int(keys::Sound, 1) != 1) return;
    // At the grenade's place on a source of its own, so the grenade's removal half a second later
    // does not cut the blast short.
    const auto* own = get_component<engine::AudioSource>();
    engine::AudioSource::play_clip_at_point(world(), AC, transform().position(), own ? own->volume : 1.0f);
}

engine::Routine Grenade_Controller::Explode() {
    co_await engine::wait(2.5f);
    Play_Sound(Grenade_Sound);
    const engine::Vec3 at = transform().position();
    const bool tagged_bullet = game_object().compare_tag("Bullet");
    // The hits are gathered as references before damage is dealt, because damage to one object may
    // remove another; the null test in the loop skips those that are gone.
    std::vector<engine::Ref<engine::Collider>> found;
    for (engine::Collider* c : world().extension<engine::PhysicsWorld>().overlap_sphere(at, kSearchRadius)) {
        found.emplace_back(c);
    }
    // Each collider counts: an object with several is hit once per collider.
    for (const engine::Ref<engine::Collider>& ref : found) {
        engine::Collider* c = ref.get();
        if (!c) continue;
        GameObject& object = c->game_object();
        // Measured to the object's origin, not to the collider that was found. A large object can
        // therefore touch the blast and still be out of reach, and the wide search radius alone
        // hurts nobody.
        const float d = glm::distance(at, object.transform().position());
        if (object.name() == enemies::kPlayerName) {
            if (const float amount = player_damage(d); amount > 0) enemies::damage_player(object, amount, at);
        }
        if (object.name() == "Enemy") {
            engine::log::info("Hit");
            // Only a controller on the collider's own object is found; a collider on a differently
            // named child does not count.
            if (auto* soldier = object.get_component<Enemy_Controller>()) soldier->Damage(soldier_damage(d));
        } else if (object.name() == "Tank") {
            if (const int32_t amount = vehicle_damage(d, tagged_bullet); amount > 0) {
                object.send_message("Damage", amount, engine::SendOptions::DontRequireReceiver);
            }
        }
    }
    if (GameObject* effect = Explosion.get()) {
        // The effect is a child of the grenade, so it is detached here to outlive the grenade's
        // removal below.
        effect->set_active(true);
        effect->set_parent(nullptr, true);
    } else {
        engine::log::error(game_object().path() + ": Grenade_Controller: no Explosion effect to show");
    }
    world().destroy(game_object(), 0.5f);
}
