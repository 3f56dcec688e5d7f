/*
 * Five weapons that vary the shared frame by overriding a few of its hooks. The machinegun and the
 * revolver show their remaining rounds as models, the minigun spins its barrels and drives a servo
 * sound, and Thumper and akimboShooter choose which muzzle a shot uses. Round models are worked
 * out from currentammo, so the frame's counter stays the one source; a flag or a cached number
 * only covers the moments between shots. The revolver also replaces the reload with a
 * chamber-by-chamber routine, during which its extra_step keeps off the models.
 */
#include "game/player/weapons/barrel_weapons.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/player/look_math.h"
#include "game/player/playercontroller.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weapons/weapon_clips.h"

using engine::GameObject;

// --- machinegun ---

machinegun::machinegun() {
    kick_min_ = -0.05f;
    kick_max_ = 0.05f;
    shot_pitch_max_ = 1.1f;
}

void machinegun::reflect(engine::TypeBuilder<machinegun>& t) {
    t.base<genericShooter>()
        .field("bullet1", &machinegun::bullet1)
        .field("bullet2", &machinegun::bullet2)
        .field("bullet3", &machinegun::bullet3)
        .field("bullet4", &machinegun::bullet4)
        .field("bullet5", &machinegun::bullet5)
        .field("bullet6", &machinegun::bullet6)
        .field("bullet7", &machinegun::bullet7)
        .field("bullet8", &machinegun::bullet8)
        .field("reload2Anim", &machinegun::reload2Anim)
        .field("reload2Sound", &machinegun::reload2Sound);
}

void machinegun::awake() {
    genericShooter::awake();
    // The frame's awake goes first; the extra clip is then listed on the player found in
    // myanimation.
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, reload2Anim);
}

void machinegun::extra_step() {
    // The belt shows the rounds in the clip, up to eight; while it advances the next one is gone.
    const engine::Ref<GameObject>* belt[] = {&bullet1, &bullet2, &bullet3, &bullet4,
                                             &bullet5, &bullet6, &bullet7, &bullet8};
    // With 20 rounds all 8 models show, or 7 while the belt moves; with 3 rounds it is 3 or 2. An
    // empty clip on a moving belt gives -1, which hides them all because no index is below it.
    const int shown = std::clamp(currentammo, 0, 8) - (belt_moving_ ? 1 : 0);
    for (int i = 0; i < 8; ++i) {
        if (GameObject* round = belt[i]->get(); round && round->active_self() != (i < shown))
            round->set_active(i < shown);
    }
}

void machinegun::after_shot() {
    belt_moving_ = true;
    // Waits half the clip's playing time: a 1 second clip at speed 2 lasts 0.5 seconds, so the
    // belt settles after 0.25. The floor of 0.01 keeps a speed of zero from dividing by zero, and
    // without a fireAnim the wait is 0.
    start_routine(belt_advance(fireAnim ? fireAnim->length / std::max(fireAnimSpeed, 0.01f) * 0.5f : 0));
}

engine::Routine machinegun::belt_advance(float delay) {
    co_await engine::wait(delay);
    belt_moving_ = false;
}

// --- minigun ---

minigun::minigun() {
    rest_rotation_ = engine::Vec3(-9, 0, 0);
}

void minigun::reflect(engine::TypeBuilder<minigun>& t) {
    t.base<genericShooter>()
        .field("barrels", &minigun::barrels)
        .field("barrelrotatedirection", &minigun::barrelrotatedirection)
        .field("servosound", &minigun::servosound)
        .field("servoAudioSource", &minigun::servoAudioSource)
        .field("barrelspeed", &minigun::barrelspeed);
}

