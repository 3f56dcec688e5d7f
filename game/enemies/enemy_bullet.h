#pragma once
// A soldier's bullet: hurts the player on contact, ends at its first contact
// with anything, and ends by itself 2 s after it was fired.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Enemy_Bullet : public engine::Component {
  public:
    float Damage_Val = 0;  // set by the soldier at each shot

    static constexpr float kLifetime = 2;

    void awake() override;
    void on_collision_enter(const engine::Collision& collision) override;

    static void reflect(engine::TypeBuilder<Enemy_Bullet>& t);

  private:
    bool spent_ = false;
};
