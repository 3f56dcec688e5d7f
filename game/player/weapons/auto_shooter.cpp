/*
 * Drives the shared weapon frame from named input buttons: requests fills the frame's request
 * struct, hand_offs answers melee and grenade requests, and extra_step falls back to the ambient
 * clip. Strike and throw both land late, the strike through a timed call on weaponfirer, the throw
 * through a routine.
 */
#include "game/player/weapons/auto_shooter.h"

#include "engine/anim/clip_player.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weapons/weapon_clips.h"

void AutoShooter::reflect(engine::TypeBuilder<AutoShooter>& t) {
    t.base<genericShooter>()
        .field("meleeAnim", &AutoShooter::meleeAnim)
        .field("ambientAnim", &AutoShooter::ambientAnim)
        .field("grenade", &AutoShooter::grenade)
        .field("grenadePos", &AutoShooter::grenadePos)
        .field("throwdelay", &AutoShooter::throwdelay)
        .field("meleedelay", &AutoShooter::meleedelay);
}

void AutoShooter::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clips(*clips, {&meleeAnim, &ambientAnim});
}

genericShooter::Requests AutoShooter::requests() const {
    const engine::Input& input = engine::Input::of(world());
    Requests r;
    r.fire = input.get_button("Fire1");
    r.aim = input.get_button("Aim");
    r.reload = input.get_button("Reload");
    r.melee = input.get_button("Melee");
    r.grenade = input.get_button("ThrowGrenade");
    return r;
}

void AutoShooter::hand_offs(const Requests& wanted) {
    // A playing clip or a false canfire drops both requests; nothing is queued for later.
    if (clip_playing() || !canfire) return;
    if (wanted.melee && meleeAnim) {
        play_clip(meleeAnim);
        if (raycastfire* resolver = weaponfirer.get()) resolver->invoke("fireMelee", meleedelay);
        // Melee wins when both are wanted. Without a meleeAnim the grenade still gets its turn.
        return;
    }
    weaponselector* slots = inventory.get();
    if (wanted.grenade && grenade && slots && slots->grenade >= 1) {
        // Spent before the delay, so a request during throwdelay already sees the lower count.
        slots->grenade -= 1;
        start_routine(throw_own(throwdelay));
    }
}

engine::Routine AutoShooter::throw_own(float delay) {
    co_await engine::wait(delay);
    // Resolved after the wait, with rayfirer standing in for an unset grenadePos.
    const engine::GameObject* from = grenadePos ? grenadePos.get() : rayfirer.get();
    if (!grenade || !from) co_return;
    world().instantiate(grenade->root(), from->transform().position(), from->transform().rotation());
}

void AutoShooter::extra_step() {
    if (!clip_playing()) play_clip(ambientAnim);
}
