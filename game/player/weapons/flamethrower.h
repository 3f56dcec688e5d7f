#pragma once
// The fuel weapon: while fire is held its flames pour out and the clip drains
// by 5 a second; no rays, no recoil. Its flame particles collide with the
// world, and each one that touches something hurts it through `flamedamage`.
#include <vector>

#include "game/player/weapons/generic_shooter.h"

class flamethrower : public genericShooter {
  public:
    std::vector<engine::Ref<engine::ParticleSystem>> flames;
    float fuelpersecond = 5;
    float flamerate = 50;  // particles per second of each flame effect while firing
    float fuel = 0;        // the fraction of a unit left of the clip's current round
    bool firing = false;

    static void reflect(engine::TypeBuilder<flamethrower>& t);

    void awake() override;

  protected:
    void on_trigger(bool held) override { burn(held); }
    void trigger_blocked() override { burn(false); }
    void on_disable() override;

  private:
    void burn(bool on);
};

// On a flame particle effect: each particle's touch sends "Damage" 5 up from what it touched.
class flamedamage : public engine::Component {
  public:
    float damage = 5;

    void OnParticleCollision(engine::GameObject* other);
    static void reflect(engine::TypeBuilder<flamedamage>& t);
    // Lets particle effects collide with this world's physics (the renderer knows none).
    static void connect_particles_to_physics();
};
