/*
 * Works the remote charge as a two-step weapon on one Fire button: the first press places a bomb,
 * the next sets it off. bombready tells the steps apart; setbomb raises it once the charge is
 * down, and detonation clears it. update does not call the shared update but runs the easing,
 * posing, reload and fire steps itself. The saved count drops at detonation, not at placing.
 */
#include "game/player/throwables/remoter.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "game/mission/keys.h"
#include "game/player/look_math.h"
#include "game/player/throwables/counted.h"
#include "game/player/throwables/projectiles.h"
#include "game/player/ui_controller.h"
#include "game/player/weapons/weapon_clips.h"
#include "game/player/weaponselector.h"

void remoter::reflect(engine::TypeBuilder<remoter>& t) {
    t.base<genericShooter>()
        .field("handbomb", &remoter::handbomb)
        .field("bombprefab", &remoter::bombprefab)
        .field("bombposition", &remoter::bombposition)
        .field("mask", &remoter::mask)
        .field("bombInstance", &remoter::bombInstance)
        .field("bombready", &remoter::bombready)
        .field("placeAnim", &remoter::placeAnim)
        .field("placeSound", &remoter::placeSound)
        .field("smoothdamping", &remoter::smoothdamping)
        .field("switchButton", &remoter::switchButton)
        .method("placebomb", &remoter::placebomb)
        .method("fire", &remoter::fire);
}

int32_t remoter::saved() const {
    return throwables::count(*this, keys::C40_Count);
}

// Taken means the button stops answering: true locks it while a charge is out, false frees it.
void remoter::switch_taps(bool taken) {
    if (engine::GameObject* button = switchButton.get()) {
        if (auto* control = button->get_component<engine::Selectable>()) control->interactable = !taken;
    }
}

void remoter::show_hand_bomb(bool shown) {
    if (engine::GameObject* b = handbomb.get()) b->set_active(shown);
}

void remoter::awake() {
    genericShooter::awake();
    ammo = saved() - 1;
}

// With 3 saved, ammo starts at 3 while currentammo and clipSize start at 1; update then raises
// clipSize to the saved count.
void remoter::start() {
    ammo = saved();
    currentammo = ammo > 0 ? 1 : 0;
    clipSize = currentammo;
    genericShooter::start();
}

void remoter::onstart() {
    if (engine::ClipPlayer* clips = myanimation.get()) weapons::list_clips(*clips, {&placeAnim});
    genericShooter::onstart();
    if (isreloading) return;
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
    show_hand_bomb(true);
    bombready = false;
    switch_taps(false);
}

void remoter::update() {
    const float dt = time().delta_time;
    const int32_t n = saved();
    ammo = n;
    clipSize = n < 1 ? 0 : n;
    UI_Controller* flags = hud();
    ease_fields_of_view(dt);
    hand_offs();
    pose(speed * dt);
    // Moves a share of the way to the wanted pose: speed 3 and dt 0.02 give 0.18. The clamp keeps
    // a long frame from overshooting.
    transform().set_local_rotation(glm::slerp(transform().local_rotation(), engine::quat_from_euler(wantedrotation),
                                              player_math::clamp01(3 * speed * dt)));
    if (weaponselector* slots = inventory.get()) slots->currentammo = currentammo;
    if (!flags) return;
    if (flags->Reload && n >= 1 && currentammo != clipSize) reload();
    if (flags->Fire && canfire && !isreloading) {
        // Tested before the count, so a charge already placed is set off rather than joined by
        // another.
        if (bombready) {
            fire();
        } else if (n >= 1) {
            placebomb();
            switch_taps(true);
        }
    }
    if (ammo <= 0) {
        canreload = false;
        engine::AudioSource* voice = myAudioSource.get();
        if (flags->Fire && !bombready && voice && !voice->is_playing()) play_on(voice, emptySound);
    } else {
        canreload = true;
    }
}

