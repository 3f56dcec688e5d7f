#pragma once
// The damage a projectile does (a missile, a shell, a thrown charge, a barrel's
// burst). It ends on its first qualifying contact, or by fuse when
// `HitedActive` is false; it then leaves its `Effect` for 3 s and removes
// itself. A plain hit gives `Damage` hit points to a struck `DamageManager`;
// an explosive one hurts every soldier and vehicle tagged "Enemy" around it by
// distance bands (soldiers 120 / 80 / 60 / 40 / 20 out to 7 units, 0 beyond;
// vehicles a flat 40, 60 from a projectile tagged "Bullet"). It never hurts the
// player, nor anything on its own layer.
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

class DamageBase : public engine::Component {
  public:
    engine::Asset<engine::Template> Effect;  // left where the projectile ends; may be empty
    engine::Ref<engine::GameObject> Owner;   // who fired it; its contacts are ignored
    int32_t Damage = 20;                     // of a plain hit
    std::vector<std::string> TargetTag{"Enemy"};

    static void reflect(engine::TypeBuilder<DamageBase>& t);
};

class Damage : public DamageBase {
  public:
    bool Explosive = false;
    float ExplosionRadius = 10;
    float ExplosionForce = 1000;
    bool HitedActive = true;
    float TimeActive = 0;
    float timetemp = 0;

    static constexpr float kEffectLife = 3;

    void start() override;
    void update() override;
    void on_collision_enter(const engine::Collision& collision) override;

    void Active();
    void ExplosionDamage();
    void NormalDamage(engine::GameObject& struck);

    // What a soldier `distance` from the burst loses.
    static float band_damage(float distance);
    // What a vehicle anywhere in the sphere loses.
    int32_t vehicle_damage() const;

    static void reflect(engine::TypeBuilder<::Damage>& t);

  private:
    bool spent_ = false;  // two contacts in one step end it once
};
