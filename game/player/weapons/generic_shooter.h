#pragma once
// The shared frame of every hand weapon, and itself the magazine-fed firearm:
// poses (hip, aim, run, lowered) with both cameras' fields of view, fire paced
// by the fire clip, the reload routine, the grenade and melee hand-offs, the
// clip and spare ammunition, and the inventory's messages ("doRetract",
// "doNormal", "pickAmmo"). Each other weapon class derives from it and
// overrides only the hooks where it differs.
#include <cstdint>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

#include "game/player/weapons/bought_upgrades.h"

class camerarotate;
class playercontroller;
class raycastfire;
class weaponselector;
class UI_Controller;

class genericShooter : public engine::Component {
  public:
    engine::Vec3 normalposition{0};
    engine::Vec3 aimposition{0};
    engine::Vec3 retractPos{0};
    float aimFOV = 45;
    float normalFOV = 65;
    float weaponnormalFOV = 32;
    float weaponaimFOV = 20;
    float speed = 1;  // pose speed: units per second
    engine::Ref<engine::AudioSource> myAudioSource;    // reload, ready and empty sounds
    engine::Ref<engine::AudioSource> fireAudioSource;  // shots
    engine::Asset<engine::AudioClip> emptySound;
    engine::Asset<engine::AudioClip> fireSound;
    engine::Asset<engine::AudioClip> readySound;
    engine::Asset<engine::AudioClip> reloadSound;
    int32_t projectilecount = 1;
    float inaccuracy = 0.02f;
    float spreadNormal = 0.08f;
    float spreadAim = 0.02f;
    float force = 500;
    float damage = 50;
    float range = 100;
    float recoil = 5;
    engine::Asset<engine::AnimationClip> fireAnim;
    float fireAnimSpeed = 1.1f;
    engine::Asset<engine::AnimationClip> reloadAnim;
    engine::Asset<engine::AnimationClip> readyAnim;
    engine::Asset<engine::AnimationClip> hideAnim;
    engine::Asset<engine::Template> shell;
    engine::Ref<engine::GameObject> shellPos;
    float shellejectdelay = 0;
    int32_t ammo = 200;        // spare rounds outside the clip
    int32_t currentammo = 20;  // rounds in the clip
    int32_t clipSize = 20;     // replaced at start by the initial currentammo
    engine::Ref<engine::GameObject> muzzle;
    engine::Ref<engine::ParticleSystem> muzzlesmoke;
    engine::Ref<engine::GameObject> clipShell;
    engine::Ref<engine::Camera> weaponcamera;
    engine::Ref<engine::GameObject> recoilCamera;
    float runXrotation = 20;
    float runYrotation = 0;
    engine::Vec3 runposition{0};
    float nextField = 65;
    float weaponnextfield = 32;
    engine::Vec3 wantedrotation{0};
    bool canaim = true;
    bool canfire = true;
    bool canreload = true;
    bool retract = false;
    bool isreloading = false;
    engine::Ref<engine::GameObject> grenadethrower;
    engine::Ref<engine::GameObject> meleeweapon;
    engine::Ref<engine::GameObject> rayfirer;
    engine::Ref<engine::GameObject> player;
    engine::Ref<raycastfire> weaponfirer;
    engine::Ref<playercontroller> playercontrol;
    engine::Ref<weaponselector> inventory;
    engine::Ref<camerarotate> cameracontroller;
    engine::Ref<engine::ClipPlayer> myanimation;

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;

    // Makes the weapon ready; also the answer to "doNormal". The explosives add what they show.
    virtual void onstart();
    void doRetract();
    void doNormal() { onstart(); }
    void pickAmmo(int32_t spare);
    // One shot, when nothing plays on the clip player.
    void fire();
    void reload();

    static void reflect(engine::TypeBuilder<genericShooter>& t);

  protected:
    // What a shot leaves from: the muzzle flash, its smoke, where the case leaves, the fire clip
    // and the shot's audio source. Two-gun and two-barrel weapons choose per shot.
    struct Barrel {
        engine::GameObject* muzzle;
        engine::ParticleSystem* smoke;
        engine::GameObject* shell_from;
        const engine::Asset<engine::AnimationClip>* fire_clip;
        engine::AudioSource* source;
    };
    // The requests of one frame: the HUD's flags here; a weapon on the desktop's own buttons differs.
    struct Requests {
        bool fire = false, aim = false, reload = false, melee = false, grenade = false;
    };

