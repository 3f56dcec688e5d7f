#pragma once
// Weapons whose shot is a body flying from the weapon instead of a ray: the
// pulser and the slugger, the bow and the crossbow, and the arrow that sticks
// where it hits.
#include "game/player/weapons/generic_shooter.h"

// Each shot creates `projectile` at `projectilePos`; no cases.
class pulser : public genericShooter {
  public:
    engine::Asset<engine::Template> projectile;
    engine::Ref<engine::GameObject> projectilePos;

    static void reflect(engine::TypeBuilder<pulser>& t);

  protected:
    void shoot() override;
    bool ejects_on_fire() const override { return false; }
};

// A pulser that ejects cases (the magazine is out while it reloads, as in the frame).
class slugger : public pulser {
  public:
    static void reflect(engine::TypeBuilder<slugger>& t);

  protected:
    bool ejects_on_fire() const override { return true; }
};

// Fires `projectile` from `projectilePos`; the loaded `arrow` model is hidden until reloaded.
class crossbow : public pulser {
  public:
    engine::Ref<engine::GameObject> arrow;

    static void reflect(engine::TypeBuilder<crossbow>& t);

  protected:
    void shoot() override;
    void extra_step() override;
};

// A crossbow drawn by the aim input: each change of `isaiming` plays `aimAnim` or `unaimAnim`
// with `aimSound`.
class bow : public crossbow {
  public:
    bool isaiming = false;
    engine::Asset<engine::AnimationClip> aimAnim;
    engine::Asset<engine::AnimationClip> unaimAnim;
    engine::Asset<engine::AudioClip> aimSound;

    void awake() override;
    static void reflect(engine::TypeBuilder<bow>& t);

  protected:
    void extra_step() override;
};

// Sets off along its forward axis at `speed` when it appears (a projectile's launch).
class Launched : public engine::Component {
  public:
    float speed = 50;

    void start() override;
    static void reflect(engine::TypeBuilder<Launched>& t);
};

// The arrow (or slug) in flight: on contact it sticks in what it hit at the first contact
// point, pushes it along its own forward axis, sends its damage, and stops being a body.
class arrow : public engine::Component {
  public:
    float damage = 50;
    float force = 100;

    void on_collision_enter(const engine::Collision& collision) override;
    static void reflect(engine::TypeBuilder<arrow>& t);

  private:
    bool stuck_ = false;
};
