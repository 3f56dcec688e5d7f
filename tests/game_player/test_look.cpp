/*
 * Drags simulated fingers over the look half of the screen and checks how far the body turns and
 * the camera tilts. A Finger injects touches, and a call to steps lets the scene act on them. The
 * scripts first add the drag to a target, rotationX for yaw and rotationY for pitch, then ease the
 * transforms toward it. Most checks read the targets, which change at once; yaw_of and pitch_of
 * read the eased result.
 */
#include <cmath>

#include "game/mission/keys.h"
#include "player_scene.h"

using namespace test;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// The screen is 1280 pixels wide: x above 640 is the look half.
constexpr Vec2 kRightHalf{900, 300};
constexpr Vec2 kLeftHalf{200, 300};

// Keeps a reference to the scene, so it must not outlive it. Nothing is seen until the next steps
// call, and the touch stays down until lift. Fingers down together need different ids.
struct Finger {
    PlayerScene& scene;
    int64_t id;
    Vec2 at;
    // Down this frame: seen as just begun.
    Finger(PlayerScene& s, int64_t finger, Vec2 where) : scene(s), id(finger), at(where) {
        scene.input.inject_touch(id, TouchPhase::Began, at);
    }
    // Takes an offset in pixels and adds it to the last position, so repeated calls make one
    // continuous drag.
    void move(Vec2 by) {
        at += by;
        scene.input.inject_touch(id, TouchPhase::Moved, at);
    }
    void lift() { scene.input.inject_touch(id, TouchPhase::Ended, at); }
};

// Brings angles above 180 into the negative range, so a turn of -10 that is read back as 350
// compares as -10.
float yaw_of(const GameObject& o) {
    float y = engine::euler_from_quat(o.transform().local_rotation()).y;
    return y > 180 ? y - 360 : y;
}
float pitch_of(const GameObject& o) {
    float x = engine::euler_from_quat(o.transform().local_rotation()).x;
    return x > 180 ? x - 360 : x;
}

struct LookScene : PlayerScene {
    LookScene() {
        ground();
        build();
        // Left on, the sway would add a little to rotationY on each frame with a finger down.
        pitch->idleSway = 0;  // so the angles read exactly
        steps(2);
    }
};

struct SensitivityCase {
    const char* name;
    float saved;  // < 0: key absent
    Vec2 drag;    // pixels in one frame
    float yaw, pitch;
};

void PrintTo(const SensitivityCase& c, std::ostream* os) {
    *os << c.name;
}

class LookSensitivity : public ::testing::TestWithParam<SensitivityCase> {};

TEST_P(LookSensitivity, ScalesTheDragByTheSavedValueAndLimitsThePitch) {
    const SensitivityCase& c = GetParam();
    LookScene scene;
    if (c.saved >= 0) {
        // Saved after the scene has already run two frames, so this also shows that a changed
        // setting takes effect without rebuilding the player.
        scene.prefs.set_float(keys::X_Val, c.saved);
        scene.prefs.set_float(keys::Y_Val, c.saved);
    }
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    f.move(c.drag);
    scene.steps(1);
    EXPECT_NEAR(scene.yaw->rotationX, c.yaw, 1e-3f);
    EXPECT_NEAR(scene.pitch->rotationY, c.pitch, 1e-3f);
}

