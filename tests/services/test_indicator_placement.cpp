/*
 * Checks the rule that turns a target's viewport point and camera-local direction into a screen
 * position and a turn for its mark. One test walks a table of hand-worked cases, one sweeps a full
 * circle of directions both ahead and behind, and one feeds NaN and a buffer larger than the
 * screen. The function is called directly with plain values, so no world, camera or canvas has to
 * be built. Positions are in pixels with y up, and angles are in degrees counted anticlockwise
 * from pointing right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/services/indicator_placement.h"

using engine::IndicatorPlacement;
using engine::place_indicator;
using engine::Vec2;
using engine::Vec3;

namespace {

// Together with the buffer of 40 this keeps marks between x 40 and 1240 and between y 40 and 680.
const Vec2 kScreen{1280, 720};
constexpr float kBuffer = 40;

// Angles compared on the circle, so 180 and -180 agree.
float angle_gap(float a, float b) {
    // For 180 and -180 the difference is 360, which fmod brings to 0; for 350 and 10 it is 340,
    // and the shorter way round is 20.
    float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(IndicatorPlacement, RulesForWhereTheMarkGoes) {
    // In view, the expected position is the viewport point times the screen size: {0.25, 0.75}
    // gives 320, 540. In the sideways cases behind the camera the viewport x lies on the opposite
    // side from camera_local.x, so an answer taken from the viewport would land on the wrong edge.
    struct Case {
        const char* what;
        Vec3 viewport;
        Vec3 camera_local;
        bool off_screen;
        Vec2 position;
        float angle;
    };
    // Camera-local directions are chosen to match the viewport points (x right, y up, z ahead).
    const Case cases[] = {
        {"straight ahead: the screen centre, unturned", {0.5f, 0.5f, 10}, {0, 0, 10}, false, {640, 360}, 0},
        {"in view, off centre: on the target", {0.25f, 0.75f, 10}, {-3, 2, 10}, false, {320, 540}, 0},
        {"in view but inside the buffer: held at the buffer",
         {0.01f, 0.5f, 10},
         {-5, 0, 10},
         false,
         {kBuffer, 360},
         0},
        {"to the right, level: right edge, pointing right",
         {1.6f, 0.5f, 10},
         {12, 0, 10},
         true,
         {1280 - kBuffer, 360},
         0},
        {"to the left, level: left edge, pointing left",
         {-0.6f, 0.5f, 10},
         {-12, 0, 10},
         true,
         {kBuffer, 360},
         180},
        {"above: top edge, pointing up", {0.5f, 1.8f, 10}, {0, 9, 10}, true, {640, 720 - kBuffer}, 90},
        {"below: bottom edge, pointing down", {0.5f, -0.8f, 10}, {0, -9, 10}, true, {640, kBuffer}, -90},
        {"behind, to the right: right edge, though the projection mirrors it",
         {0.2f, 0.5f, -5},
         {4, 0, -5},
         true,
         {1280 - kBuffer, 360},
         0},
        {"behind, to the left: left edge", {0.8f, 0.5f, -5}, {-4, 0, -5}, true, {kBuffer, 360}, 180},
        {"straight behind: bottom centre, pointing down",
         {0.5f, 0.5f, -5},
         {0, 0, -5},
         true,
         {640, kBuffer},
         -90},
        {"exactly on the camera: as straight behind", {0.5f, 0.5f, 0}, {0, 0, 0}, true, {640, kBuffer}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndicatorPlacement p = place_indicator(c.viewport, c.camera_local, kScreen, kBuffer);
        EXPECT_EQ(p.off_screen, c.off_screen);
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f);
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f);
        EXPECT_LT(angle_gap(p.angle, c.angle), 0.01f);
    }
}

TEST(IndicatorPlacement, OffScreenMarksStayInsideTheBufferAndPointAlongTheTargetsDirection) {
    // Every direction round the camera, ahead and behind.
    for (int step = 0; step < 72; ++step) {
        const float a = glm::radians(step * 5.0f);
        // The viewport offset has length 3, so even on a diagonal each coordinate is about 2.1
        // from the centre, far past the 0.5 where the screen ends.
        for (float depth : {8.0f, -8.0f}) {
            const Vec3 local{std::cos(a) * 50, std::sin(a) * 50, depth};
            // Far outside the view whichever way it lies.
            const Vec3 viewport{0.5f + std::cos(a) * 3, 0.5f + std::sin(a) * 3, depth};
            IndicatorPlacement p = place_indicator(viewport, local, kScreen, kBuffer);
            SCOPED_TRACE(testing::Message() << "direction " << step * 5 << " depth " << depth);
            ASSERT_TRUE(p.off_screen);
            EXPECT_GE(p.position.x, kBuffer - 1e-3f);
            EXPECT_LE(p.position.x, kScreen.x - kBuffer + 1e-3f);
            EXPECT_GE(p.position.y, kBuffer - 1e-3f);
            EXPECT_LE(p.position.y, kScreen.y - kBuffer + 1e-3f);
            // On the buffered edge: touching one side of the inner rectangle.
            const bool on_side = std::abs(p.position.x - kBuffer) < 0.01f ||
                                 std::abs(p.position.x - (kScreen.x - kBuffer)) < 0.01f ||
                                 std::abs(p.position.y - kBuffer) < 0.01f ||
                                 std::abs(p.position.y - (kScreen.y - kBuffer)) < 0.01f;
            // The range checks above would also accept a mark floating in the middle of the
            // screen; this one does not.
            EXPECT_TRUE(on_side);
            // Seen from the centre the mark lies in the target's direction, and points that way.
            const Vec2 from_center = p.position - kScreen * 0.5f;
            // atan2 answers between -180 and 180 while the steps run up to 355, so straight down
            // is -90 against 270; the gap between them is 0.
            EXPECT_LT(angle_gap(glm::degrees(std::atan2(from_center.y, from_center.x)), step * 5.0f), 0.05f);
            EXPECT_LT(angle_gap(p.angle, step * 5.0f), 0.01f);
        }
    }
}

TEST(IndicatorPlacement, BadInputStaysOnScreen) {
    const float nan = std::nanf("");
    const IndicatorPlacement p = place_indicator({nan, nan, nan}, {nan, nan, nan}, kScreen, kBuffer);
    EXPECT_TRUE(p.off_screen);
    // NaN makes any ordered comparison false, so finiteness has to be asked for directly.
    EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
    // A buffer wider than the screen holds the mark at the centre instead of flipping it out.
    const IndicatorPlacement wide = place_indicator({3, 0.5f, 10}, {30, 0, 10}, {200, 100}, 500);
    // With a buffer of 500 on a 200 x 100 screen the limits cross, 500 on the left against -300 on
    // the right, and the expected answer is the middle, 100, 50.
    EXPECT_NEAR(wide.position.x, 100, 1e-3f);
    EXPECT_NEAR(wide.position.y, 50, 1e-3f);
}

}  // namespace
