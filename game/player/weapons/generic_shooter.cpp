/*
 * Runs a held weapon frame by frame: update reads the requests, moves the model and the cameras
 * toward their targets, settles canfire, then hands the frame to either on_trigger or
 * trigger_blocked. A shot needs a clip player with nothing else playing, so the length of the fire
 * clip sets the rate of fire. Reloads, throws, melee, flashes and spent cases are routines that
 * span later frames and share canfire, canaim, retract and isreloading with update; on_disable
 * releases what they held. awake must come before start, which takes the clip size from the rounds
 * that awake has already raised.
 */
#include "game/player/weapons/generic_shooter.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/mission/keys.h"
#include "game/player/camerarotate.h"
#include "game/player/look_math.h"
#include "game/player/playercontroller.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weapons/weapon_clips.h"

using engine::GameObject;
using engine::SendOptions;
using engine::Vec3;

void genericShooter::reflect(engine::TypeBuilder<genericShooter>& t) {
    t.field("normalposition", &genericShooter::normalposition)
        .field("aimposition", &genericShooter::aimposition)
        .field("retractPos", &genericShooter::retractPos)
        .field("aimFOV", &genericShooter::aimFOV)
        .field("normalFOV", &genericShooter::normalFOV)
        .field("weaponnormalFOV", &genericShooter::weaponnormalFOV)
        .field("weaponaimFOV", &genericShooter::weaponaimFOV)
        .field("speed", &genericShooter::speed)
        .field("myAudioSource", &genericShooter::myAudioSource)
        .field("fireAudioSource", &genericShooter::fireAudioSource)
        .field("emptySound", &genericShooter::emptySound)
        .field("fireSound", &genericShooter::fireSound)
        .field("readySound", &genericShooter::readySound)
        .field("reloadSound", &genericShooter::reloadSound)
        .field("projectilecount", &genericShooter::projectilecount)
        .field("inaccuracy", &genericShooter::inaccuracy)
        .field("spreadNormal", &genericShooter::spreadNormal)
        .field("spreadAim", &genericShooter::spreadAim)
        .field("force", &genericShooter::force)
        .field("damage", &genericShooter::damage)
        .field("range", &genericShooter::range)
        .field("recoil", &genericShooter::recoil)
        .field("fireAnim", &genericShooter::fireAnim)
        .field("fireAnimSpeed", &genericShooter::fireAnimSpeed)
        .field("reloadAnim", &genericShooter::reloadAnim)
        .field("readyAnim", &genericShooter::readyAnim)
        .field("hideAnim", &genericShooter::hideAnim)
        .field("shell", &genericShooter::shell)
        .field("shellPos", &genericShooter::shellPos)
        .field("shellejectdelay", &genericShooter::shellejectdelay)
        .field("ammo", &genericShooter::ammo)
        .field("currentammo", &genericShooter::currentammo)
        .field("clipSize", &genericShooter::clipSize)
        .field("muzzle", &genericShooter::muzzle)
        .field("muzzlesmoke", &genericShooter::muzzlesmoke)
        .field("clipShell", &genericShooter::clipShell)
        .field("weaponcamera", &genericShooter::weaponcamera)
        .field("recoilCamera", &genericShooter::recoilCamera)
        .field("runXrotation", &genericShooter::runXrotation)
        .field("runYrotation", &genericShooter::runYrotation)
        .field("runposition", &genericShooter::runposition)
        .field("nextField", &genericShooter::nextField)
        .field("weaponnextfield", &genericShooter::weaponnextfield)
        .field("wantedrotation", &genericShooter::wantedrotation)
        .field("canaim", &genericShooter::canaim)
        .field("canfire", &genericShooter::canfire)
        .field("canreload", &genericShooter::canreload)
        .field("retract", &genericShooter::retract)
        .field("isreloading", &genericShooter::isreloading)
        .field("grenadethrower", &genericShooter::grenadethrower)
        .field("meleeweapon", &genericShooter::meleeweapon)
        .field("rayfirer", &genericShooter::rayfirer)
        .field("player", &genericShooter::player)
        .field("weaponfirer", &genericShooter::weaponfirer)
        .field("playercontrol", &genericShooter::playercontrol)
        .field("inventory", &genericShooter::inventory)
        .field("cameracontroller", &genericShooter::cameracontroller)
        .field("myanimation", &genericShooter::myanimation)
        .method("onstart", &genericShooter::onstart)
        .method("doRetract", &genericShooter::doRetract)
        .method("doNormal", &genericShooter::doNormal)
        .method("pickAmmo", &genericShooter::pickAmmo)
        .method("fire", &genericShooter::fire)
        .method("reload", &genericShooter::reload);
}

