/*
 * Turns nearby blasts into a decaying random nudge of the main camera. Blast_At adds to trauma,
 * and late_update draws a new offset from it each frame. applied_ holds the nudge now contained in
 * the local position; whoever changes one must change the other, or the camera drifts.
 */
#include "game/effects/camera_shake.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/mission/keys.h"

void Camera_Shake::reflect(engine::TypeBuilder<Camera_Shake>& t) {
    t.field("maxOffset", &Camera_Shake::maxOffset)
        .field("decay", &Camera_Shake::decay)
        .field("reach", &Camera_Shake::reach)
        .field("trauma", &Camera_Shake::trauma);
}

float Camera_Shake::trauma_for(float distance, float radius) const {
    // The floor avoids dividing by zero when radius or reach is 0. With reach 6 and radius 5, far
    // is 30, so a blast 15 away gives 0.5 and one 40 away clamps to 0.
    const float far = std::max(reach * radius, 0.001f);
    return std::clamp(1 - distance / far, 0.0f, 1.0f);
}

void Camera_Shake::Blast_At(engine::World& world, const engine::Vec3& at, float radius) {
    if (world.has_prefs() && world.prefs().get_int(keys::Camera_Shake, 1) == 0) return;
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return;
    engine::GameObject& object = camera->game_object();
    Camera_Shake* shake = object.get_component<Camera_Shake>();
    if (!shake) shake = &object.add_component<Camera_Shake>();
    const float distance = glm::distance(at, object.transform().position());
    shake->trauma = std::min(1.0f, shake->trauma + shake->trauma_for(distance, radius));
}

void Camera_Shake::late_update() {
    if (time().delta_time <= 0) return;  // paused: the picture holds still
    engine::Transform& self = transform();
    engine::Vec3 offset{0, 0, 0};
    if (trauma > 0) {
        // At trauma 0.5 and maxOffset 0.12 each axis stays within 0.03. The size is taken before
        // this frame's decay.
        const float size = maxOffset * trauma * trauma;
        offset = {random().range(-size, size), random().range(-size, size), 0};
        trauma = std::max(0.0f, trauma - decay * time().delta_time);
    }
    // Once trauma is gone the offset is zero: the first such frame takes back the last nudge, and
    // later ones leave the transform alone.
    if (offset == applied_) return;
    self.set_local_position(self.local_position() - applied_ + offset);
    applied_ = offset;
}

void Camera_Shake::on_disable() {
    transform().set_local_position(transform().local_position() - applied_);
    // Cleared so that late_update does not subtract the same nudge again after the component is
    // enabled once more.
    applied_ = {0, 0, 0};
}
