/*
 * Checks the character controller against floors, walls, ramps, steps and ceilings. In most tests
 * a component on the character asks in its update whether it is grounded, adds gravity if not, and
 * passes one displacement to move(); a small helper sets the horizontal speed and runs the frames.
 * The others call move() directly or only query the world. Expected positions come from speed
 * times time and from the capsule's radius of 0.5, so a change to the step or the capsule alters
 * them.
 */
#include <glm/gtc/quaternion.hpp>

#include "support.h"

using namespace test;

namespace {

// Walks a character the way the player does, in its update: a horizontal speed, gravity
// while airborne, and the last downward speed kept while grounded.
class Walking : public engine::Component {
  public:
    Vec3 speed{0};
    float fall_speed = 0;
    int airborne_frames = 0;

    // Gravity adds 20 * 0.02 = 0.4 m/s of fall in each airborne frame. fall_speed is not reset on
    // landing, so each later move still presses the capsule onto the floor. move() takes a
    // distance, hence the product with the frame time.
    void update() override {
        auto* cc = get_component<CharacterController>();
        if (!cc->is_grounded()) {
            fall_speed -= 20 * time().delta_time;
            ++airborne_frames;
        }
        cc->move((speed + Vec3(0, fall_speed, 0)) * time().delta_time);
    }
};

struct Walker {
    CharacterController& cc;
    Walking& legs;
    explicit Walker(CharacterController& c) : cc(c), legs(c.game_object().add_component<Walking>()) {}

    // The speed stays set after the frames have run, and the fall speed carries over from one call
    // to the next.
    void walk(Scene& scene, const Vec3& speed, int frames) {
        legs.speed = speed;
        scene.steps(frames);
    }
    Vec3 feet() const { return cc.transform().position(); }
};

// A ramp rising along +z from the origin at `degrees`.
BoxCollider& ramp(Scene& scene, float degrees) {
    // The angle is negative because a positive turn about +x would tip +z downward. The box is
    // then placed so that the middle of its top face's lower edge, (0, 0.1, -10) from its centre,
    // falls on the origin.
    const engine::Quat tilt = glm::angleAxis(glm::radians(-degrees), engine::kRight);
    BoxCollider& r = scene.box("ramp", -(tilt * Vec3(0, 0.1f, -10)), Vec3(6, 0.2f, 20));
    r.transform().set_rotation(tilt);
    return r;
}

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, WalksUpStepsNoHigherThanTheStepOffset) {
    const StepCase& c = GetParam();
    Scene scene;
    scene.ground();
    scene.box("step", Vec3(0, c.height / 2, 5), Vec3(4, c.height, 6));  // its edge at z = 2
    Walker w{scene.character("player", Vec3(0))};
    w.walk(scene, Vec3(0, 0, 4), 100);
    // 100 frames at 4 m/s would cover 8 m. A blocked capsule stops one radius before the edge, at
    // 2 - 0.5 = 1.5.
    if (c.climbs) {
        EXPECT_GT(w.feet().z, 4);
        EXPECT_NEAR(w.feet().y, c.height, 0.03);
        EXPECT_TRUE(w.cc.is_grounded());
    } else {
        EXPECT_NEAR(w.feet().z, 2 - 0.5f, 0.02) << "stopped by the riser";
        EXPECT_NEAR(w.feet().y, 0, 0.03);
    }
}