void minigun::extra_step() {
    const float dt = time().delta_time;
    const bool running = playercontrol && playercontrol->running;
    const float target = running ? 0.0f : 600.0f;
    // Closes a share of the remaining gap each frame: from 0 towards 600 with a dt of 0.02 the
    // share is 0.04, so the first step adds 24. The clamp keeps a frame longer than half a second
    // from overshooting the target.
    barrelspeed += (target - barrelspeed) * player_math::clamp01(2 * dt);
    if (GameObject* b = barrels.get()) {
        engine::Transform& t = b->transform();
        const float length = glm::length(barrelrotatedirection);
        // A zero direction has no axis, and dividing by its length would put NaN into the
        // rotation.
        if (length > 0) {
            // barrelspeed is in degrees per second: 600 over 0.02 seconds turns the barrels by 12
            // degrees. Multiplying on the right makes the axis one of the barrels' own, so it
            // turns with the weapon.
            t.set_local_rotation(t.local_rotation() *
                                 glm::angleAxis(glm::radians(barrelspeed * dt), barrelrotatedirection / length));
        }
    }
    if (engine::AudioSource* servo = servoAudioSource.get(); servo && servosound) {
        // The speed only creeps towards 0 while running, so a small threshold decides when the
        // barrels count as stopped and the loop ends.
        weapons::loop_sound(servo, servosound, barrelspeed >= 0.35f);
        if (barrelspeed >= 0.35f) {
            const bool aiming = requests().aim && canaim && !running;
            const float pitch = aiming ? 1.0f : 0.3f;
            // The pitch eases at the same rate as the spin, towards 1 while aiming and 0.3
            // otherwise, and is held at kMinPitch or above.
            servo->pitch = std::max(engine::AudioSource::kMinPitch,
                                    servo->pitch + (pitch - servo->pitch) * player_math::clamp01(2 * dt));
        }
    }
}

// --- Thumper ---

void Thumper::reflect(engine::TypeBuilder<Thumper>& t) {
    t.base<genericShooter>()
        .field("muzzleLeft", &Thumper::muzzleLeft)
        .field("muzzleRight", &Thumper::muzzleRight)
        .field("muzzlesmokeLeft", &Thumper::muzzlesmokeLeft)
        .field("muzzlesmokeRight", &Thumper::muzzlesmokeRight)
        .field("clipShellLeft", &Thumper::clipShellLeft)
        .field("clipShellRight", &Thumper::clipShellRight)
        .field("reload2Anim", &Thumper::reload2Anim)
        .field("reload2Sound", &Thumper::reload2Sound);
}

void Thumper::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, reload2Anim);
}

genericShooter::Barrel Thumper::barrel() {
    // Starts from the frame's barrel and swaps only muzzle and smoke; the other parts stay the
    // frame's.
    Barrel b = genericShooter::barrel();
    // The right barrel is used when currentammo is exactly 1; another count, such as 2, gives the
    // left.
    const bool right = currentammo == 1;
    b.muzzle = (right ? muzzleRight : muzzleLeft).get();
    b.smoke = (right ? muzzlesmokeRight : muzzlesmokeLeft).get();
    return b;
}

void Thumper::show_magazines(bool shown) {
    // Both magazine models are out while it reloads.
    for (GameObject* m : {clipShellLeft.get(), clipShellRight.get()})
        if (m) m->set_active(shown);
}

// --- akimboShooter ---

void akimboShooter::reflect(engine::TypeBuilder<akimboShooter>& t) {
    t.base<genericShooter>()
        .field("fireleft", &akimboShooter::fireleft)
        .field("leftmuzzle", &akimboShooter::leftmuzzle)
        .field("leftmuzzlesmoke", &akimboShooter::leftmuzzlesmoke)
        .field("leftshellPos", &akimboShooter::leftshellPos)
        .field("leftfireAnim", &akimboShooter::leftfireAnim)
        .field("leftfireAudioSource", &akimboShooter::leftfireAudioSource);
}

void akimboShooter::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, leftfireAnim);
}

genericShooter::Barrel akimboShooter::barrel() {
    if (!fireleft) return genericShooter::barrel();
    // The clip is handed over by address, so the returned Barrel must not outlive this weapon.
    return {leftmuzzle.get(), leftmuzzlesmoke.get(), leftshellPos.get(), &leftfireAnim, leftfireAudioSource.get()};
}

