#pragma once
// The camera's shake after a blast: stronger the nearer the blast, gone within
// about half a second. It sits on the main camera's object (added by the first
// blast that finds the camera) and nudges the camera's local position in
// late_update, taking back last frame's nudge first, so whatever moves the
// camera in update keeps its say.
//
// The menu's accessibility setting "Camera_Shake" (0 off, default 1) is read at each blast.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class World;
}

class Camera_Shake : public engine::Component {
  public:
    float maxOffset = 0.12f;  // metres, at full trauma
    float decay = 2;          // trauma lost per second
    float reach = 6;          // a blast shakes out to this many times its radius
    float trauma = 0;         // 0..1; the offset grows with its square

    // Shakes the main camera, if any, for a blast of `radius` at `at`.
    static void Blast_At(engine::World& world, const engine::Vec3& at, float radius);
    // The trauma a blast adds at `distance`: 1 on top of it, nothing from `reach` radii away.
    float trauma_for(float distance, float radius) const;

    void late_update() override;
    void on_disable() override;

    static void reflect(engine::TypeBuilder<Camera_Shake>& t);

  private:
    engine::Vec3 applied_{0, 0, 0};
};