// --- Creation and readiness ---

void genericShooter::awake() {
    if (GameObject* r = rayfirer.get()) weaponfirer = r->get_component<raycastfire>();
    if (GameObject* p = player.get()) playercontrol = p->get_component<playercontroller>();
    myanimation = get_component<engine::ClipPlayer>();
    if (GameObject* c = recoilCamera.get()) {
        cameracontroller = c->get_component<camerarotate>();
        main_camera_ = c->get_component<engine::Camera>();
    }
    // The fallback serves both a recoilCamera that is not set and one that carries no Camera.
    if (!main_camera_) {
        if (GameObject* tagged = world().find_with_tag("MainCamera")) main_camera_ = tagged->get_component<engine::Camera>();
    }
    // The weapon's clips play on its own clip player, which need not list them itself.
    if (engine::ClipPlayer* clips = myanimation.get())
        weapons::list_clips(*clips, {&fireAnim, &reloadAnim, &readyAnim, &hideAnim});
    // What the player paid for in the armory: this level's copy of the weapon is that much
    // stronger. Launchers load from a saved count, so only their range and damage grow; a weapon
    // without rounds gains damage only.
    if (world().has_prefs()) {
        // The lookup is given the object's name, so renaming the weapon's object changes what is
        // asked for.
        bought_ = weapons::bought_upgrades(prefs(), game_object().name());
        if (uses_ammunition() && !counted_rounds()) {
            currentammo += bought_.clip;
            ammo += bought_.ammo;
        }
        if (uses_ammunition()) range += bought_.range;
        damage += bought_.damage;
    }
}

void genericShooter::start() {
    // Taken after awake has added the bought rounds: 20 in the clip and 10 bought make a clip size
    // of 30, whatever the field held before.
    clipSize = currentammo;
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    if (engine::ClipPlayer* clips = myanimation.get()) clips->stop();
    onstart();
}

// Runs once from start and again on each "doNormal". The resolver's range, force, damage and ray
// count are copied here and not per shot, so a later change to these fields reaches the rays only
// at the next call; inaccuracy alone is refreshed every frame by update.
void genericShooter::onstart() {
    if (auto* s = myAudioSource.get()) s->stop();
    if (auto* s = fireAudioSource.get()) s->stop();
    if (!weaponfirer) {
        if (GameObject* r = rayfirer.get()) weaponfirer = r->get_component<raycastfire>();
    }
    if (raycastfire* resolver = weaponfirer.get()) {
        resolver->range = range;
        resolver->force = force;
        resolver->damage = damage;
        resolver->projectilecount = projectilecount;
        resolver->inaccuracy = inaccuracy;
    }
    // Done only until the inventory is found, so the starting spare count is reported once. A
    // weapon without ammunition reports -1 instead of a count.
    if (!inventory) {
        if (GameObject* p = player.get()) inventory = p->get_component<weaponselector>();
        if (weaponselector* slots = inventory.get()) slots->InitCurrentWeaponAmmo(uses_ammunition() ? ammo : -1);
    }
    if (weaponselector* slots = inventory.get()) slots->showAIM(false);
    if (engine::ClipPlayer* clips = myanimation.get()) clips->stop();
    // A running reload keeps its hidden magazine and its blocked aim; its own routines put them
    // back.
    if (isreloading) return;
    if (GameObject* magazine = clipShell.get()) magazine->set_active(true);
    play_on(myAudioSource.get(), readySound);
    play_clip(readyAnim);
    canaim = canfire = true;
    if (weaponselector* slots = inventory.get()) slots->showAIM(true);
}