// --- revolver ---

void revolver::reflect(engine::TypeBuilder<revolver>& t) {
    t.base<genericShooter>()
        .field("toreloadAnim", &revolver::toreloadAnim)
        .field("reloadB1Anim", &revolver::reloadB1Anim)
        .field("reloadB2Anim", &revolver::reloadB2Anim)
        .field("reloadB3Anim", &revolver::reloadB3Anim)
        .field("reloadB4Anim", &revolver::reloadB4Anim)
        .field("reloadB5Anim", &revolver::reloadB5Anim)
        .field("reloadB6Anim", &revolver::reloadB6Anim)
        .field("lastreloadAnim", &revolver::lastreloadAnim)
        .field("bullet1", &revolver::bullet1)
        .field("bullet2", &revolver::bullet2)
        .field("bullet3", &revolver::bullet3)
        .field("bullet4", &revolver::bullet4)
        .field("bullet5", &revolver::bullet5)
        .field("bullet6", &revolver::bullet6);
}

void revolver::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get())
        weapons::list_clips(*clips, {&toreloadAnim, &reloadB1Anim, &reloadB2Anim, &reloadB3Anim, &reloadB4Anim,
                                     &reloadB5Anim, &reloadB6Anim, &lastreloadAnim});
}

void revolver::shoot() {
    shoot_one_ray();
}

void revolver::extra_step() {
    // The chamber rounds show what the cylinder holds; during a reload the routine shows them.
    if (isreloading) return;
    const int loaded = std::clamp(currentammo, 0, 6);
    // Models are touched only when the count changes. Going from 6 to 5 hides bullet6, the round
    // at index 5.
    if (loaded == chambers_shown_) return;
    chambers_shown_ = loaded;
    const engine::Ref<GameObject>* rounds[] = {&bullet1, &bullet2, &bullet3, &bullet4, &bullet5, &bullet6};
    for (int i = 0; i < 6; ++i)
        if (GameObject* r = rounds[i]->get()) r->set_active(i < loaded);
}

engine::Routine revolver::reload_routine(float length) {
    // The lock, isreloading and canaim are put back only at the end of the routine, so an early
    // return added in between would have to restore all three.
    hold_switching(true);
    isreloading = true;
    canaim = false;
    co_await engine::wait(length);  // the to-reload clip: the cylinder swings out, the cases drop
    // The Refs are copied into the routine and resolved at each use, so a round model that
    // disappears during a wait is skipped.
    const engine::Ref<GameObject> rounds[] = {bullet1, bullet2, bullet3, bullet4, bullet5, bullet6};
    for (const auto& r : rounds)
        if (GameObject* o = r.get()) o->set_active(false);
    // With a clipSize of 6 and 4 rounds in reserve, four chamber clips play and four rounds
    // appear. The loop stops at six, the number of chambers, even for a larger clipSize.
    const int loading = std::min(clipSize, ammo);
    const engine::Asset<engine::AnimationClip>* chambers[] = {&reloadB1Anim, &reloadB2Anim, &reloadB3Anim,
                                                              &reloadB4Anim, &reloadB5Anim, &reloadB6Anim};
    for (int i = 0; i < std::min(loading, 6); ++i) {
        play_clip(*chambers[i]);
        co_await engine::wait(clip_length(*chambers[i]));
        // Shown only once its clip has run, so the rounds appear one by one.
        if (GameObject* o = rounds[i].get()) o->set_active(true);
    }
    // Called after the chamber clips and after loading was computed, so the loop above works from
    // the reserve as it stood before the refill.
    refill_clip();
    // -1 matches no count from 0 to 6, so extra_step sets all six models afresh once isreloading
    // is false.
    chambers_shown_ = -1;
    play_clip(lastreloadAnim);
    co_await engine::wait(clip_length(lastreloadAnim));
    isreloading = false;
    canaim = true;
    hold_switching(false);
}
