#pragma once
// The player's first-person body: a capsule moved by the character
// controller. Each frame it turns the move stick into walking, running or
// crouch-walking relative to the camera's heading, applies gravity and jumps,
// climbs ladders, lowers and raises the camera for crouching, plays the
// movement sounds, drives the weapon and head animations, applies fall
// damage, shows health and the pain overlay, and wakes the soldiers when the
// player comes near one of them. Damage(float) is the one way hostile
// sources hurt the player; the armour bought in the armory softens it.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {
class Animator;
class AudioSource;
class CharacterController;
class RawImage;
class Text;
}  // namespace engine

class playerrotate;
class weaponselector;

class playercontroller : public engine::Component {
  public:
    // The scene's player; set when the first one is created, never cleared by it.
    static inline engine::Ref<playercontroller> Instance;

    // Proximity within which a soldier notices the player before any alert.
    static constexpr float kAlertDistance = 10;

    bool respondstoInput = true;
    engine::Ref<engine::GameObject> mycamera;   // only its heading is used
    engine::Ref<engine::GameObject> reference;  // holds the camera's yaw: the movement frame
    float jumpHeight = 2;
    float jumpinterval = 1.5f;
    float nextjump = 1.2f;
    float hitpoints = 100;
    engine::Ref<engine::Text> healthtext;
    std::vector<engine::Asset<engine::AudioClip>> hurtsounds;
    engine::Ref<engine::RawImage> painflashtexture;
    engine::Ref<engine::GameObject> recoilCamera;
    float gravity = 20;
    float speed = 0;
    float normalspeed = 4;
    float runspeed = 8;
    float crouchspeed = 1;
    float crouchHeight = 1;
    bool crouching = false;
    float normalHeight = 2;
    float camerahighposition = 1.75f;
    float cameralowposition = 0.9f;
    float cameranewpositionY = 0;
    engine::Vec3 cameranewposition{0, 0, 0};
    float cameranextposition = 0;
    float dampTime = 2;
    engine::Vec3 forward{0, 0, 1};
    engine::Vec3 moveDirection{0, 0, 0};
    engine::Vec3 right{1, 0, 0};
    engine::Vec3 localvelocity{0, 0, 0};
    bool climbladder = false;
    engine::Quat ladderRotation{1, 0, 0, 0};
    engine::Vec3 ladderposition{0, 0, 0};
    engine::Vec3 ladderforward{0, 0, 1};
    engine::Vec3 climbdirection{0, 1, 0};
    float climbspeed = 2;
    bool canclimb = true;
    engine::Vec3 addVector{0, 0, 0};
    bool running = false;
    bool canrun = true;
    engine::Ref<engine::AudioSource> myAudioSource;   // movement loops and the jump
    engine::Ref<engine::AudioSource> myAudioSource2;  // hurt, take-off and landing
    engine::Asset<engine::AudioClip> walkloop;
    engine::Asset<engine::AudioClip> runloop;
    engine::Asset<engine::AudioClip> crouchloop;
    engine::Asset<engine::AudioClip> climbloop;
    engine::Asset<engine::AudioClip> jumpclip;
    engine::Asset<engine::AudioClip> landclip;
    engine::Vec3 targetDirection{0, 0, 0};
    bool canrun2 = true;
    engine::Vec3 targetVelocity{0, 0, 0};
    float falldamage = 0;
    float airTime = 0;
    float falltreshold = 2;
    bool prevGrounded = false;
    engine::Ref<engine::GameObject> weaponroot;
    engine::Ref<engine::Animator> weaponanimator;
    engine::Ref<engine::GameObject> head;
    engine::Ref<engine::Animator> headanimator;
    engine::LayerMask mask;  // layers that block standing up
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<playerrotate> rotatescript;
    engine::Ref<weaponselector> inventory;
    float nextcheck = 0;
    bool Enemy_Dis_Check = true;  // the soldiers have not been alerted yet
    bool ismovingforward = false;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    // Hurts the player by `damage`, softened by the armour worn ("AR").
    void Damage(float damage);
    // Toggles the crouch when there is room above.
    void crouchcheck();

    static void reflect(engine::TypeBuilder<playercontroller>& t);

  private:
    void walk(float x, float y);
    void climb(float y);
    void footsteps();
    void land();
    void show_health();
    void alert_nearby_soldiers();
    void report_missing_once(bool present, const char* field);
    std::vector<const char*> reported_;
    engine::Ref<engine::GameObject> camera_;  // the camera whose height follows the posture
};