// Only the clip is started. `retract` stays as it is, so pose keeps its usual target, and the
// playing clip itself holds back shots and reloads.
void genericShooter::doRetract() {
    play_clip(hideAnim);
}

// The argument replaces the spare count and is not added to it.
void genericShooter::pickAmmo(int32_t spare) {
    ammo = spare;
    // A weapon that ran dry reloads again once it has rounds to reload with.
    if (ammo > 0) canreload = true;
}

void genericShooter::on_disable() {
    // Deactivation ended the routines: whatever they were holding is let go, so a weapon put away
    // mid-reload or mid-throw does not come back stuck (or leave the player unable to switch).
    if (isreloading) {
        // With the flag cleared, the next onstart gets past its early return and shows the
        // magazine that an interrupted reload left hidden.
        isreloading = false;
        canaim = true;
        hold_switching(false);
    }
    retract = false;
    // Left set, it would keep held_back true and block both firing and reloading, since the
    // routine that clears it is gone.
    cycling_ = false;
    if (GameObject* flash = muzzle.get()) flash->set_active(false);
    if (GameObject* hand = grenadethrower.get()) hand->set_active(false);
    if (GameObject* melee = meleeweapon.get()) melee->set_active(false);
}

// --- The frame ---

void genericShooter::update() {
    const float dt = time().delta_time;
    // The distance the model may move this frame: speed 1 and a frame of 0.02 s give 0.02 units.
    const float step = speed * dt;
    const Requests wanted = requests();

    // reload may still refuse, for instance while a shot's clip plays. The request is lowered only
    // once a reload starts, so a refused one is tried again next frame.
    if (wanted.reload && currentammo != clipSize && ammo >= 1 && uses_ammunition()) reload();
    // The resolver receives the spread that pose chose in the previous frame, so a change of aim
    // reaches the rays one frame later.
    if (raycastfire* resolver = weaponfirer.get()) resolver->inaccuracy = inaccuracy;
    ease_fields_of_view(dt);
    if (weaponselector* slots = inventory.get(); slots && uses_ammunition()) slots->currentammo = currentammo;
    hand_offs(wanted);
    pose(step, wanted);
    // Turns by a share of the angle that is left, 6% at speed 1 and a frame of 0.02 s. The clamp
    // keeps a long frame from turning past the target.
    transform().set_local_rotation(glm::slerp(transform().local_rotation(),
                                              engine::quat_from_euler(wantedrotation),
                                              player_math::clamp01(3 * step)));

    // This has to follow pose, which sets canfire anew every frame and would undo the block below.
    // The last shot's clip makes reload refuse, so the call is repeated each frame until one is
    // accepted.
    if (uses_ammunition() && currentammo <= 0) {
        if (ammo > 0) {
            reload();
        } else {
            // canfire is blocked again on each dry frame, while canreload stays off until pickAmmo
            // brings rounds.
            canfire = canreload = false;
            engine::AudioSource* voice = myAudioSource.get();
            // No new click starts while the source is still playing, so a held trigger does not
            // ask for one every frame.
            if (wanted.fire && voice && !voice->is_playing()) play_on(voice, emptySound);
        }
    }
    extra_step();

    weaponselector* slots = inventory.get();
    // canfire is final from here on. Each frame ends in exactly one of the two hooks, so a weapon
    // with a lasting effect can start it in on_trigger and rely on trigger_blocked to stop it.
    if (isreloading || !canfire) {
        if (slots) slots->showAIM(false);
        trigger_blocked();
        return;
    }
    // The test is on the target field of view, not the current one, so the crosshair goes as soon
    // as aiming begins. It relies on weaponnormalFOV and weaponaimFOV being different.
    if (slots) slots->showAIM(weaponnextfield != weaponaimFOV);
    on_trigger(wanted.fire);
}

