/*
 * Fills in the weapon frame's per-frame hooks for weapons that swing, saw or guard. A swing plays
 * a random clip and schedules its strike on the resolver. The saw only switches its blade
 * component on and off; that component's physics callbacks deal the damage and gather contact
 * flags, which its update turns into particles and sound. Knife and shield read the aim input in
 * extra_step, which the frame runs before firing, so a changed hand or guard is settled before the
 * trigger is handled.
 */
#include "game/player/weapons/melee_weapons.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/player/playercontroller.h"
#include "game/player/weapons/raycastfire.h"
#include "game/player/weapons/weapon_clips.h"

using engine::GameObject;

// --- swinging weapons ---

void swingWeapon::reflect(engine::TypeBuilder<swingWeapon>& t) {
    t.base<genericShooter>()
        .field("fireSounds", &swingWeapon::fireSounds)
        .field("strikedelay", &swingWeapon::strikedelay);
}

// The swing clip itself sets the pace: holding fire swings again once no clip plays. With no clips
// to pick from nothing happens at all, neither sound nor strike, while missing sounds only make
// the swing silent.
void swingWeapon::on_trigger(bool held) {
    if (!held || clip_playing()) return;
    const auto& clips = swings();
    if (clips.empty()) return;
    play_clip(clips[static_cast<size_t>(random().range(0, static_cast<int32_t>(clips.size())))]);
    if (!fireSounds.empty()) {
        play_on(fireAudioSource.get(),
                fireSounds[static_cast<size_t>(random().range(0, static_cast<int32_t>(fireSounds.size())))],
                swing_pitch_min_, swing_pitch_max_);
    }
    if (raycastfire* resolver = weaponfirer.get()) resolver->invoke("fireMelee", strikedelay);
}

// Raises the swing's pitch range from the shared 0.9 to 1.0 up to 0.98 to 1.08.
baseballbat::baseballbat() {
    swing_pitch_min_ = 0.98f;
    swing_pitch_max_ = 1.08f;
}

void baseballbat::reflect(engine::TypeBuilder<baseballbat>& t) {
    t.base<swingWeapon>().field("fireAnimsA", &baseballbat::fireAnimsA);
}

void baseballbat::awake() {
    swingWeapon::awake();
    if (auto* clips = myanimation.get())
        for (const auto& c : fireAnimsA) weapons::list_clip(*clips, c);
}

void flashlight::reflect(engine::TypeBuilder<flashlight>& t) {
    t.base<swingWeapon>().field("fireAnims", &flashlight::fireAnims).field("idleAnim", &flashlight::idleAnim);
}

void flashlight::awake() {
    swingWeapon::awake();
    if (auto* clips = myanimation.get()) {
        for (const auto& c : fireAnims) weapons::list_clip(*clips, c);
        weapons::list_clip(*clips, idleAnim);
    }
}

// The same clip is returned by idle_clip(), so by the frame's rule it never holds back a swing.
void flashlight::extra_step() {
    if (!clip_playing()) play_clip(idleAnim);
}

void knife::reflect(engine::TypeBuilder<knife>& t) {
    t.base<swingWeapon>()
        .field("isA", &knife::isA)
        .field("fireAnimsA", &knife::fireAnimsA)
        .field("fireAnimsB", &knife::fireAnimsB)
        .field("hideAnimA", &knife::hideAnimA)
        .field("hideAnimB", &knife::hideAnimB)
        .field("readyAnimA", &knife::readyAnimA)
        .field("readyAnimB", &knife::readyAnimB)
        .field("switchAnimA", &knife::switchAnimA)
        .field("switchAnimB", &knife::switchAnimB)
        .method("doswitch", &knife::doswitch);
}

void knife::awake() {
    swingWeapon::awake();
    if (auto* clips = myanimation.get()) {
        for (const auto* list : {&fireAnimsA, &fireAnimsB})
            for (const auto& c : *list) weapons::list_clip(*clips, c);
        weapons::list_clips(*clips, {&hideAnimA, &hideAnimB, &readyAnimA, &readyAnimB, &switchAnimA, &switchAnimB});
    }
    // Sets the frame's ready and hide clips for the starting hand, replacing whatever those two
    // fields held.
    use_hand_clips();
}

void knife::use_hand_clips() {
    // The frame's ready and hide clips are those of the hand holding the knife.
    readyAnim = isA ? readyAnimA : readyAnimB;
    hideAnim = isA ? hideAnimA : hideAnimB;
}

// The order matters: the switch clip is picked before isA flips, because it belongs to the hand
// letting go. Starting with isA true, switchAnimA plays, isA turns false, and later swings come
// from fireAnimsB with the B ready and hide clips.
void knife::doswitch() {
    if (clip_playing()) return;
    play_clip(isA ? switchAnimA : switchAnimB);
    isA = !isA;
    use_hand_clips();
}

