#pragma once
// Smoke from a machine hit hard but still fighting: `Smoke` starts once the
// health of the helicopter or vehicle controller on this object falls to
// `Below` or under, so the player sees the first rocket told. It sits under the
// intact model, which the wreck (with its own fire and smoke) replaces.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/render/particle_system.h"

class Enemy_Helicopter_Controller;
class Enemy_vehicleController;

class Hull_Smoke : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> Smoke;
    int32_t Below = 800;

    void start() override;
    void update() override;

    static void reflect(engine::TypeBuilder<Hull_Smoke>& t);

  private:
    engine::Ref<Enemy_vehicleController> vehicle_;
    engine::Ref<Enemy_Helicopter_Controller> heli_;
};