// Without a UI_Controller every request stays false: the weapon is still posed but gets no input.
genericShooter::Requests genericShooter::requests() const {
    Requests r;
    if (const UI_Controller* flags = hud()) {
        r.fire = flags->Fire;
        r.aim = flags->Aim;
        r.reload = flags->Reload;
        r.melee = flags->Mele;
        r.grenade = flags->Grenade_Throw;
    }
    return r;
}

void genericShooter::clear_reload_request() {
    if (UI_Controller* flags = hud()) flags->Reload = false;
}

void genericShooter::clear_grenade_request() {
    if (UI_Controller* flags = hud()) flags->Grenade_Throw = false;
}

// Closes a share of the gap each frame, independent of `speed`: with a frame of 0.02 s the share
// is 4%, so a view at 65 heading for 45 goes to 64.2. Frames of half a second or more land on the
// target.
void genericShooter::ease_fields_of_view(float dt) {
    const float f = player_math::clamp01(2 * dt);
    if (engine::Camera* view = main_camera_.get()) view->field_of_view += (nextField - view->field_of_view) * f;
    if (engine::Camera* view = weaponcamera.get())
        view->field_of_view += (weaponnextfield - view->field_of_view) * f;
}

// Both hand-offs test the canfire left by the previous frame, since pose has not run yet. The
// saved grenade count comes last in the condition and is read only when a throw is otherwise
// possible.
void genericShooter::hand_offs(const Requests& wanted) {
    weaponselector* slots = inventory.get();
    if (hands_off_grenades() && wanted.grenade && !clip_playing() && canfire && slots &&
        prefs().get_int(keys::Grenades_Count, 0) >= 1) {
        const float now = static_cast<float>(time().time_since_level_load());
        // More than a second must have passed: after a throw at 10, one at 11 is refused and one
        // at 11.1 goes ahead. The time is kept in the inventory, so weapons that share it share
        // the wait. It is stored before the routine starts, because the request stays raised until
        // the throw ends.
        if (now > slots->lastGrenade + 1) {
            slots->lastGrenade = now;
            start_routine(throw_routine());
        }
    }
    // Melee has no waiting time of its own, and the request is not lowered here, so one that stays
    // raised starts another swing after the first.
    if (wanted.melee && !clip_playing() && canfire) start_routine(melee_routine());
}

namespace {
// Goes at most max_delta in a straight line and lands exactly on the target: from 0 to 1 in steps
// of 0.3 it passes 0.3, 0.6 and 0.9, then reaches 1. The test for zero length keeps the division
// valid even with a negative max_delta.
Vec3 move_towards(const Vec3& from, const Vec3& to, float max_delta) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= max_delta || length == 0) return to;
    return from + d / length * max_delta;
}
}  // namespace

// Picks one of three poses: lowered wins over running, and running over hip or aim. canfire is
// rewritten on every call, so a block set elsewhere lasts only if it is applied after this call,
// through `retract`, or through ready_to_fire.
void genericShooter::pose(float step, const Requests& wanted) {
    engine::Transform& model = transform();
    const bool running = playercontrol && playercontrol->running;
    auto toward = [&](const Vec3& target, float max_delta) {
        model.set_local_position(move_towards(model.local_position(), target, max_delta));
    };
    auto normal_view = [&] {
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
    };
    if (retract) {
        // Nothing in this method turns canaim back on; the throw and melee routines or onstart do.
        canaim = canfire = false;
        toward(retractPos, 2 * step);
        normal_view();
    } else if (running) {
        canfire = false;
        toward(runposition, step);
        wantedrotation = Vec3(runXrotation, runYrotation, 0);
        normal_view();
    } else {
        canfire = true;
        wantedrotation = rest_rotation_;
        if (aim_pose() && wanted.aim && canaim) {
            // inaccuracy and recoil are overwritten on every frame spent at the hip or aiming, so
            // lasting changes to the spread belong in spreadAim and spreadNormal.
            inaccuracy = spreadAim;
            toward(aimposition, step);
            recoil = 1;
            nextField = aimFOV;
            weaponnextfield = weaponaimFOV;
        } else {
            inaccuracy = spreadNormal;
            toward(normalposition, step);
            normal_view();
            recoil = 5;
        }
    }
    // Comes last so that it overrules whichever pose was chosen.
    if (!ready_to_fire()) canfire = false;
}

