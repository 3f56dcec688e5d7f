#pragma once
// The fire a fire bomb leaves on the ground: every `tick` seconds each soldier
// standing within `radius` loses its share of `damagePerSecond`, until the
// fire burns out after `lifetime` seconds.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Burning_Ground : public engine::Component {
  public:
    float radius = 2.5f;
    float damagePerSecond = 40;
    float tick = 0.5f;
    float lifetime = 8;

    void start() override;
    engine::Routine Burn();
    // One tick of the fire: each soldier in reach is hurt once, however many colliders it has.
    void Scorch();

    static void reflect(engine::TypeBuilder<Burning_Ground>& t);
};
