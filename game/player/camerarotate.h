#pragma once
// Tilts the view up and down (pitch) from touch drags on the right half of
// the screen, scaled by the saved "Y_Val" sensitivity, with a slow idle sway.
// Also the recoil entry of shots and hits, which leaves the view alone.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class camerarotate : public engine::Component {
  public:
    float sensitivityY = 1;
    float minimumY = -70;
    float maximumY = 70;
    float rotationY = 0;
    float offsetY = 0;
    float totalOffsetY = 0;
    float resetSpeed = 1;
    float resetDelay = 0;
    float maxKickback = 0;
    float smoothFactor = 2;
    engine::Quat tRotation{1, 0, 0, 0};
    float idleSway = 0.01f;
    engine::Quat originalRotation{1, 0, 0, 0};
    engine::Quat yQuaternion{1, 0, 0, 0};

    void start() override;
    void update() override;

    // The kick of a shot or a hit; the view does not move.
    void dorecoil(float recoil);

    static float ClampAngle(float angle, float min, float max);
    static void reflect(engine::TypeBuilder<camerarotate>& t);

  private:
    void look(float movement, float dt);
};
