/*
 * Performs a whole blast once, in start: it plays a sound, then pushes and hurts what one sphere
 * query finds, then shakes the camera. The object itself stays until waitTime has passed. Blast
 * sorts its receivers by object name, not by tag or layer. Trouble with the audio is only logged,
 * so a silent blast still does its damage.
 */
#include "game/effects/explosion_force.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/effects/camera_shake.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_link.h"

void explosionForce::reflect(engine::TypeBuilder<explosionForce>& t) {
    t.field("radius", &explosionForce::radius)
        .field("power", &explosionForce::power)
        .field("waitTime", &explosionForce::waitTime)
        .field("myaudio", &explosionForce::myaudio)
        .field("explodeSounds", &explosionForce::explodeSounds)
        .field("myrotation", &explosionForce::myrotation);
}

// In start, not awake: a rocket names its blast "Tank_Explode" right after creating it, and the
// name must be seen.
void explosionForce::start() {
    transform().set_euler_angles(myrotation);
    // Replaces whatever the reflected field held, and must come before Play_Sound, which reads it.
    myaudio = get_component<engine::AudioSource>();
    // The delay keeps the object's AudioSource in existence after start, so the clip has time to
    // play.
    world().destroy(game_object(), waitTime);
    Play_Sound();
    Blast(world().extension<engine::PhysicsWorld>().overlap_sphere(transform().position(), radius));
    Camera_Shake::Blast_At(world(), transform().position(), radius);
}

void explosionForce::Play_Sound() {
    // Slot 0 is left out of the draw below, so a single clip would leave nothing to pick from.
    if (explodeSounds.size() < 2) {
        engine::log::error(game_object().path() +
                           ": explosionForce.explodeSounds: needs at least two clips, has " +
                           std::to_string(explodeSounds.size()));
        return;
    }
    engine::AudioSource* audio = myaudio.get();
    if (!audio) {
        engine::log::error(game_object().path() + ": explosionForce.myaudio: the blast has no AudioSource");
        return;
    }
    // Never slot 0, which holds the clip played last: two blasts in a row never sound the same.
    const auto a = static_cast<size_t>(random().range(1, static_cast<int32_t>(explodeSounds.size())));
    audio->clip = explodeSounds[a];
    // With value() between 0 and 1 the pitch lies between 0.9 and 1.0.
    audio->pitch = 0.9f + 0.1f * random().value();
    audio->play();
    // Moves the clip just played into slot 0. With clips A, B, C and a = 2, C plays and the order
    // becomes C, B, A, so another call would pick B or A.
    std::swap(explodeSounds[a], explodeSounds[0]);
}

void explosionForce::Blast(const std::vector<engine::Collider*>& caught) {
    const engine::Vec3 at = transform().position();
    const bool tank_blast = game_object().name() == "Tank_Explode";
    // Handles: a receiver may destroy what the blast has yet to reach.
    std::vector<engine::Ref<engine::Collider>> found(caught.begin(), caught.end());
    for (const engine::Ref<engine::Collider>& ref : found) {
        engine::Collider* collider = ref.get();
        if (!collider) continue;
        engine::GameObject& object = collider->game_object();
        // The push depends only on having a body, so the player and soldiers get it too, whatever
        // the name tests below decide.
        if (auto* body = object.get_component<engine::RigidBody>()) {
            body->add_explosion_force(power, at, radius, kUpwardsModifier);
        }
        if (object.name() == enemies::kPlayerName) {
            engine::log::info("Hit");
            enemies::damage_player(object, kPlayerDamage, at);
        }
        if (object.name() == "Enemy") {
            if (auto* soldier = object.get_component<Enemy_Controller>()) {
                // A flat amount for a soldier anywhere in the sphere, unlike the distance bands of
                // Damage.
                soldier->Damage(kSoldierDamage);
            } else {
                engine::log::error(object.path() + ": explosionForce: an object named Enemy has no Enemy_Controller");
            }
        } else if (!tank_blast && object.name() != "Tank") {
            // Sent upwards so that a collider on a child part still reaches a handler on its
            // parent. Scenery without a handler is normal, hence no receiver is required. A
            // "Tank_Explode" blast sends this message to nobody.
            object.send_message_upwards("Damage", kMessageDamage, engine::SendOptions::DontRequireReceiver);
        }
    }
}
