/*
 * Turns a held trigger into running flames that are paid for in fuel instead of single shots. The
 * base class's frame reaches burn through its two trigger hooks; burn drains the clip, sets the
 * emission of the flames and switches the looping sound when the state changes. The harm comes
 * from the particles: connect_particles_to_physics installs the raycast they collide with, and
 * flamedamage sends its damage up from the object hit.
 */
#include "game/player/weapons/flamethrower.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/weapon_clips.h"

void flamethrower::awake() {
    // The base goes first because it fills bought_, which the loop below adds to each flame.
    genericShooter::awake();
    // The flames do the hurting: the armory's damage upgrades go to each of them.
    for (const auto& flame : flames) {
        if (engine::ParticleSystem* system = flame.get()) {
            if (auto* hurt = system->game_object().get_component<flamedamage>()) hurt->damage += bought_.damage;
        }
    }
}

void flamethrower::reflect(engine::TypeBuilder<flamethrower>& t) {
    t.base<genericShooter>()
        .field("flames", &flamethrower::flames)
        .field("fuelpersecond", &flamethrower::fuelpersecond)
        .field("flamerate", &flamethrower::flamerate)
        .field("fuel", &flamethrower::fuel)
        .field("firing", &flamethrower::firing);
}

void flamethrower::burn(bool on) {
    on = on && currentammo > 0;
    if (on) {
        // The clip is fuel: whole units counted in currentammo, the part of one used in `fuel`.
        fuel -= fuelpersecond * time().delta_time;
        // Whole units are borrowed from the clip: at 5 a second and a frame of 0.02 s, fuel 0
        // drops to -0.1, so one round goes and fuel becomes 0.9. A long frame may take several.
        while (fuel < 0 && currentammo > 0) {
            currentammo -= 1;
            fuel += 1;
        }
        if (currentammo <= 0) fuel = 0;
    }
    for (const auto& f : flames) {
        if (engine::ParticleSystem* p = f.get()) {
            p->emission_rate = on ? flamerate : 0;
            if (on && !p->is_playing()) p->play(false);
        }
    }
    if (on == firing) return;
    firing = on;
    weapons::loop_sound(fireAudioSource.get(), fireSound, on);
}

void flamethrower::on_disable() {
    genericShooter::on_disable();
    // Cleared so that the next burn(true) counts as a change and starts the loop again.
    firing = false;
}

void flamedamage::reflect(engine::TypeBuilder<flamedamage>& t) {
    t.field("damage", &flamedamage::damage).method("OnParticleCollision", &flamedamage::OnParticleCollision);
}

void flamedamage::OnParticleCollision(engine::GameObject* other) {
    if (other) other->send_message_upwards("Damage", damage, engine::SendOptions::DontRequireReceiver);
}

void flamedamage::connect_particles_to_physics() {
    if (engine::ParticleSystem::has_collision_query()) return;
    engine::ParticleSystem::set_collision_query(
        [](engine::World& world, const engine::Vec3& from, const engine::Vec3& to,
           engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
            const engine::Vec3 d = to - from;
            const float length = glm::length(d);
            // Without travel there is no direction, and the division below would be by zero.
            if (length <= 0) return std::nullopt;
            auto hit = world.extension<engine::PhysicsWorld>().raycast(from, d / length, length, mask);
            if (!hit) return std::nullopt;
            return engine::ParticleHit{hit->point, hit->normal, hit->game_object};
        });
}
