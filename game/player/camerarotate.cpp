/*
 * Adds up finger drags in rotationY and eases the camera's local rotation towards the pitch that
 * gives. The per-frame update picks the touches that count and passes each one's movement to look,
 * which clamps, sways and eases. The target is built on the rotation saved in start, so that must
 * run first. In a frame with no such touch nothing moves, the sway included.
 */
#include "game/player/camerarotate.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"
#include "game/player/aim_assist.h"
#include "game/player/look_math.h"

using player_math::clamp;

void camerarotate::reflect(engine::TypeBuilder<camerarotate>& t) {
    t.field("sensitivityY", &camerarotate::sensitivityY)
        .field("minimumY", &camerarotate::minimumY)
        .field("maximumY", &camerarotate::maximumY)
        .field("rotationY", &camerarotate::rotationY)
        .field("offsetY", &camerarotate::offsetY)
        .field("totalOffsetY", &camerarotate::totalOffsetY)
        .field("resetSpeed", &camerarotate::resetSpeed)
        .field("resetDelay", &camerarotate::resetDelay)
        .field("maxKickback", &camerarotate::maxKickback)
        .field("smoothFactor", &camerarotate::smoothFactor)
        .field("tRotation", &camerarotate::tRotation)
        .field("idleSway", &camerarotate::idleSway)
        .field("originalRotation", &camerarotate::originalRotation)
        .field("yQuaternion", &camerarotate::yQuaternion)

        .method("dorecoil", &camerarotate::dorecoil);
}

float camerarotate::ClampAngle(float angle, float min, float max) {
    return player_math::clamp_angle(angle, min, max);
}

void camerarotate::start() {
    originalRotation = transform().local_rotation();
}

void camerarotate::dorecoil(float) {}

void camerarotate::update() {
    // Read every frame, so a changed setting works at once.
    sensitivityY = prefs().get_float(keys::Y_Val, 0.5f);
    const engine::Input& input = engine::Input::of(world());
    const float dt = time().delta_time;
    const int half_width = input.screen_width() / 2;
    for (const engine::Touch& touch : input.touches()) {
        // A finger going down anywhere, the move stick included, ends this frame's pitch.
        if (touch.phase == engine::TouchPhase::Began) break;
        // A touch exactly on the middle counts as left.
        if (!(touch.position.x > static_cast<float>(half_width))) continue;
        look(touch.delta_position.y * aim_assist::look_scale(world(), touch), dt);
    }
}

void camerarotate::look(float movement, float dt) {
    rotationY += movement * sensitivityY;

    // The share of totalOffsetY to give back this call, at most what is there; while resetDelay
    // runs, nothing is given back.
    float r = clamp(resetSpeed * dt, 0, totalOffsetY);
    if (resetDelay > 0) {
        r = 0;
        resetDelay = clamp(resetDelay - dt, 0, resetDelay);
    }
    // With the defaults (maxKickback 0, totalOffsetY 0) this test fails, so offsetY is zeroed and
    // no offset builds up.
    if (totalOffsetY < maxKickback) {
        totalOffsetY += offsetY;
    } else {
        offsetY = 0;
        resetDelay *= 0.5f;
    }
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    // A negative movement uses up the offset as well; the max below stops it at 0.
    if (movement < 0) totalOffsetY += movement * sensitivityY;
    totalOffsetY = std::max(totalOffsetY - r, 0.0f);
    // Added after the clamp, so the pitch can pass a limit by up to idleSway until the next call
    // clamps it again.
    rotationY += std::sin(static_cast<float>(time().time)) * idleSway;

    yQuaternion = glm::angleAxis(glm::radians(-rotationY), engine::kRight);
    tRotation = originalRotation * yQuaternion;

    // With smoothFactor 2 and no offset, a 1/60 s frame gives 1 * 25 / 60 / 2, about 0.21 of the
    // way to the target; an offset of 1 or more doubles that. A 0.1 s frame gives 1.25, which
    // clamp01 cuts to 1 so the view can't overshoot.
    const float t = clamp(totalOffsetY * smoothFactor, 1, smoothFactor) * dt * 25 / smoothFactor;
    engine::Transform& self = transform();
    const engine::Vec3 eased =
        engine::euler_from_quat(glm::slerp(self.local_rotation(), tRotation, player_math::clamp01(t)));
    const engine::Vec3 current = self.local_euler_angles();
    // Only the pitch changes; yaw belongs to the body.
    self.set_local_euler_angles({eased.x, current.y, current.z});
}
