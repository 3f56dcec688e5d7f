/*
 * Ends each thrown, placed or fired explosive by putting a template where it is and destroying the
 * object itself. grenade and remotebomb get there through a timed routine, molotovcocktail and
 * rocket through their first contact. Blast damage is not dealt here; only the rocket sends damage
 * directly, to the vehicle it struck. Where a second trigger is possible, a private flag set
 * before anything else happens keeps the ending to one.
 */
#include "game/player/throwables/projectiles.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/player/enemy_alert.h"

using engine::GameObject;

namespace {

// Places `what` at the position of `from`, so it is called before `from` is destroyed. Returns
// null when no template is set, which callers that use the result must test for.
GameObject* leave(engine::Component& from, const engine::Asset<engine::Template>& what, const engine::Quat& rotation) {
    if (!what) return nullptr;
    return &from.world().instantiate(what->root(), from.transform().position(), rotation);
}

}  // namespace

// --- Hand grenade ---

void grenade::reflect(engine::TypeBuilder<grenade>& t) {
    t.field("explosion", &grenade::explosion)
        .field("waitTime", &grenade::waitTime)
        .field("hitpoints", &grenade::hitpoints)
        .method("Explode", &grenade::Explode);
}

// The fuse runs from the object's start, with no contact or command needed.
void grenade::start() {
    start_routine(Explode());
}

engine::Routine grenade::Explode() {
    co_await engine::wait(waitTime);
    // Every soldier hears it go off.
    for (GameObject* enemy : world().find_objects_with_tag("Enemy")) {
        // The tag alone is not enough: is_soldier picks the soldiers out of the objects tagged
        // "Enemy". There is no distance test, so those at the far end of the level are alerted as
        // well.
        if (enemy_alert::is_soldier(*enemy)) {
            enemy->send_message("Active_Enemy", {}, engine::SendOptions::DontRequireReceiver);
        }
    }
    leave(*this, explosion, transform().rotation());
    world().destroy(game_object());
}

// --- Fire bomb ---

void molotovcocktail::reflect(engine::TypeBuilder<molotovcocktail>& t) {
    t.field("explosion", &molotovcocktail::explosion)
        .field("brokenmodel", &molotovcocktail::brokenmodel)
        .field("waitTime", &molotovcocktail::waitTime)
        .field("hitpoints", &molotovcocktail::hitpoints);
}

void molotovcocktail::on_collision_enter(const engine::Collision&) {
    if (broken_) return;
    // Set before the fire is left, so that a further contact reported while the bottle is being
    // removed does not leave a second fire.
    broken_ = true;
    leave(*this, explosion, transform().rotation());
    leave(*this, brokenmodel, transform().rotation());
    world().destroy(game_object());
}

// --- Remote bomb ---

void remotebomb::reflect(engine::TypeBuilder<remotebomb>& t) {
    t.field("waitdetonate", &remotebomb::waitdetonate)
        .field("explosion", &remotebomb::explosion)
        .method("detonate", &remotebomb::detonate)
        .method("explode", &remotebomb::explode);
}

// Each call starts a routine of its own; the test of armed_ inside explode is what makes the
// repeats harmless.
void remotebomb::detonate() {
    start_routine(explode(waitdetonate));
}

engine::Routine remotebomb::explode(float delay) {
    // A second command while the first counts down sets off nothing more.
    if (armed_) co_return;
    // Must be set before the wait. With the default 0.8 s delay, commands at 0 s and 0.5 s give
    // one blast at 0.8 s, since the second routine finds the flag set and ends.
    armed_ = true;
    co_await engine::wait(delay);
    leave(*this, explosion, transform().rotation());
    world().destroy(game_object());
}

// --- Flying rocket ---

void rocket::reflect(engine::TypeBuilder<rocket>& t) {
    t.field("speed", &rocket::speed)
        .field("waitTime", &rocket::waitTime)
        .field("bonusDamage", &rocket::bonusDamage)
        .field("explosion", &rocket::explosion)
        .field("Explode", &rocket::Explode);
}

// Limits the flight: a rocket that touches nothing vanishes after waitTime seconds without a
// blast, because only a contact leaves one.
void rocket::start() {
    world().destroy(game_object(), waitTime);
}

// Pushed every physics step (the frame rate must not change its speed); a vehicle's shell, named
// "Tank_Bullet", flies only as it was launched.
void rocket::fixed_update() {
    if (game_object().name() == "Tank_Bullet") return;
    // The force is relative to the body, so the rocket is driven along its own z axis wherever it
    // points.
    if (auto* body = get_component<engine::RigidBody>()) body->add_relative_force({0, 0, speed});
}

// The first contact decides everything: a rocket that hits the ground beside a tank sends it no
// direct damage. On a hit with bonusDamage 200, the vehicle is sent 800 + 200 = 1000.
void rocket::on_collision_enter(const engine::Collision& collision) {
    if (spent_) return;
    spent_ = true;
    // The blast stands upright whatever the rocket's heading, unlike the other explosives here,
    // which pass on their own rotation. It is null when no explosion is set, and the damage
    // message is sent even then.
    GameObject* blast = leave(*this, explosion, engine::Quat(1, 0, 0, 0));
    Explode = blast;
    if (GameObject* struck = collision.game_object) {
        // The blast's name tells it a vehicle took the rocket's damage already.
        if (struck->name() == "Tank") {
            struck->send_message("Rocket_Damage", kRocketDamage + bonusDamage);
            if (blast) blast->set_name("Tank_Explode");
        } else if (struck->name() == "Heli") {
            struck->send_message("Rocket_Damage", kRocketDamage + bonusDamage);
            if (blast) blast->set_name("Heli_Explode");
        }
    }
    world().destroy(game_object());
}