    // --- Where a weapon class differs from the frame ---
    // What leaves the weapon: the resolver's rays here.
    virtual void shoot();
    // One ray whatever projectilecount says (the revolver, the shield).
    void shoot_one_ray();
    virtual Barrel barrel();
    // Every frame before the pose: extra conditions on firing at all (a loaded rocket, a bomb in
    // the hand); without them the weapon cannot fire and the crosshair hides.
    virtual bool ready_to_fire() const { return true; }
    // A shot waits while this holds: a pump or bolt cycle, barrels not yet at speed.
    virtual bool held_back() const { return cycling_; }
    // Right after a shot (a pump or bolt cycle, the belt, the other gun's turn, ...).
    virtual void after_shot() {}
    // Whether the case leaves with the shot (pump and bolt weapons eject it in their cycle).
    virtual bool ejects_on_fire() const { return true; }
    // Every frame, after the pose and before firing.
    virtual void extra_step() {}
    // Every frame in which firing is allowed: `held` is the fire request. Fires by default.
    virtual void on_trigger(bool held) {
        if (held) fire();
    }
    // Every frame in which firing is not allowed (reloading, lowered, running, dry).
    virtual void trigger_blocked() {}
    // The clip a reload starts with, whose length the reload routine is given.
    virtual const engine::Asset<engine::AnimationClip>& reload_clip() const { return reloadAnim; }
    // The whole reload once it has started; the frame's is one clip with the refill halfway.
    virtual engine::Routine reload_routine(float length);
    // The magazine models while a reload runs (weapons with more than one).
    virtual void show_magazines(bool) {}
    // Whether the weapon counts rounds at all (melee weapons and the saw do not).
    virtual bool uses_ammunition() const { return true; }
    // Whether its rounds are a saved count rather than a clip and spares (the launchers).
    virtual bool counted_rounds() const { return false; }
    // The armory's upgrades of this item, already added to the values above at awake; the
    // classes whose hits come from elsewhere (bolts, rockets, flames) add `damage` there.
    weapons::Bought bought_;
    // Hands grenade throws over to the grenade object.
    virtual bool hands_off_grenades() const { return true; }
    // The aim pose; a shield guards instead.
    virtual bool aim_pose() const { return true; }
    // A clip that plays while nothing else does and never holds a shot back (idle, ambient).
    virtual const engine::Asset<engine::AnimationClip>* idle_clip() const { return nullptr; }
    virtual Requests requests() const;
    // The grenade and melee hand-offs of one frame.
    virtual void hand_offs(const Requests& wanted);
    virtual void clear_reload_request();
    virtual void clear_grenade_request();

    // --- Pieces of the frame the classes reuse ---
    UI_Controller* hud() const;
    bool clip_playing() const;
    void play_clip(const engine::Asset<engine::AnimationClip>& clip);
    float clip_length(const engine::Asset<engine::AnimationClip>& clip) const;
    void play_on(engine::AudioSource* source, const engine::Asset<engine::AudioClip>& sound,
                 float pitch_min = 1, float pitch_max = 1);
    // Takes the switch and the ladder from the player while a reload runs, and gives them back.
    void hold_switching(bool held);
    // The clip after a reload: topped up from the spare rounds; what was left in it is lost.
    void refill_clip();
    void eject_shell(float delay, engine::GameObject* from);
    void flash_muzzle(engine::GameObject* flash, engine::ParticleSystem* smoke);
    void kick_back(float min, float max);
    // A pump or bolt after the fire clip: `clip` and `sound`, the case leaving with it; no shot
    // until it ends.
    engine::Routine cycle(engine::Asset<engine::AnimationClip> clip, engine::Asset<engine::AudioClip> sound,
                          bool eject);
    // The reload clip, then a second one with its sound, the refill halfway through the second.
    engine::Routine two_stage_reload(float length, engine::Asset<engine::AnimationClip> second,
                                     engine::Asset<engine::AudioClip> second_sound);

    engine::Routine reload_run(float length) { return reload_routine(length); }
    engine::Routine magazine(float t);
    engine::Routine muzzle_flash(engine::Ref<engine::GameObject> flash, engine::Ref<engine::ParticleSystem> smoke);
    engine::Routine shell_routine(float t, engine::Ref<engine::GameObject> from);
    engine::Routine throw_routine();
    engine::Routine melee_routine();

    engine::Ref<engine::Camera> main_camera_;
    bool cycling_ = false;
    float kick_min_ = -0.05f, kick_max_ = -0.01f;            // the model's push back per shot
    float shot_pitch_min_ = 0.9f, shot_pitch_max_ = 1.0f;  // of the shot sound
    engine::Vec3 rest_rotation_{0};                          // the model's tilt when not running
    bool warned_no_fire_clip_ = false;

    // The frame's per-frame parts, for a weapon whose fire input does more than fire (the remote bomb).
    void pose(float step, const Requests& wanted);
    void pose(float step) { pose(step, requests()); }
    void hand_offs() { hand_offs(requests()); }
    void ease_fields_of_view(float dt);
};
