/*
 * Weapons whose shot is a flying body, and the parts that body carries. A shot instantiates the
 * projectile template at projectilePos; Launched sets the new body moving in start(), and arrow
 * handles its first collision by pushing, damaging and then sticking to the target. Crossbow adds
 * a loaded model to pulser's shot, and bow adds the draw on top of crossbow's awake and
 * extra_step.
 */
#include "game/player/weapons/projectile_weapons.h"

#include "engine/anim/clip_player.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/player/playercontroller.h"
#include "game/player/weapons/weapon_clips.h"

using engine::GameObject;

void pulser::reflect(engine::TypeBuilder<pulser>& t) {
    t.base<genericShooter>().field("projectile", &pulser::projectile).field("projectilePos", &pulser::projectilePos);
}

// Bought damage goes onto the new instance, not the template, so it does not pile up between
// shots: an arrow at 50 with 20 bought carries 70. With projectile or projectilePos unset nothing
// is created.
void pulser::shoot() {
    const GameObject* from = projectilePos.get();
    if (!projectile || !from) return;
    GameObject& flying = world().instantiate(projectile->root(), from->transform().position(), from->transform().rotation());
    // The bolt carries the weapon's hit, with what the armory's upgrades added.
    if (auto* bolt = flying.get_component<arrow>()) bolt->damage += bought_.damage;
}

void slugger::reflect(engine::TypeBuilder<slugger>& t) {
    t.base<pulser>();
}

void crossbow::reflect(engine::TypeBuilder<crossbow>& t) {
    t.base<pulser>().field("arrow", &crossbow::arrow);
}

void crossbow::shoot() {
    pulser::shoot();
    if (GameObject* loaded = arrow.get()) loaded->set_active(false);
}

// Waiting for clip_playing() to turn false keeps the model hidden while a reload clip still runs.
void crossbow::extra_step() {
    // The next arrow is on the string once a reload has put one in the clip.
    if (GameObject* loaded = arrow.get(); loaded && !isreloading && currentammo > 0 && !clip_playing() &&
                                          !loaded->active_self())
        loaded->set_active(true);
}

void bow::reflect(engine::TypeBuilder<bow>& t) {
    t.base<crossbow>()
        .field("isaiming", &bow::isaiming)
        .field("aimAnim", &bow::aimAnim)
        .field("unaimAnim", &bow::unaimAnim)
        .field("aimSound", &bow::aimSound);
}

void bow::awake() {
    crossbow::awake();
    if (auto* clips = myanimation.get()) weapons::list_clips(*clips, {&aimAnim, &unaimAnim});
}

// Acts only when the drawn state changes, so clip and sound start once per change. Running lowers
// the bow even with aim held; it is drawn again when the run ends.
void bow::extra_step() {
    crossbow::extra_step();
    const bool running = playercontrol && playercontrol->running;
    const bool drawn = requests().aim && canaim && !running;
    if (drawn == isaiming) return;
    isaiming = drawn;
    play_clip(drawn ? aimAnim : unaimAnim);
    play_on(myAudioSource.get(), aimSound);
}

void Launched::reflect(engine::TypeBuilder<Launched>& t) {
    t.field("speed", &Launched::speed);
}

void Launched::start() {
    if (auto* body = get_component<engine::RigidBody>()) body->set_velocity(transform().forward() * speed);
}

void arrow::reflect(engine::TypeBuilder<arrow>& t) {
    t.field("damage", &arrow::damage).field("force", &arrow::force);
}

void arrow::on_collision_enter(const engine::Collision& collision) {
    // Later contacts are ignored, so one arrow deals its damage once.
    if (stuck_ || !collision.game_object) return;
    stuck_ = true;
    // Held as a Ref because receivers of "Damage" may destroy the target; it is tested again
    // before parenting.
    engine::Ref<GameObject> target = collision.game_object;
    const engine::Vec3 point =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    if (engine::RigidBody* body = collision.rigidbody)
        body->add_force_at_position(transform().forward() * force, point);
    target->send_message_upwards("Damage", damage, engine::SendOptions::DontRequireReceiver);
    // It stays where it struck, moving with what it hit.
    if (auto* own = get_component<engine::RigidBody>()) world().destroy(*own);
    // With its colliders off, the arrow cannot keep colliding with the object it rides on.
    for (auto* c : game_object().get_components<engine::Collider>()) c->set_enabled(false);
    transform().set_position(point);
    if (target && !target->is_destroyed()) game_object().set_parent(target.get(), true);
}
