/*
 * Brings hits from two entrances onto one path: the "Damage" message unpacks its number and joins
 * direct callers in ApplyDamage. That plays a sound, lowers HP and hands over to Dead, where dead_
 * makes sure the object breaks once.
 */
#include "game/effects/damage_manager.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

void DamageManager::reflect(engine::TypeBuilder<DamageManager>& t) {
    t.field("HitSound", &DamageManager::HitSound)
        .field("Effect", &DamageManager::Effect)
        .field("HP", &DamageManager::HP)
        .method("ApplyDamage", &DamageManager::ApplyDamage)
        .method("Dead", &DamageManager::Dead)
        .method("Damage", &DamageManager::Damage);
}

void DamageManager::ApplyDamage(int32_t damage) {
    // HP of exactly 0 still passes, so an object set up with 0 breaks on its first hit, while one
    // set up below 0 takes none.
    if (HP < 0 || dead_) return;
    if (!HitSound.empty()) {
        // The index relies on range leaving out its upper bound.
        const auto pick = static_cast<size_t>(random().range(0, static_cast<int32_t>(HitSound.size())));
        engine::AudioSource::play_clip_at_point(world(), HitSound[pick], transform().position());
    }
    HP -= damage;
    if (HP <= 0) Dead();
}

void DamageManager::Damage(const engine::Arg& amount) {
    if (const auto* i = std::get_if<int32_t>(&amount)) {
        ApplyDamage(*i);
    } else if (const auto* f = std::get_if<float>(&amount)) {
        // Rounds to the nearest whole number, halves away from zero: 12.5 takes 13 and 0.4 takes
        // 0, though the sound still plays.
        ApplyDamage(static_cast<int32_t>(std::lround(*f)));
    } else {
        engine::log::warn(game_object().path() + ": DamageManager: a \"Damage\" message without a number (" +
                          engine::describe_arg(amount) + ") is ignored");
    }
}

void DamageManager::Dead() {
    // Checked here as well, since Dead is also a reflected method and can be called without
    // ApplyDamage.
    if (dead_) return;
    dead_ = true;
    if (Effect) world().instantiate(Effect->root(), transform().position(), transform().rotation());
    world().destroy(game_object());
}