void remoter::placebomb() {
    // update calls this on every frame Fire is held; the running place clip is what stops a second
    // charge.
    if (clip_playing()) return;
    start_routine(setbomb(clip_length(placeAnim)));
    play_on(fireAudioSource.get(), placeSound, 0.9f, 1.0f);
    play_clip(placeAnim);
    // Only the count in the hand drops here; the saved one waits until the charge is set off.
    currentammo -= 1;
}

engine::Routine remoter::setbomb(float t) {
    // The charge leaves the hand halfway through the place clip and can be set off only after the
    // second half.
    co_await engine::wait(0.5f * t);
    show_hand_bomb(false);
    if (!bombprefab) {
        engine::log::error(game_object().path() + ": remoter.bombprefab is not set: no charge is placed");
        co_return;
    }
    const engine::Transform& at = bombposition ? bombposition->transform() : transform();
    engine::GameObject& bomb = world().instantiate(bombprefab->root(), at.position(), at.rotation());
    bombInstance = &bomb;
    throwables::ignore_player(bomb, player.get());
    engine::Vec3 ahead = transform().forward();
    // The ray starts at the weapon but follows the camera's heading, so the charge goes where the
    // player looks; without a camera the weapon's own forward serves.
    if (engine::Camera* view = main_camera_.get()) ahead = view->transform().forward();
    const auto hit = world().extension<engine::PhysicsWorld>().raycast(transform().position(), ahead, kReach, mask);
    if (hit && hit->game_object) {
        // Stuck to what it was put on, facing out of the surface.
        if (auto* body = bomb.get_component<engine::RigidBody>()) world().destroy(*body);
        bomb.set_parent(hit->game_object, true);
        bomb.transform().set_position(hit->point);
        bomb.transform().set_rotation(engine::look_rotation(hit->normal));
    }
    co_await engine::wait(0.5f * t);
    bombready = true;
}

void remoter::fire() {
    if (clip_playing()) return;
    start_routine(detonation());
}

engine::Routine remoter::detonation() {
    if (engine::GameObject* bomb = bombInstance.get()) {
        // detonate only starts the charge's own countdown, so the hand animation runs alongside
        // it.
        if (auto* charge = bomb->get_component<remotebomb>()) charge->detonate();
    }
    play_on(fireAudioSource.get(), fireSound, 0.9f, 1.0f);
    play_clip(fireAnim);
    // Cleared before the wait, so Fire during the clip cannot set off the same charge twice.
    bombready = false;
    bombInstance.reset();
    const int32_t left = throwables::use_one(*this, keys::C40_Count);
    co_await engine::wait(clip_length(fireAnim));
    // update has refreshed ammo from the lowered count during the wait: of 3 charges 2 are left,
    // so the next one comes up.
    if (ammo >= 1) reload();
    switch_taps(false);
    if (left <= 0) {
        weaponselector* slots = inventory.get();
        if (!slots) co_return;
        // Its own slot (24 in the rig): the next switch skips it.
        size_t index = kSlot;
        // Looks for this very object among the weapons; kSlot stands only when it is not listed.
        for (size_t i = 0; i < slots->Weapons.size(); ++i) {
            if (slots->Weapons[i].get() == &game_object()) index = i;
        }
        if (index < slots->HaveWeapons.size()) slots->HaveWeapons[index] = false;
    }
}

engine::Routine remoter::reload_routine(float t) {
    // Leaves before switching is held, so with no charge left there is no hold to release.
    if (saved() < 1) co_return;
    hold_switching(true);
    show_hand_bomb(true);
    co_await engine::wait(0.5f * t);
    // The count is read again after half the clip, so the load never exceeds what is saved at that
    // moment.
    const int32_t loaded = std::min(clipSize, saved());
    currentammo = loaded;
    ammo -= loaded;
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
    co_await engine::wait(0.5f * t);
    hold_switching(false);
}
