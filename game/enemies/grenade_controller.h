#pragma once
// A grenade thrown by a soldier: flies on a computed arc to where the player
// stood 0.05 s after the throw, lands as a physical body, and 2.5 s later
// bursts, hurting the player, soldiers and vehicles near it by distance bands.
//
// The template carries an audio source, a collider that starts switched off
// (switched on at landing), no rigid body (one is added at landing), and an
// inactive child explosion effect referenced by `Explosion`.
#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Grenade_Controller : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Explosion;
    float firingAngle = 45;  // degrees above the line to the target
    float gravity = 9.8f;    // of the simulated arc
    engine::Asset<engine::AudioClip> Grenade_Sound;

    // The flight, as the routine left it.
    float Vx = 0, Vy = 0, flightDuration = 0, elapse_time = 0;

    static constexpr float kSearchRadius = 20;
    static constexpr float kReach = 7;  // beyond this the blast hurts nobody

    void start() override;
    engine::Routine SimulateProjectile();
    engine::Routine Explode();
    void Play_Sound(const engine::Asset<engine::AudioClip>& AC);

    // Damage by distance d from the blast, each band including its upper bound.
    static float player_damage(float d);                         // 0: no call at all
    static float soldier_damage(float d);                        // 0 beyond 7: still called
    static int32_t vehicle_damage(float d, bool tagged_bullet);  // 0: no call

    static void reflect(engine::TypeBuilder<Grenade_Controller>& t);
};
