#pragma once
// An attack helicopter: flies a circuit of points at 5 units a second, and at
// each one hovers for 5 s with its nose on the player, firing ten times a
// second (every shot hits: no aim, range or cover test). Main and tail rotors
// spin while it flies. Its health is an integer; at 0 it drops as a physics
// body showing its wreck, falls silent, leaves the enemy count and reports one
// kill, once, whatever hits the wreck afterwards.
//
// The circuit: the first of `Movement_Points`, then the others from index 1 on,
// then `Destination`, then again from index 0.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"

class Enemy_Helicopter_Controller : public engine::Component {
  public:
    engine::Ref<engine::GameObject> P_Up;    // main rotor
    engine::Ref<engine::GameObject> P_Back;  // tail rotor
    engine::Ref<engine::GameObject> Body;
    engine::Ref<engine::GameObject> Destroyed_Body;
    engine::Ref<engine::GameObject> Destination;  // the circuit's last point
    engine::Ref<engine::GameObject> Player;       // found by name at start
    std::vector<engine::Ref<engine::GameObject>> Movement_Points;
    engine::Ref<engine::ParticleSystem> Gun_P1;
    engine::Ref<engine::ParticleSystem> Gun_P2;
    engine::Ref<engine::GameObject> Des;  // a circuit point while flying, the player while hovering
    bool Dead = false;
    bool Change_Des = false;  // hovering
    int32_t n = 1;            // the next circuit point
    engine::Asset<engine::AudioClip> Sound;  // the gunfire
    int32_t no = 0;                          // which gun flashes next: 0 the first
    int32_t Health = 2200;

    static constexpr float kSpeed = 5;
    static constexpr float kRotorSpeed = -1000;  // degrees a second
    static constexpr float kArrival = 1;
    static constexpr float kHoverTime = 5;
    static constexpr float kShotInterval = 0.1f;
    static constexpr float kShotDamage = 0.4f;
    static constexpr float kWreckMass = 1500;

    void start() override;
    void update() override;

    // An integer takes two fifths; a firearm's float a tenth (see vehicle_damage.h).
    void Damage(int32_t D);
    void Rocket_Damage(int32_t D);
    void Heli_Vehicle();
    void Play_Sound();
    engine::Routine Stay();
    engine::Routine Attack();

    static void reflect(engine::TypeBuilder<Enemy_Helicopter_Controller>& t);

  private:
    // The "Damage" message: an integer from blasts, a float from the player's firearms.
    void damage_message(const engine::Arg& amount);
    void lose(int32_t amount);
    bool sound_on();
    bool destroyed_ = false;
};
