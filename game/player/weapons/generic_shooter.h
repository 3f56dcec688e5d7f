#pragma once
// The shared frame of every hand weapon, and itself the magazine-fed firearm:
// poses (hip, aim, run, lowered) with both cameras' fields of view, fire paced
// by the fire clip, the reload routine, the grenade and melee hand-offs, the
// clip and spare ammunition, and the inventory's messages ("doRetract",
// "doNormal", "pickAmmo"). Each other weapon class derives from it and
// overrides only the hooks where it differs.
#include <cstdint>

#include "engine/anim/clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace engine {
class AudioSource;
class Camera;
class ClipPlayer;
class ParticleSystem;
}  // namespace engine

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

    // Makes the weapon ready; also the answer to "doNormal".
    void onstart();
    void doRetract();
    void doNormal() { onstart(); }
    void pickAmmo(int32_t spare);
    // One shot, when nothing plays on the clip player.
    void fire();
    void reload();

    static void reflect(engine::TypeBuilder<genericShooter>& t);

  protected:
    // --- Where a weapon class differs from the frame ---
    // What leaves the weapon: the resolver's rays here.
    virtual void shoot();
    // Called every frame before the pose: extra conditions on firing (a spinning barrel, ...).
    virtual bool ready_to_fire() const { return true; }
    // Right after a shot (a pump or bolt cycle, belt rounds, ...).
    virtual void after_shot() {}
    // The whole reload once it has started; the frame's is one clip with the refill halfway.
    virtual engine::Routine reload_routine(float length);
    // Whether the weapon counts rounds at all (melee weapons and the saw do not).
    virtual bool uses_ammunition() const { return true; }
    // Hands grenade throws over to the grenade object.
    virtual bool hands_off_grenades() const { return true; }
    // The aim pose; a shield guards instead and a bow draws.
    virtual bool aim_pose() const { return true; }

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

    engine::Routine reload_run(float length) { return reload_routine(length); }
    engine::Routine magazine(float t);
    engine::Routine muzzle_flash(engine::Ref<engine::GameObject> flash, engine::Ref<engine::ParticleSystem> smoke);
    engine::Routine shell_routine(float t, engine::Ref<engine::GameObject> from);
    engine::Routine throw_routine();
    engine::Routine melee_routine();

    engine::Ref<engine::Camera> main_camera_;
    bool empty_clicked_ = false;
    bool warned_no_fire_clip_ = false;

  private:
    void pose(float step);
    void ease_fields_of_view(float dt);
    void hand_offs();
};