// --- Firing ---

void genericShooter::fire() {
    // This is the limit on the rate of fire: a fire clip of 0.55 s at speed 1.1 lasts 0.5 s, so
    // two shots a second at most. Ready, hide and reload clips hold a shot back in the same way.
    if (clip_playing() || held_back()) return;
    const Barrel from = barrel();
    // A barrel may leave its clip null, and the weapon's common fire clip is used then.
    const engine::Asset<engine::AnimationClip>& clip = from.fire_clip ? *from.fire_clip : fireAnim;
    if (!clip || !myanimation) {
        // The fire clip paces the shots: without it (or a clip player) the weapon cannot fire.
        if (!warned_no_fire_clip_) {
            engine::log::error(game_object().path() + " (" + type().name + "): " +
                               (clip ? "no ClipPlayer" : "fireAnim is not set") + ", so it cannot fire");
            warned_no_fire_clip_ = true;
        }
        return;
    }
    kick_back(kick_min_, kick_max_);
    if (camerarotate* look = cameracontroller.get()) look->dorecoil(recoil);
    flash_muzzle(from.muzzle, from.smoke);
    shoot();
    play_on(from.source, fireSound, shot_pitch_min_, shot_pitch_max_);
    myanimation->set_speed(clip->name, fireAnimSpeed);
    play_clip(clip);
    currentammo -= 1;
    if (ejects_on_fire()) eject_shell(shellejectdelay, from.shell_from);
    // Called after the round is counted, so an override sees what is left in the clip.
    after_shot();
    if (currentammo <= 0) reload();
}

genericShooter::Barrel genericShooter::barrel() {
    return {muzzle.get(), muzzlesmoke.get(), shellPos.get(), &fireAnim, fireAudioSource.get()};
}

// cycling_ covers the moment between the end of the fire clip and the start of this one, when
// clip_playing alone would let a shot or a reload through.
engine::Routine genericShooter::cycle(engine::Asset<engine::AnimationClip> clip,
                                      engine::Asset<engine::AudioClip> sound, bool eject) {
    cycling_ = true;
    co_await engine::wait_until([this] { return !clip_playing(); });
    play_on(myAudioSource.get(), sound);
    play_clip(clip);
    if (eject) eject_shell(shellejectdelay, shellPos.get());
    co_await engine::wait_until([this] { return !clip_playing(); });
    cycling_ = false;
}

// Without a resolver no ray is cast, but fire still flashes, sounds and spends a round.
void genericShooter::shoot() {
    if (raycastfire* resolver = weaponfirer.get()) {
        resolver->currentmuzzle = muzzle;
        resolver->fire();
    }
}

void genericShooter::shoot_one_ray() {
    if (raycastfire* resolver = weaponfirer.get()) {
        resolver->currentmuzzle = muzzle;
        resolver->firebullet();
    }
}

// Moves the model at once, and pose draws it back over the next frames. The largest default kick
// of 0.05 units takes 0.05 s to recover at speed 1.
void genericShooter::kick_back(float min, float max) {
    Vec3 p = transform().local_position();
    p.z += random().range(min, max);
    transform().set_local_position(p);
}

void genericShooter::flash_muzzle(GameObject* flash, engine::ParticleSystem* smoke) {
    start_routine(muzzle_flash(flash, smoke));
}

// The objects are held as Refs and looked up again after the wait, because they may be gone by
// then. The random roll makes successive flashes look different.
engine::Routine genericShooter::muzzle_flash(engine::Ref<GameObject> flash, engine::Ref<engine::ParticleSystem> smoke) {
    if (engine::ParticleSystem* s = smoke.get()) s->emit(1);
    if (GameObject* f = flash.get()) {
        f->transform().set_local_euler_angles(Vec3(0, 0, random().range(0.0f, 360.0f)));
        f->set_active(true);
    }
    co_await engine::wait(0.05f);
    if (GameObject* f = flash.get()) f->set_active(false);
}

