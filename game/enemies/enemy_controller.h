#pragma once
// An enemy soldier: idle or patrolling until alerted, then running on the
// navigation mesh (to random points around the player, or once to a fixed
// cover point), alternating cover and attack, taking damage with a hit
// reaction, and dying with a single kill report to the mission controller.
//
// There is no state variable: the state is the flags below plus at most one
// running routine (Stay_Idle, Check_To_Run or Take_Cover). The attack pose's
// animation events call Shoot_Effect, the grenade pose's ThrowGrenade, the end
// of every hit reaction After_Hit.
//
// enemy_controller.cpp holds creation, the per-frame step, movement and the
// routines; enemy_combat.cpp shots, grenades, damage and death.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/enemy_types.h"

class Enemy_Controller : public engine::Component {
  public:
    ET Enemy = ET::Shotgun;
    CT Cover = CT::Hide;
    bool StopMovement_Chk = false;  // stationary: never runs, fights where it stands
    bool Walk = false;              // patrolling now (the level sets the first value)
    float Walk_Time = 0;            // seconds of one patrol leg
    bool Alert = false;             // never cleared
    bool Shooting = false;          // in the attack pose
    bool Reached = false;           // a run was ordered; the end of the next attack clears it
    bool Death = false;
    std::vector<Enemy_Behavior> Enemy_Type;  // one per ET, in ET order
    engine::Ref<engine::NavAgent> E_N_Agent;
    engine::Ref<engine::Animator> E_N_Anim;
    engine::Ref<engine::GameObject> Player;
    engine::Asset<engine::Template> Bullet;
    engine::Asset<engine::Template> Rocket;
    engine::Ref<engine::GameObject> Rocket_Pos;
    engine::Ref<engine::GameObject> Grenade;  // the grenade in the hand, where a throw starts
    engine::Asset<engine::Template> GrenadeToThrow;
    engine::Ref<engine::GameObject> Destination;  // optional fixed cover point
    int32_t Enemy_Num = 0;
    int32_t Cover_Num = 0;
    int32_t Grenade_Chk = 0;
    float E_Health = 100;
    float ShotGun_Damage = 4;
    float Rifle_Damage = 1.5f;
    float Sniper_Damage = 8;
    float Damage_V = 0;
    bool Move_Chk = false;  // a cover routine is due when the current move ends
    bool D_Chk = false;     // the run to Destination was ordered
    bool Test_DieCheck = false;
    bool Hit = false;
    int32_t Walking_Radius = 10;
    engine::Vec3 Dis{0, 0, 0};
    bool Idle_Chk = false;
    bool First_Time_Chk = false;
    bool EF_Alert_Chk = false;
    bool Death_GC_Check = false;

    void awake() override;
    void start() override;
    void update() override;

    // Behaviour and movement.
    void Idle_Enemy();
    void Walking_Enemy();
    void DisableAll_Weapons();
    void Find_Position();
    void Alert_Enemy();
    void Active_Enemy();
    void Attacking_Enemy();
    void Stand_Collider();
    void Crouch_Collider();
    void Running_Speed();
    void Enemy_Effect(float D);
    engine::Routine Stay_Idle();
    engine::Routine Check_To_Run();
    engine::Routine Take_Cover();

    // Combat, damage and death.
    void Shoot_Effect();
    void ThrowGrenade();
    void Play_Sound(const engine::Asset<engine::AudioClip>& AC);
    void Damage(float D);
    void After_Hit();
    void Die();
    void Disactive();
    void Active_Indicator();

    static void reflect(engine::TypeBuilder<Enemy_Controller>& t);

    static constexpr float kRunSpeed = 3;
    static constexpr float kArrivalDistance = 0.5f;
    static constexpr float kShotForce = 2500;

  private:
    Enemy_Behavior* type_entry();
    engine::Animator* anim() const { return E_N_Anim.get(); }
    void set_agent_speed(float speed);
    float agent_speed() const;
    bool agent_on() const;
    // Hides every pose weapon and shows pose `index`.
    void show_pose(size_t index);
    void show_muzzle(bool shown);
    void start_run();
    // Orders the agent to a point; false when no path leads anywhere.
    bool order_run(const engine::Vec3& target);
    // Find_Position: the cover point, or a random navigable point around the player.
    bool order_position();
    // Nowhere to run: the spot where it stands is its arrival point.
    void hold_position();
    void face_player();
    engine::GameObject* indicator_target();
    // The type's bullet damage and the health bonus of the level it is first activated in.
    void scale_by_level();
    void launch(engine::GameObject& projectile);

    bool died_ = false;
};