void knife::extra_step() {
    // Each press of the aim input changes hands once.
    const bool held = requests().aim;
    if (held && !aim_was_held_) doswitch();
    // Stored even when doswitch refused because a clip was playing, so that press is lost and the
    // input must be released and pressed again.
    aim_was_held_ = held;
}

// --- the chain saw ---

void triggerdamage::reflect(engine::TypeBuilder<triggerdamage>& t) {
    t.field("damage", &triggerdamage::damage)
        .field("isOn", &triggerdamage::isOn)
        .field("bloodparticles", &triggerdamage::bloodparticles)
        .field("otherparticles", &triggerdamage::otherparticles)
        .field("impactAudioSource", &triggerdamage::impactAudioSource);
}

void triggerdamage::setOn(bool on) {
    isOn = on;
}

// damage is a rate per second: at 5, a call with a delta time of 0.02 sends 0.1. The message goes
// up the hierarchy, so a parent of the collider's object can take it, and objects without a
// handler are allowed. The flesh flag is only ever raised here, so the order of contacts doesn't
// matter.
void triggerdamage::on_trigger_stay(engine::Collider& other) {
    if (!isOn) return;
    GameObject& hit = other.game_object();
    touching_ = true;
    touched_flesh_ = touched_flesh_ || hit.compare_tag("flesh");
    hit.send_message_upwards("Damage", damage * time().delta_time, engine::SendOptions::DontRequireReceiver);
}

void triggerdamage::update() {
    // What the blade touched in this frame's physics steps shows and sounds.
    auto set = [](engine::ParticleSystem* p, bool on) {
        if (!p) return;
        // Acts only on a change, so particles already running aren't started again each frame.
        if (on && !p->is_playing()) p->play();
        if (!on && p->is_playing()) p->stop();
    };
    set(bloodparticles.get(), touching_ && touched_flesh_);
    set(otherparticles.get(), touching_ && !touched_flesh_);
    if (engine::AudioSource* sound = impactAudioSource.get()) weapons::loop_sound(sound, sound->clip, touching_);
    // Cleared last, after the effects have read them; contact must be reported again before the
    // next update or particles and sound stop. When flesh and something else are touched together,
    // only the blood shows.
    touching_ = touched_flesh_ = false;
}

void chainsaw::reflect(engine::TypeBuilder<chainsaw>& t) {
    t.base<genericShooter>()
        .field("bladecollider", &chainsaw::bladecollider)
        .field("idleAnim", &chainsaw::idleAnim)
        .field("idleAnimSpeed", &chainsaw::idleAnimSpeed)
        .field("runSound", &chainsaw::runSound)
        .field("sawing", &chainsaw::sawing);
}

void chainsaw::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clip(*clips, idleAnim);
}

// Called every frame, with the fire request or with false when firing is blocked. The blade and
// the idle clip are therefore handled before the early return, while the loop sound is touched
// only when sawing changes. Holding fire for 100 frames starts the sound once, and the first frame
// without it stops it.
void chainsaw::run(bool on) {
    if (triggerdamage* blade = bladecollider.get()) blade->setOn(on);
    // The idle clip is checked by name as well, so one already running is left alone, and another
    // clip is never cut off by it.
    if (auto* clips = myanimation.get(); clips && idleAnim && !clip_playing() && !clips->is_playing(idleAnim->name)) {
        clips->set_speed(idleAnim->name, idleAnimSpeed);
        play_clip(idleAnim);
    }
    if (on == sawing) return;
    sawing = on;
    weapons::loop_sound(fireAudioSource.get(), runSound, on);
}

// --- the shield ---

void shield::reflect(engine::TypeBuilder<shield>& t) {
    t.base<genericShooter>()
        .field("isguarding", &shield::isguarding)
        .field("guardAnim", &shield::guardAnim)
        .field("unguardAnim", &shield::unguardAnim);
}

void shield::awake() {
    genericShooter::awake();
    if (auto* clips = myanimation.get()) weapons::list_clips(*clips, {&guardAnim, &unguardAnim});
}

// One ray per shot, whatever projectilecount is set to.
void shield::shoot() {
    shoot_one_ray();
}

// The guard follows the held input, not a press: starting to run drops it with unguardAnim, and
// stopping with aim still held raises it again. The comparison with isguarding makes each clip
// play once per change instead of every frame.
void shield::extra_step() {
    const bool running = playercontrol && playercontrol->running;
    const bool guard = requests().aim && canaim && !running;
    if (guard == isguarding) return;
    isguarding = guard;
    play_clip(guard ? guardAnim : unguardAnim);
}