void genericShooter::eject_shell(float delay, GameObject* from) {
    if (shell && from) start_routine(shell_routine(delay, from));
}

engine::Routine genericShooter::shell_routine(float t, engine::Ref<GameObject> from) {
    co_await engine::wait(t);
    // The ejection point or the shell may have gone during the delay. The case appears where the
    // point is now, not where it was at the shot.
    if (!from || !shell) co_return;
    engine::Ref<GameObject> spent =
        &world().instantiate(shell->root(), from->transform().position(), from->transform().rotation());
    // The case leaves from inside the player's capsule: it must not push the player, nor be pushed.
    if (playercontroller* body = playercontrol.get()) {
        if (auto* capsule = body->get_component<engine::CharacterController>()) {
            auto& physics = world().extension<engine::PhysicsWorld>();
            for (auto* c : spent->get_components_in_children<engine::Collider>()) physics.ignore_collision(*c, *capsule);
        }
    }
    co_await engine::next_frame();
    if (!spent) co_return;
    if (auto* body = spent->get_component<engine::RigidBody>()) {
        // Force and torque are relative to the case, so the rotation of the ejection point decides
        // which way it flies.
        body->add_relative_force(Vec3(60, 70, 0));
        body->add_relative_torque(Vec3(500, 20, 800));
    }
    // Up to a quarter turn either way, so the cases do not all point alike.
    const float turn = random().range(-90.0f, 90.0f);
    spent->transform().set_local_rotation(transform().local_rotation() *
                                          glm::angleAxis(glm::radians(turn), engine::kUp));
}

// --- Reloading ---

void genericShooter::reload() {
    if (clip_playing() || held_back() || !canreload || isreloading) return;
    const engine::Asset<engine::AnimationClip>& first = reload_clip();
    // Without a clip the length is 0 and the waits of both routines shrink to nothing.
    const float length = clip_length(first);
    // Two routines run side by side: one holds the state and moves the rounds, the other hides the
    // magazine model. With a single clip of 2 s, the model returns and the clip is refilled at 1
    // s.
    start_routine(reload_run(length));
    start_routine(magazine(length * 0.5f));
    play_on(myAudioSource.get(), reloadSound);
    play_clip(first);
    // Lowered only here, past the refusals above, so that a refused request is kept.
    clear_reload_request();
}

// The rounds move at the halfway point, but isreloading holds until the end, so no shot cuts the
// clip short. A weapon put away before halfway has gained nothing; after it, the full clip is
// kept.
engine::Routine genericShooter::reload_routine(float length) {
    hold_switching(true);
    isreloading = true;
    canaim = false;
    co_await engine::wait(length * 0.5f);
    refill_clip();
    co_await engine::wait(length * 0.5f);
    isreloading = false;
    canaim = true;
    hold_switching(false);
}

// `length` covers the first clip only and is waited out in full. With a first clip of 1 s and a
// second of 2 s, the refill comes at 2 s and the weapon is free at 3 s.
engine::Routine genericShooter::two_stage_reload(float length, engine::Asset<engine::AnimationClip> second,
                                                 engine::Asset<engine::AudioClip> second_sound) {
    hold_switching(true);
    isreloading = true;
    canaim = false;
    show_magazines(false);
    co_await engine::wait(length);
    play_on(myAudioSource.get(), second_sound);
    play_clip(second);
    const float rest = clip_length(second);
    co_await engine::wait(rest * 0.5f);
    refill_clip();
    co_await engine::wait(rest * 0.5f);
    show_magazines(true);
    isreloading = false;
    canaim = true;
    hold_switching(false);
}

void genericShooter::refill_clip() {
    // The loaded rounds replace the clip's content: with a clip size of 20, 5 left and 200 spare,
    // the clip holds 20 and 180 remain. With 8 spare it holds 8 and none remain.
    const int32_t loaded = std::min(clipSize, ammo);
    currentammo = loaded;
    ammo -= loaded;
    if (weaponselector* slots = inventory.get()) slots->UpdateCurrentWeaponAmmo(ammo);
}

