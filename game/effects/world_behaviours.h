#pragma once
// Small behaviours placed on objects of the map and of spawned templates: a
// flickering light, a spinning decorative rotor (a radar, a fan), an object
// that removes itself after a while, and a rocket mover that does nothing
// (kept because content names it).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

namespace engine {
class Light;
}

class Lightflicker : public engine::Component {
  public:
    float minFlickerIntensity = 0.5f;
    float maxFlickerIntensity = 2.5f;
    engine::Ref<engine::Light> mylight;
    float randomintensity = 0;  // where on the noise this light reads, so lamps flicker apart

    void start() override;
    void update() override;
    // The intensity at game time `t`.
    float intensity_at(float t) const;

    static void reflect(engine::TypeBuilder<Lightflicker>& t);
};

// Turns by (X, Y, Z) degrees about its own axes every frame: the speed follows the frame rate.
class Rotar_Rotator : public engine::Component {
  public:
    float X = 0, Y = 0, Z = 0;

    void update() override;

    static void reflect(engine::TypeBuilder<Rotar_Rotator>& t);
};

class SelfDestroy : public engine::Component {
  public:
    float m_time = 1;

    void start() override;

    static void reflect(engine::TypeBuilder<SelfDestroy>& t);
};

// Nothing to do each frame, so it takes no per-frame callback at all.
class Rocket_Mover : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<Rocket_Mover>&) {}
};
