#pragma once
// What the player's explosives become once they leave the hands: the hand
// grenade (goes off 2 s after it is thrown and alerts every soldier), the fire
// bomb (bursts into fire on its first contact), the remote bomb (waits for the
// detonator) and the flying rocket (self-propelled, bursts on its first
// contact: 800 rocket damage to a tank or a helicopter it hits).
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

class grenade : public engine::Component {
  public:
    engine::Asset<engine::Template> explosion;
    float waitTime = 2;
    float hitpoints = 50;

    void start() override;
    engine::Routine Explode();

    static void reflect(engine::TypeBuilder<grenade>& t);
};

class molotovcocktail : public engine::Component {
  public:
    engine::Asset<engine::Template> explosion;    // the fire
    engine::Asset<engine::Template> brokenmodel;  // the broken bottle
    float waitTime = 2;
    float hitpoints = 50;

    void on_collision_enter(const engine::Collision& collision) override;

    static void reflect(engine::TypeBuilder<molotovcocktail>& t);

  private:
    bool broken_ = false;
};

class remotebomb : public engine::Component {
  public:
    float waitdetonate = 0.8f;
    engine::Asset<engine::Template> explosion;

    // Goes off `waitdetonate` seconds from now.
    void detonate();
    engine::Routine explode(float delay);

    static void reflect(engine::TypeBuilder<remotebomb>& t);

  private:
    bool armed_ = false;
};

class rocket : public engine::Component {
  public:
    float speed = 100;
    float waitTime = 5;
    engine::Asset<engine::Template> explosion;
    engine::Ref<engine::GameObject> Explode;  // the blast it left
    int32_t bonusDamage = 0;                  // added to the rocket damage (armory upgrades)

    static constexpr int32_t kRocketDamage = 800;

    void start() override;
    void fixed_update() override;
    void on_collision_enter(const engine::Collision& collision) override;

    static void reflect(engine::TypeBuilder<rocket>& t);

  private:
    bool spent_ = false;
};
