/*
 * Sets up the clips of the pump and bolt weapons and runs the shotgun's reload, one shell at a
 * time. Each awake() calls its base first, because myanimation is filled in there, and then lists
 * the extra clips that the cycle or the reload plays by name. The shotgun's reload holds switching
 * and aiming from its start until its last clip has ended.
 */
#include "game/player/weapons/cycled_weapons.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/weapon_clips.h"

void blaster::reflect(engine::TypeBuilder<blaster>& t) {
    t.base<genericShooter>().field("pumpAnim", &blaster::pumpAnim).field("pumpSound", &blaster::pumpSound);
}

void blaster::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, pumpAnim);
}

void shotgun::reflect(engine::TypeBuilder<shotgun>& t) {
    t.base<blaster>()
        .field("toreloadAnim", &shotgun::toreloadAnim)
        .field("lastreloadAnim", &shotgun::lastreloadAnim)
        .field("handshell", &shotgun::handshell);
}

void shotgun::awake() {
    blaster::awake();
    if (auto* clips = myanimation.get()) weapons::list_clips(*clips, {&toreloadAnim, &lastreloadAnim});
    if (engine::GameObject* shell_in_hand = handshell.get()) shell_in_hand->set_active(false);
}

engine::Routine shotgun::reload_routine(float length) {
    hold_switching(true);
    isreloading = true;
    canaim = false;
    co_await engine::wait(length);  // the to-reload clip
    const float one = clip_length(reloadAnim);
    // With clipSize 6, currentammo 4 and ammo 1, a single pass runs and leaves 5 and 0.
    while (currentammo < clipSize && ammo > 0) {
        engine::Ref<engine::GameObject> shell_in_hand = handshell;
        if (engine::GameObject* s = shell_in_hand.get()) s->set_active(true);
        play_on(myAudioSource.get(), reloadSound);
        play_clip(reloadAnim);
        co_await engine::wait(one * 0.4f);
        if (engine::GameObject* s = shell_in_hand.get()) s->set_active(false);
        // Clip and spare change together, shell by shell, so a reload cut short keeps the shells
        // loaded so far.
        currentammo += 1;
        ammo -= 1;
        if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
        co_await engine::wait(one * 0.6f);
    }
    play_clip(lastreloadAnim);
    eject_shell(1.5f * shellejectdelay, shellPos.get());
    co_await engine::wait(clip_length(lastreloadAnim));
    isreloading = false;
    canaim = true;
    hold_switching(false);
}

void sniper::reflect(engine::TypeBuilder<sniper>& t) {
    t.base<genericShooter>().field("ejectshellAnim", &sniper::ejectshellAnim);
}

void sniper::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, ejectshellAnim);
}