// The cases close in on the step offset from both sides: 0.29 is climbed, 0.6 is not.
INSTANTIATE_TEST_SUITE_P(Character, Steps,
                         ::testing::Values(StepCase{"low_kerb", 0.1f, true}, StepCase{"stair", 0.25f, true},
                                           StepCase{"at_the_offset", 0.29f, true},
                                           StepCase{"knee_high_wall", 0.6f, false},
                                           StepCase{"waist_high_wall", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Character, SlidesAlongAWall) {
    Scene scene;
    scene.ground();
    scene.box("wall", Vec3(0, 1, 3), Vec3(40, 2, 1));  // its face at z = 2.5
    Walker w{scene.character("player", Vec3(0))};
    w.walk(scene, Vec3(3, 0, 3), 100);  // 2 s heading into the wall at 45 degrees
    EXPECT_NEAR(w.feet().z, 2.5f - 0.5f, 0.03) << "against the wall, not in it";
    EXPECT_GT(w.feet().x, 5.5f) << "sliding along it kept most of the sideways speed";
    EXPECT_TRUE(w.cc.collision_flags() & engine::kCollidedSides);
    EXPECT_TRUE(w.cc.is_grounded());
    EXPECT_NEAR(w.cc.velocity().z, 0, 0.05);
    EXPECT_NEAR(w.cc.velocity().x, 3, 0.05);
}

TEST(Character, StaysGroundedStandingOnAWalkableSlopeAndWalksUpIt) {
    Scene scene;
    ramp(scene, 30);
    Walker w{scene.character("player", Vec3(0, 3, 5))};
    w.walk(scene, Vec3(0), 50);
    ASSERT_TRUE(w.cc.is_grounded());
    const Vec3 rest = w.feet();
    int grounded = 0;
    for (int i = 0; i < 100; ++i) {
        w.walk(scene, Vec3(0), 1);
        grounded += w.cc.is_grounded();
    }
    EXPECT_EQ(grounded, 100);
    EXPECT_NEAR(glm::length(w.feet() - rest), 0, 0.01) << "does not slide down";
    w.walk(scene, Vec3(0, 0, 2), 50);
    // 2 m/s for 1 s is spent along the slope, which leaves 2 * cos 30 = 1.73 along z.
    EXPECT_NEAR(w.feet().z, rest.z + 2 * std::cos(glm::radians(30.0f)), 0.3);
    EXPECT_GT(w.feet().y, rest.y + 0.5f);
    EXPECT_TRUE(w.cc.is_grounded());
}

TEST(Character, CannotWalkUpASlopeSteeperThanTheLimit) {
    Scene scene;
    scene.ground();
    ramp(scene, 60);
    Walker w{scene.character("player", Vec3(0, 0, -2))};
    w.walk(scene, Vec3(0, 0, 3), 150);
    EXPECT_LT(w.feet().y, 0.6f);
    EXPECT_LT(w.feet().z, 0.5f);
}

TEST(Character, FallsAndLands) {
    Scene scene;
    scene.ground();
    Walker w{scene.character("player", Vec3(0, 3, 0))};
    w.walk(scene, Vec3(0), 2);
    EXPECT_FALSE(w.cc.is_grounded());
    EXPECT_LT(w.cc.velocity().y, 0);
    w.walk(scene, Vec3(0), 60);
    EXPECT_TRUE(w.cc.is_grounded());
    EXPECT_TRUE(w.cc.collision_flags() & engine::kCollidedBelow);
    EXPECT_NEAR(w.feet().y, 0, 0.03);
    // 3 m under 20 m/s^2 takes about 0.55 s: some 27 frames in the air.
    EXPECT_NEAR(w.legs.airborne_frames, 28, 3);
    // The walker still asks for about 11 m/s downward here; velocity() must report the motion that
    // took place.
    EXPECT_NEAR(w.cc.velocity().y, 0, 0.5) << "stands still once landed";
}

TEST(Character, AJumpStopsAtTheCeiling) {
    Scene scene;
    scene.ground();
    scene.box("ceiling", Vec3(0, 3, 0), Vec3(4, 1, 4));  // its underside at 2.5
    CharacterController& cc = scene.character("player", Vec3(0));
    scene.steps();
    cc.move(Vec3(0, -0.1f, 0));
    const uint32_t flags = cc.move(Vec3(0, 2, 0));
    EXPECT_TRUE(flags & engine::kCollidedAbove);
    EXPECT_NEAR(cc.transform().position().y, 0.5f, 0.03);
    EXPECT_FALSE(cc.is_grounded());
}

TEST(Character, CrouchedItPassesUnderWhatBlocksItStanding) {
    Scene scene;
    scene.ground();
    scene.box("beam", Vec3(0, 2, 3), Vec3(4, 1, 1));  // its underside at 1.5
    Walker w{scene.character("player", Vec3(0))};
    w.walk(scene, Vec3(0, 0, 3), 60);
    EXPECT_LT(w.feet().z, 2.5f - 0.5f + 0.05f) << "standing, the beam stops it";
    // Height and centre must change together: with a height of 1 and the old centre at 1, the
    // capsule would hang from 0.5 to 1.5 and the feet would leave the origin.
    w.cc.set_height(1);
    w.cc.set_center(Vec3(0, 0.5f, 0));
    w.walk(scene, Vec3(0, 0, 3), 60);
    EXPECT_GT(w.feet().z, 5) << "crouched, it goes under";
    EXPECT_NEAR(w.feet().y, 0, 0.03);
    EXPECT_NEAR(w.cc.bounds().max.y, 1, 0.02);
    EXPECT_TRUE(w.cc.is_grounded());
}

TEST(Character, IsPushedOutOfAWallMovedIntoIt) {
    Scene scene;
    scene.ground();
    Walker w{scene.character("player", Vec3(0))};
    w.walk(scene, Vec3(0), 5);
    BoxCollider& wall = scene.box("wall", Vec3(0, 1, 0.8f), Vec3(4, 2, 1));  // 0.2 into the capsule
    w.walk(scene, Vec3(0), 3);
    // The wall's near face is at 0.8 - 0.5 = 0.3, so the capsule must end one radius before it, at
    // -0.2.
    EXPECT_NEAR(w.feet().z, 0.3f - 0.5f, 0.02);
    EXPECT_NEAR(w.feet().y, 0, 0.02);
    EXPECT_TRUE(w.cc.is_grounded());
    (void)wall;
}

TEST(Character, WhatItCarriesDoesNotStopIt) {
    Scene scene;
    scene.ground();
    Walker w{scene.character("player", Vec3(0))};
    GameObject& gun = scene.object("gun", Vec3(0, 1.5f, 0.8f), &w.cc.game_object());
    // The gun's box spans z 0.4 to 1.2 and so overlaps the capsule's front at 0.5; as a child of
    // the character it must not block.
    gun.add_component<BoxCollider>().set_size(Vec3(0.2f, 0.2f, 0.8f));
    w.walk(scene, Vec3(0, 0, 3), 50);
    EXPECT_NEAR(w.feet().z, 3, 0.05);
    EXPECT_NEAR(gun.transform().position().z, 3.8f, 0.05);
}

TEST(Character, SwitchedOffItNeitherMovesNorStands) {
    Scene scene;
    scene.ground();
    Walker w{scene.character("player", Vec3(0))};
    w.walk(scene, Vec3(0), 5);
    ASSERT_TRUE(w.cc.is_grounded());
    w.cc.set_enabled(false);
    EXPECT_FALSE(w.cc.is_grounded());
    EXPECT_EQ(w.cc.move(Vec3(1, 0, 0)), engine::kCollidedNone);
    EXPECT_EQ(w.feet(), Vec3(0, 0, 0));
    EXPECT_FALSE(scene.physics.raycast(Vec3(-3, 1, 0), Vec3(1, 0, 0))) << "not in the way of anything";
}

TEST(Character, BlocksRaysAndIsFoundByOverlaps) {
    Scene scene;
    CharacterController& cc = scene.character("player", Vec3(0));
    auto hit = scene.physics.raycast(Vec3(-3, 1, 0), Vec3(1, 0, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cc);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-2);
    // The sphere reaches back to z = 0.4, 0.1 into the capsule. No step has run, so the queries
    // must see a collider that was just created.
    auto found = scene.physics.overlap_sphere(Vec3(0, 1, 1), 0.6f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &cc);
}

}  // namespace
