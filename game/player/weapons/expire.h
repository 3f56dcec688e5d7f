#pragma once
// Removes its object a while after it appears: tracers, bullet holes and spent
// cases, so that a long firefight does not fill the scene.
#include "engine/core/component.h"
#include "engine/core/registry.h"

class Expire : public engine::Component {
  public:
    float seconds = 5;

    void awake() override;
    static void reflect(engine::TypeBuilder<Expire>& t);
};
