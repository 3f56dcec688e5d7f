// Touch aim assist: a finger's look drag is slowed while the crosshair is over a soldier, by
// the saved setting; the mouse and the desktop's controls, and a crosshair over anything else,
// turn the view at the full rate.
#include "game/mission/keys.h"
#include "game/player/aim_assist.h"
#include "weapon_scene.h"

using namespace test;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct Case {
    const char* name;
    int setting;       // -1: nothing saved
    bool mouse;        // the finger stands for the desktop's mouse
    const char* tag;   // of what stands under the crosshair
    float scale;       // of the drag the look takes
};

class AimAssist : public ::testing::TestWithParam<Case> {};

TEST_P(AimAssist, ALookDragOverASoldierIsSlowedOnTouchOnly) {
    const Case& c = GetParam();
    WeaponScene s;
    s.camera->set_tag("MainCamera");
    if (c.setting >= 0) s.prefs.set_int(keys::Aim_Assist, c.setting);
    s.target(12, c.tag);
    s.steps(2);
    // Ten frames of 2 pixels to the right on the look half: 10 degrees at "X_Val" 0.5, which keeps
    // the crosshair on the 2 m wide target 12 m away.
    Vec2 at{900, 300};
    s.input.inject_touch(7, TouchPhase::Began, at, c.mouse);
    s.steps(1);
    const float before = s.yaw->rotationX;
    for (int i = 0; i < 10; ++i) {
        at.x += 2;
        s.input.inject_touch(7, TouchPhase::Moved, at, c.mouse);
        s.steps(1);
    }
    EXPECT_NEAR(s.yaw->rotationX - before, 10 * c.scale, 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimAssist,
    ::testing::Values(Case{"low_by_default", -1, false, "Enemy", aim_assist::kScale[1]},
                      Case{"high", 2, false, "Enemy", aim_assist::kScale[2]},
                      Case{"off", 0, false, "Enemy", 1}, Case{"the_mouse_is_never_helped", 2, true, "Enemy", 1},
                      Case{"not_over_a_soldier", 2, false, "metal", 1}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
