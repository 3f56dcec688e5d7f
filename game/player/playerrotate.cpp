/*
 * Yaw is kept as an angle, rotationX, counted from a base rotation that start stores. Each frame
 * update reads the touches and hands the drags to look, which adds them to that angle, mixes in
 * the sideways kick and eases the body towards the sum. While climbing, the ladder's heading
 * replaces the base.
 */
#include "game/player/playerrotate.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"
#include "game/player/aim_assist.h"
#include "game/player/look_math.h"

using player_math::clamp;

void playerrotate::reflect(engine::TypeBuilder<playerrotate>& t) {
    t.field("sensitivityX", &playerrotate::sensitivityX)
        .field("minimumX", &playerrotate::minimumX)
        .field("maximumX", &playerrotate::maximumX)
        .field("rotationX", &playerrotate::rotationX)
        .field("climbing", &playerrotate::climbing)
        .field("offsetX", &playerrotate::offsetX)
        .field("totalOffsetX", &playerrotate::totalOffsetX)
        .field("resetSpeed", &playerrotate::resetSpeed)
        .field("resetDelay", &playerrotate::resetDelay)
        .field("maxKickback", &playerrotate::maxKickback)
        .field("smoothFactor", &playerrotate::smoothFactor)
        .field("tRotation", &playerrotate::tRotation)
        .field("ladderforward", &playerrotate::ladderforward)
        .field("originalRotation", &playerrotate::originalRotation)
        .field("ladderrotation", &playerrotate::ladderrotation)
        .field("xQuaternion", &playerrotate::xQuaternion);
}

float playerrotate::ClampAngle(float angle, float min, float max) {
    return player_math::clamp_angle(angle, min, max);
}

void playerrotate::start() {
    originalRotation = transform().local_rotation();
}

void playerrotate::update() {
    // Read every frame, so a changed setting counts at once; 0.5 stands in until one is saved.
    sensitivityX = prefs().get_float(keys::X_Val, 0.5f);
    const engine::Input& input = engine::Input::of(world());
    const float dt = time().delta_time;
    const int half_width = input.screen_width() / 2;
    for (const engine::Touch& touch : input.touches()) {
        // The left half belongs to the move stick.
        if (!(touch.position.x > static_cast<float>(half_width))) continue;
        // A finger that has just landed ends the whole loop, so touches listed after it also wait
        // for the next frame.
        if (touch.phase == engine::TouchPhase::Began) break;
        look(touch.delta_position.x * aim_assist::look_scale(world(), touch), dt);
    }
}

void playerrotate::look(float movement, float dt) {
    rotationX += movement * sensitivityX;

    // The step back towards zero never exceeds what is left: with totalOffsetX 0.01, resetSpeed 1
    // and dt 0.02, r is 0.01.
    float r =
        totalOffsetX > 0 ? clamp(resetSpeed * dt, 0, totalOffsetX) : clamp(-resetSpeed * dt, totalOffsetX, 0);
    if (resetDelay > 0) {
        r = 0;
        resetDelay = clamp(resetDelay - dt, 0, resetDelay);
    }
    // An even chance flips the kick, so it wanders to both sides.
    if (random().value() < 0.5f) offsetX = -offsetX;
    if ((totalOffsetX >= 0 && totalOffsetX < maxKickback) ||
        (totalOffsetX <= 0 && totalOffsetX > -maxKickback)) {
        totalOffsetX += offsetX;
    } else {
        resetDelay *= 0.5f;
    }
    // The limits apply before the kick and the recovery are added, so the angle can pass them by
    // that much until the next call.
    rotationX = ClampAngle(rotationX, minimumX, maximumX) + offsetX - r;
    if (movement < 0) totalOffsetX += movement * sensitivityX;
    totalOffsetX = std::max(totalOffsetX - r, 0.0f);

    if (climbing) {
        // Face the ladder; yaw goes on from there once the player steps off.
        ladderrotation = engine::look_rotation(ladderforward, engine::kUp);
        // Base and angle change together: an old rotationX on the new base would swing the body
        // off the ladder's heading.
        tRotation = originalRotation = ladderrotation;
        rotationX = 0;
    } else {
        xQuaternion = glm::angleAxis(glm::radians(rotationX), engine::kUp);
        tRotation = originalRotation * xQuaternion;
    }

    // The share of the remaining turn taken now. With smoothFactor 2 and dt 0.02 it is 0.25 at no
    // kick and 0.5 once totalOffsetX reaches 1. smoothFactor divides here, so it must not be zero.
    const float t = clamp(totalOffsetX * smoothFactor, 1, smoothFactor) * dt * 25 / smoothFactor;
    engine::Transform& self = transform();
    self.set_local_rotation(glm::slerp(self.local_rotation(), tRotation, player_math::clamp01(t)));
}