// Degrees are pixels times the saved value: -100 at 0.2 gives -20. At 0.5 a drag of 200 would give
// 100 and is cut to 70, and -300 would give -150 and is cut to -70.
INSTANTIATE_TEST_SUITE_P(
    Look, LookSensitivity,
    ::testing::Values(SensitivityCase{"absent_keys_are_half", -1, Vec2(100, 100), 50, 50},
                      SensitivityCase{"saved_value", 0.2f, Vec2(-100, 100), -20, 20},
                      SensitivityCase{"dragging_down_looks_down", 0.5f, Vec2(0, -60), 0, -30},
                      SensitivityCase{"pitch_stops_at_70", 0.5f, Vec2(0, 200), 0, 70},
                      SensitivityCase{"and_at_minus_70", 0.5f, Vec2(0, -300), 0, -70}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Look, ClampAngleWrapsOnceThenLimits) {
    struct Case {
        float angle, min, max, expected;
    };
    // One turn at most is added or taken off: 725 becomes 365, still too large, and is cut to 360,
    // while -400 becomes -40 and fits. In the last case min is above max, and min wins.
    for (const Case& c : {Case{370, -360, 360, 10}, Case{-365, -360, 360, -5}, Case{725, -360, 360, 360},
                          Case{80, -70, 70, 70}, Case{-400, -70, 70, -40}, Case{5, 10, 0, 10}}) {
        EXPECT_FLOAT_EQ(playerrotate::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
        EXPECT_FLOAT_EQ(camerarotate::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
    }
}

TEST(Look, YawTurnsWithoutAFeltLimit) {
    LookScene scene;
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    // Seven drags of 120 pixels: 7 × 60 degrees = 420, wrapped past 360 to 60.
    for (int i = 0; i < 7; ++i) {
        // The finger ends at x = 1740, beyond the screen edge; only the distance dragged matters
        // here.
        f.move(Vec2(120, 0));
        scene.steps(1);
    }
    EXPECT_NEAR(scene.yaw->rotationX, 60, 1e-3f);
}

TEST(Look, EachProcessedFrameClosesAQuarterOfTheGapAndALiftedFingerStopsTheEasing) {
    LookScene scene;
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    f.move(Vec2(80, 80));  // 40 degrees of each
    scene.steps(1);
    // 12.5 × 0.02 s of the remaining angle per frame.
    EXPECT_NEAR(yaw_of(*scene.player), 10, 0.01f);
    EXPECT_NEAR(pitch_of(*scene.camera), -10, 0.01f) << "looking up tilts the nose up: negative pitch";
    scene.steps(1);  // the finger rests on the screen: still easing
    EXPECT_NEAR(yaw_of(*scene.player), 17.5f, 0.01f);
    EXPECT_NEAR(pitch_of(*scene.camera), -17.5f, 0.01f);
    f.lift();
    scene.steps(1);
    EXPECT_NEAR(yaw_of(*scene.player), 23.125f, 0.01f) << "the frame the finger lifts still counts";
    scene.steps(5);
    EXPECT_NEAR(yaw_of(*scene.player), 23.125f, 0.01f) << "then the easing stops where it is";
    EXPECT_NEAR(scene.yaw->rotationX, 40, 1e-3f);
}

TEST(Look, TheMoveStickHalfNeverTurnsTheView) {
    LookScene scene;
    Finger f(scene, 1, kLeftHalf);
    scene.steps(1);
    for (int i = 0; i < 5; ++i) {
        f.move(Vec2(80, 100));  // up to x = 600, still on the stick's half
        scene.steps(1);
    }
    // One drag let through would show plainly, since 80 pixels are worth 40 degrees.
    EXPECT_FLOAT_EQ(scene.yaw->rotationX, 0);
    EXPECT_FLOAT_EQ(scene.pitch->rotationY, 0);
}

TEST(Look, AFingerGoingDownEndsThePitchButTheYawOnlyOnTheLookHalf) {
    LookScene scene;
    Finger look(scene, 1, kRightHalf);
    scene.steps(1);

    // A finger touches down on the stick: the pitch stops at it, the yaw skips it.
    look.move(Vec2(20, 20));
    Finger stick(scene, 2, kLeftHalf);
    scene.steps(1);
    EXPECT_NEAR(scene.yaw->rotationX, 10, 1e-3f);
    EXPECT_NEAR(scene.pitch->rotationY, 10, 1e-3f) << "the look finger came before the new one";

    // A new finger first in the list: nothing for the pitch; the yaw goes on past a left-half one.
    stick.lift();
    look.lift();
    // Lets both lifted fingers leave the list, so that finger 3 is the first in it.
    scene.steps(2);
    Finger first(scene, 3, kLeftHalf);
    scene.steps(1);
    Finger second(scene, 4, kRightHalf);
    first.move(Vec2(0, 0));
    scene.steps(1);
    // Adds 20 degrees to the 10 from the first part.
    second.move(Vec2(40, 40));
    Finger third(scene, 5, kLeftHalf + Vec2(10, 0));
    scene.steps(1);
    // Order: 3 (left, resting), 4 (right, moved), 5 (left, begun).
    EXPECT_NEAR(scene.yaw->rotationX, 30, 1e-3f);
    EXPECT_NEAR(scene.pitch->rotationY, 30, 1e-3f);

    // A new finger on the look half stops both.
    Finger fourth(scene, 6, kRightHalf + Vec2(100, 0));
    second.move(Vec2(40, 40));
    scene.steps(1);
    EXPECT_NEAR(scene.yaw->rotationX, 50, 1e-3f) << "finger 4 comes before the new one";
    third.lift();
    first.lift();
    scene.steps(1);
    // Now 4 then 6, both resting.
    second.move(Vec2(-40, -40));
    // Both fingers count in the same frame: one takes 20 degrees off and the other puts them back,
    // so the targets stay at 50.
    fourth.move(Vec2(40, 40));
    scene.steps(1);
    EXPECT_NEAR(scene.yaw->rotationX, 50, 1e-3f);
    EXPECT_NEAR(scene.pitch->rotationY, 50, 1e-3f);
}

TEST(Look, ShotsAndHitsLeaveBothAnglesAlone) {
    LookScene scene;
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    f.move(Vec2(30, 30));
    scene.steps(3);
    const float yaw = scene.yaw->rotationX, pitch = scene.pitch->rotationY;
    const engine::Quat view = scene.camera->transform().local_rotation();
    scene.pitch->dorecoil(5);
    scene.pc->Damage(20);  // sends "dorecoil" to the camera
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.yaw->rotationX, yaw);
    EXPECT_FLOAT_EQ(scene.pitch->rotationY, pitch);
    // Only the easing toward the same target moved the view.
    EXPECT_NEAR(std::abs(glm::dot(view, scene.camera->transform().local_rotation())), 1, 1e-3f);
}

TEST(Look, TheIdleSwayStaysInThePitch) {
    // Uses the plain PlayerScene because LookScene turns the sway off.
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.steps(2);
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    double sway = 0;
    for (int i = 0; i < 50; ++i) {
        scene.steps(1);
        // Repeats the sway formula with the time of the frame just run. The finger rests without
        // dragging, so the sum is all that rotationY should hold.
        sway += std::sin(scene.world.time().time) * 0.01;
    }
    EXPECT_NEAR(scene.pitch->rotationY, sway, 1e-4);
}

TEST(Look, WhileClimbingTheBodyFacesTheLadderAndYawGoesOnFromThere) {
    LookScene scene;
    Finger f(scene, 1, kRightHalf);
    scene.steps(1);
    f.move(Vec2(60, 0));
    scene.steps(1);
    scene.yaw->climbing = true;
    scene.yaw->ladderforward = Vec3(1, 0, 0);
    // Sixty frames leave next to nothing of the gap, so the body has reached the ladder's
    // direction, +X, which is a yaw of 90.
    scene.steps(60);
    EXPECT_NEAR(yaw_of(*scene.player), 90, 0.1f);
    EXPECT_FLOAT_EQ(scene.yaw->rotationX, 0);
    scene.yaw->climbing = false;
    f.move(Vec2(-40, 0));
    scene.steps(60);
    // The target restarted from 0 at the ladder's facing, so the drag of -40 pixels gives 90 - 20
    // = 70; the 30 degrees from before the climb are gone.
    EXPECT_NEAR(yaw_of(*scene.player), 70, 0.1f);
}

}  // namespace
