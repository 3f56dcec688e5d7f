#pragma once
// A rocket soldier's rocket: flies as it was pushed and bursts at its first
// contact (or after its lifetime): full damage to the player on a direct hit,
// less the farther the player stands from the burst within `Blast_Radius`,
// and the `Explosion` effect left where it burst. It hurts only the player.
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

class Enemy_Rocket : public engine::Component {
  public:
    float Damage_Val = 25;                      // a direct hit on the player
    float Blast_Radius = 3;                     // splash reaches the player's body within this distance
    float Life_Time = 5;                        // bursts by itself after this many seconds
    engine::Asset<engine::Template> Explosion;  // optional effect left at the burst
    float Explosion_Time = 3;                   // the effect's copy is removed after this

    void start() override;
    void update() override;
    void on_collision_enter(const engine::Collision& collision) override;

    // Bursts now; `struck` is the object it flew into, if any.
    void Burst(engine::GameObject* struck);
    // Damage to a player whose body lies `distance` from the burst (0 inside it).
    float splash_damage(float distance) const;

    static void reflect(engine::TypeBuilder<Enemy_Rocket>& t);

  private:
    double born_ = 0;
    bool spent_ = false;
};
