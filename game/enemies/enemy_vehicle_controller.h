#pragma once
// An enemy ground vehicle, a tank or a deployer: patrols a chain of points on
// the navigation mesh until the level alerts it, then drives to its optional
// firing position, turns its turret to the player and fires a shell every
// 7.5 s until destroyed. Destruction shows the wreck, sets off the explosion,
// takes it out of the enemy count and reports one kill, once.
//
// The turret's backward axis faces the aim point (the object named
// "Bullet_Follower"); the barrel is modelled along it and never moves itself.
// Nothing in the game's code alerts a vehicle: the level does, through a wave
// release (`Alert_Enemy`) or an `Alert_Area` the player walks into.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/nav/nav_agent.h"

// The vehicle's kind.
enum class E_V : int32_t {
    Deployer_Vehicle = 0,  // takes its next points 5 s after reaching one; never starts the chain again
    Tank = 1,              // takes the next point at once, loops; the only kind Alert_Vehicle moves
};
inline std::vector<std::pair<std::string, int64_t>> enum_members(E_V) {
    return {{"Deployer_Vehicle", 0}, {"Tank", 1}};
}

class Enemy_vehicleController : public engine::Component {
  public:
    E_V Enemy_Vehicle = E_V::Tank;
    engine::Ref<engine::NavAgent> V_Nav;
    bool Active = false;
    bool Mover = false;
    bool Change_Pos = false;  // not used by the behaviour
    bool Alert = false;
    bool Dead = false;
    bool Reached = false;  // the attack state's movement order was given
    int32_t D = 0;         // the next patrol point
    std::vector<engine::Ref<engine::GameObject>> Move_Points;
    engine::Ref<engine::GameObject> Player;  // the aim point, "Bullet_Follower"
    engine::Ref<engine::GameObject> Turret;
    engine::Ref<engine::GameObject> Nosel;  // not used by the behaviour
    engine::Asset<engine::Template> Enemy_Bullet;
    engine::Ref<engine::GameObject> BulletPos;
    engine::Ref<engine::GameObject> Destination;  // optional firing position
    engine::Ref<engine::GameObject> Fire;         // not used by the behaviour
    engine::Ref<engine::GameObject> Body;
    engine::Ref<engine::GameObject> Destroyed_Body;
    engine::Ref<engine::GameObject> shootEffect;
    engine::Ref<engine::GameObject> Explosion;
    engine::Asset<engine::AudioClip> Tank_Fire;
    engine::Asset<engine::AudioClip> Tank_Reload;
    int32_t Health = 1500;

    static constexpr float kArrival = 1;
    static constexpr float kDeployerPause = 5;
    static constexpr float kAlertDelay = 1;
    static constexpr float kFirstWait = 4.5f;   // to the reload sound
    static constexpr float kReloadWait = 3;     // from the reload sound to the shot
    static constexpr float kShellForce = 2500;  // continuous, over one physics step
    static constexpr float kTurretTurn = 5;

    void start() override;
    void update() override;

    void Alert_Enemy();
    void Alert_Attack();
    void Alert_Vehicle();
    // An integer takes two fifths; a firearm's float one hit point (see vehicle_damage.h).
    void Damage(int32_t D);
    void Rocket_Damage(int32_t D);
    void Destroy_Vehicle();
    void Assign_Position();
    engine::Routine Attack();

    static void reflect(engine::TypeBuilder<Enemy_vehicleController>& t);

  private:
    void damage_message(const engine::Arg& amount);
    void lose(int32_t amount);
    bool sound_on();
    engine::NavAgent* agent() const { return V_Nav.get(); }
    bool agent_on() const;
    // Stops and switches the agent off and starts the attack cycle.
    void open_fire();
    void turn_turret();
    void fire_shell();
    bool destroyed_ = false;
};