// These are plain flags, not counters: one release undoes any number of holds, and every path that
// takes them must also give them back.
void genericShooter::hold_switching(bool held) {
    if (playercontroller* body = playercontrol.get()) body->canclimb = !held;
    if (weaponselector* slots = inventory.get()) slots->canswitch = !held;
}

// The object is remembered at the start, so the one that was hidden is the one shown again, even
// if clipShell changes during the wait.
engine::Routine genericShooter::magazine(float t) {
    engine::Ref<GameObject> mag = clipShell;
    if (GameObject* m = mag.get()) m->set_active(false);
    co_await engine::wait(t);
    if (GameObject* m = mag.get()) m->set_active(true);
}

// --- Hand-offs ---

namespace {
// Gives 0 when the object, its clip player or its default clip is missing, so the routines below
// then wait for no time.
float default_clip_length(GameObject* object) {
    if (!object) return 0;
    const auto* clips = object->get_component<engine::ClipPlayer>();
    const engine::AnimationClip* clip = clips ? clips->default_clip() : nullptr;
    return clip ? clip->length : 0;
}
}  // namespace

engine::Routine genericShooter::throw_routine() {
    canfire = false;
    // This is what keeps the weapon from firing during the throw: pose sets canfire anew each
    // frame and leaves it false only while lowered.
    retract = true;
    engine::Ref<GameObject> hand = grenadethrower;
    if (GameObject* h = hand.get()) {
        // Activated before the message, so that the hand is already awake when it arrives.
        h->set_active(true);
        h->broadcast_message("throwstuff", {}, SendOptions::DontRequireReceiver);
    }
    co_await engine::wait(default_clip_length(hand.get()));
    retract = false;
    canaim = canfire = true;
    if (GameObject* h = hand.get()) h->set_active(false);
    // Lowered at the end, so a press made during the throw is dropped and does not start another.
    clear_grenade_request();
}

engine::Routine genericShooter::melee_routine() {
    engine::Ref<GameObject> melee = meleeweapon;
    // A melee object that is already active means a swing is under way, and a second request ends
    // here.
    if (!melee || melee->active_self()) co_return;
    retract = true;
    canfire = false;
    melee->set_active(true);
    melee->broadcast_message("melee", {}, SendOptions::DontRequireReceiver);
    co_await engine::wait(default_clip_length(melee.get()));
    retract = false;
    canaim = canfire = true;
    if (GameObject* m = melee.get()) m->set_active(false);
}

// --- Helpers ---

UI_Controller* genericShooter::hud() const {
    return UI_Controller::Instance.get();
}

// Tells whether something plays that should hold a shot or a reload back. An idle clip on its own
// does not count; without an idle clip, or while it is not playing, anything on the player does.
bool genericShooter::clip_playing() const {
    const engine::ClipPlayer* clips = myanimation.get();
    if (!clips || !clips->is_playing()) return false;
    const auto* idle = idle_clip();
    if (!idle || !*idle || !clips->is_playing((*idle)->name)) return true;
    // The idle clip plays: only another clip counts.
    for (const auto& c : clips->clips) {
        if (c && c.ptr != idle->ptr && clips->is_playing(c->name)) return true;
    }
    return false;
}

void genericShooter::play_clip(const engine::Asset<engine::AnimationClip>& clip) {
    if (engine::ClipPlayer* clips = myanimation.get(); clips && clip) clips->play(clip->name);
}

float genericShooter::clip_length(const engine::Asset<engine::AnimationClip>& clip) const {
    return clip ? clip->length : 0;
}

void genericShooter::play_on(engine::AudioSource* source, const engine::Asset<engine::AudioClip>& sound,
                             float pitch_min, float pitch_max) {
    if (!source || !sound) return;
    // Equal bounds, as in the default, give a fixed pitch without drawing a random number.
    source->pitch = pitch_min == pitch_max ? pitch_min : random().range(pitch_min, pitch_max);
    source->play_one_shot(sound, 1);
}
