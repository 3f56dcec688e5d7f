/*
 * Plays a throwing weapon on top of genericShooter, with one saved number as the only stock.
 * currentammo, ammo and clipSize are derived from that number for the frame and the HUD. update
 * refreshes them and keeps the idle clip going, while shoot starts throw_bottle, a routine that
 * runs over many frames to launch the bottle, lower the count and bring up the next one. The two
 * overlap in time and share isreloading, canfire and the counters, so a change to one has to be
 * checked against the other.
 */
#include "game/player/throwables/molotov.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/mission/keys.h"
#include "game/player/throwables/counted.h"
#include "game/player/throwables/throwgrenade.h"
#include "game/player/ui_controller.h"
#include "game/player/weapons/weapon_clips.h"
#include "game/player/weaponselector.h"

void molotov::reflect(engine::TypeBuilder<molotov>& t) {
    t.base<genericShooter>()
        .field("projectile", &molotov::projectile)
        .field("throwforce", &molotov::throwforce)
        .field("lighterparticles", &molotov::lighterparticles)
        .field("bottleparticles", &molotov::bottleparticles)
        .field("handmolotov", &molotov::handmolotov)
        .field("idleAnim", &molotov::idleAnim)
        .field("idleAnimSpeed", &molotov::idleAnimSpeed)
        .field("emptyAnim", &molotov::emptyAnim)
        .method("throw_bottle", &molotov::throw_bottle);
}

// No fallback is passed, so a count that was never saved reads as 0.
int32_t molotov::saved() const {
    return throwables::count(*this, keys::M_Count);
}

// The bottles beside the one in the hand: what the HUD shows as spare.
int32_t molotov::spare() const {
    // With 3 saved, 2 are spare; with 0 saved the limit gives 0 instead of -1.
    return std::max(saved() - 1, 0);
}

void molotov::show(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->set_active(shown);
}

void molotov::go_empty() {
    play_clip(emptyAnim);
    canfire = false;
}

void molotov::awake() {
    genericShooter::awake();
    ammo = spare();
}

// Asks the saved count and not currentammo, which is only brought up to date partway through a
// reload.
bool molotov::ready_to_fire() const {
    return saved() > 0;
}

// The hand holds one bottle at most: 3 saved gives currentammo 1, ammo 2 and clipSize 1, and none
// saved gives 0 for all three. The values are in place before the base start runs.
void molotov::start() {
    currentammo = saved() > 0 ? 1 : 0;
    ammo = spare();
    clipSize = currentammo;
    genericShooter::start();
}

void molotov::onstart() {
    if (engine::ClipPlayer* clips = myanimation.get()) weapons::list_clips(*clips, {&idleAnim, &emptyAnim});
    genericShooter::onstart();
    if (isreloading) return;
    // The bottles left beside the one in the hand, as the HUD's spare count.
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
    if (saved() <= 0) go_empty();  // else the idle follows the ready clip (below)
}

void molotov::update() {
    const int32_t n = saved();
    ammo = spare();
    clipSize = std::max(n, 0);
    UI_Controller* flags = hud();
    engine::ClipPlayer* clips = myanimation.get();
    // True only while the idle clip itself plays, so a fire, reload or empty clip is never cut
    // short by the stop below.
    const bool idling = clips && idleAnim && clips->is_playing(idleAnim->name);
    // The frame fires only while no clip plays: the idle loop gives way to a throw.
    if (n > 0 && flags && flags->Fire && idling && !isreloading && canfire) clips->stop(idleAnim->name);
    // Has to follow the stop above, so that the press which ended the idle can already fire in
    // this frame.
    genericShooter::update();
    if (weaponselector* slots = inventory.get()) slots->currentammo = currentammo;
    if (n > 0) {
        // Waits for silence from every clip, which lets the ready and reload clips finish before
        // the idle fades in.
        if (clips && idleAnim && !clips->is_playing()) {
            clips->set_speed(idleAnim->name, idleAnimSpeed);
            clips->cross_fade(idleAnim->name);
        }
    } else {
        canfire = false;
        engine::AudioSource* voice = myAudioSource.get();
        // The is_playing test makes a held fire button repeat the empty click one after another
        // instead of restarting it each frame.
        if (flags && flags->Fire && voice && !voice->is_playing()) play_on(voice, emptySound);
    }
}

void molotov::shoot() {
    start_routine(throw_bottle(clip_length(fireAnim)));
}

// `t` is the length of the fire clip, and the waits are shares of it that add up to 1. For a 2
// second clip the lighter goes off at 0.6 s, the bottle leaves the hand at 1.28 s, and the hand is
// filled again at about 2 s, one frame late because of the next_frame wait. The count drops only
// after that.
engine::Routine molotov::throw_bottle(float t) {
    show(lighterparticles, true);
    co_await engine::wait(0.3f * t);
    show(lighterparticles, false);
    show(bottleparticles, true);
    co_await engine::wait(0.34f * t);
    show(handmolotov, false);
    engine::Ref<engine::GameObject> bottle;
    if (projectile) {
        bottle = &world().instantiate(projectile->root(), transform().position(), transform().rotation());
        // Done in the same frame the bottle appears, ahead of the push, so it never flies against
        // the player's capsule.
        throwables::ignore_player(*bottle, player.get());
    } else {
        engine::log::error(game_object().path() + ": molotov.projectile is not set: no bottle leaves the hand");
    }
    co_await engine::next_frame();
    throwables::launch(bottle.get(), throwforce);
    co_await engine::wait(0.36f * t);
    show(handmolotov, true);
    show(bottleparticles, false);
    // With 2 saved this leaves 1 and the reload follows. With 1 saved it leaves 0, and the routine
    // ends before isreloading or the switching hold is set, so there is nothing to release on that
    // path.
    const int32_t left = throwables::use_one(*this, keys::M_Count);
    // A bottle left in the store is the next one in the hand.
    if (left >= 1) {
        play_on(myAudioSource.get(), readySound);
        play_clip(reloadAnim);
        // The hold and isreloading are set together here and released together after the second
        // half of the reload clip. An exit added between the two points must release both.
        hold_switching(true);
        isreloading = true;
        co_await engine::wait(0.5f * clip_length(reloadAnim));
    } else {
        go_empty();
        co_return;
    }
    currentammo = clipSize < 0 ? 0 : std::min(clipSize, saved());
    ammo = spare();
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
    co_await engine::wait(0.5f * clip_length(reloadAnim));
    isreloading = false;
    hold_switching(false);
    // The count is read afresh because waits have passed since use_one, and the store may have
    // changed meanwhile.
    if (saved() <= 0) go_empty();
}
