#pragma once
// A trigger volume of the level that alerts its `Targets` the first time the
// player (the object named "PlayerController") enters it: each target is sent
// "Alert_Vehicle" (a tank drives to its firing position) and "Alert_Enemy" (a
// deployer or a soldier wakes), no receiver required. It is how a level makes
// the vehicles of its base fight when the player comes close, so no tank
// patrols for ever. The volume is the `BoxCollider` trigger on its own object.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"

class Alert_Area : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> Targets;
    bool Triggered = false;

    void on_trigger_enter(engine::Collider& other) override;
    // What the player's entry does; also callable by name (automation, a wave's content).
    void Alert_Targets();

    static void reflect(engine::TypeBuilder<Alert_Area>& t);
};
