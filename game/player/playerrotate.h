#pragma once
// Turns the player's body left and right (yaw) from touch drags on the right
// half of the screen, scaled by the saved "X_Val" sensitivity, and faces the
// ladder while the player climbs.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class playerrotate : public engine::Component {
  public:
    float sensitivityX = 1;  // degrees per pixel; replaced every frame by the saved sensitivity
    float minimumX = -360;
    float maximumX = 360;
    float rotationX = 0;    // accumulated degrees from the rotation at start
    bool climbing = false;  // written by the player controller
    float offsetX = 0;      // kick added per processed frame
    float totalOffsetX = 0;
    float resetSpeed = 1;
    float resetDelay = 0;
    float maxKickback = 0;
    float smoothFactor = 2;
    engine::Quat tRotation{1, 0, 0, 0};
    engine::Vec3 ladderforward{0, 0, 1};  // written by the player controller
    engine::Quat originalRotation{1, 0, 0, 0};
    engine::Quat ladderrotation{1, 0, 0, 0};
    engine::Quat xQuaternion{1, 0, 0, 0};

    void start() override;
    void update() override;

    static float ClampAngle(float angle, float min, float max);
    static void reflect(engine::TypeBuilder<playerrotate>& t);

  private:
    // One processed drag of `movement` pixels this frame.
    void look(float movement, float dt);
};
