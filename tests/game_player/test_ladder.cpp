#include "engine/core/log.h"
#include "game/player/ladder.h"
#include "player_scene.h"

using namespace test;

namespace {

// A platform whose top is 5 units up and whose wall faces -z at z = 2, and a
// ladder up that wall: a trigger volume in front of it, turned to face away
// from the wall, with its ends on the axis at z = 1.4.
Ladder& tower(PlayerScene& scene, const Vec3& bottom = Vec3(0, 0, 1.4f), const Vec3& top = Vec3(0, 6, 1.4f)) {
    scene.box("tower", Vec3(0, 2.5f, 4), Vec3(4, 5, 4), 1);
    GameObject& volume = scene.object("LadderVolume", Vec3(0, 3.25f, 1.5f));
    volume.transform().set_rotation(engine::quat_from_euler({0, 180, 0}));
    auto& trigger = volume.add_component<engine::BoxCollider>();
    trigger.set_size(Vec3(1.5f, 6.5f, 1));
    trigger.set_trigger(true);
    auto& ladder = volume.add_component<Ladder>();
    ladder.ladderBottom = &scene.object("LadderBottom", bottom);
    ladder.ladderTop = &scene.object("LadderTop", top);
    return ladder;
}

// The player 3.4 units in front of the ladder, facing it, with an inventory to hide.
weaponselector& at_the_foot(PlayerScene& scene) {
    scene.build(Vec3(0, 0, -2));
    weaponselector& inventory = scene.add_inventory({"SMG"});
    scene.steps(5);
    return inventory;
}

TEST(LadderClimb, PushingIntoTheLadderClimbsItWithTheWeaponsAwayAndStepsOntoThePlatform) {
    PlayerScene scene;
    scene.ground();
    tower(scene);
    weaponselector& inventory = at_the_foot(scene);
    scene.hold_stick(0, 10);  // a slight push is a full one

    // Walks to the wall, then goes up: never faster than the climbing speed.
    bool climbed = false;
    float highest_climb_speed = 0;
    for (int i = 0; i < 120 && !climbed; ++i) {
        scene.steps(1);
        climbed = scene.yaw->climbing;
    }
    ASSERT_TRUE(climbed) << "stuck at the foot of the ladder, feet at z " << scene.feet().z;
    EXPECT_TRUE(inventory.hideweapons);
    for (int i = 0; i < 60; ++i) {
        scene.steps(1);
        highest_climb_speed = std::max(highest_climb_speed, scene.cc->velocity().y);
    }
    EXPECT_TRUE(scene.yaw->climbing);
    EXPECT_NEAR(highest_climb_speed, 2, 0.01f);
    // Pulled onto the ladder's axis.
    EXPECT_NEAR(scene.feet().z, 1.4f, 0.06f);
    EXPECT_NEAR(scene.feet().x, 0, 0.06f);

    // Out of the top of the volume, the push carries the player onto the platform.
    for (int i = 0; i < 200 && !(scene.cc->is_grounded() && scene.feet().y > 4); ++i) scene.steps(1);
    scene.hold_stick(0, 0);
    scene.steps(10);
    EXPECT_TRUE(scene.cc->is_grounded());
    EXPECT_NEAR(scene.feet().y, 5, 0.05f);
    EXPECT_GT(scene.feet().z, 2.2f);
    EXPECT_FALSE(scene.yaw->climbing);
    EXPECT_FALSE(inventory.hideweapons);
    EXPECT_FLOAT_EQ(scene.pc->hitpoints, 100);
}

// Come down the ladder, turn round at its foot and push forward: the player walks away.
TEST(LadderClimb, FacingAwayAtTheFootAPushWalksAway) {
    PlayerScene scene;
    scene.ground();
    tower(scene);
    scene.build(Vec3(0, 0, 1.1f));
    scene.player->transform().set_rotation(engine::quat_from_euler({0, 180, 0}));
    scene.steps(5);
    scene.hold_stick(0, 100);
    bool climbed = false;
    for (int i = 0; i < 60; ++i) {
        scene.steps(1);
        climbed |= scene.yaw->climbing;
    }
    EXPECT_FALSE(climbed);
    EXPECT_NEAR(scene.feet().y, 0, 0.05f);
    EXPECT_LT(scene.feet().z, -2) << "walked away from the ladder";
}

TEST(LadderClimb, PullingBackClimbsDownAndLettingGoFalls) {
    PlayerScene scene;
    scene.ground();
    tower(scene);
    at_the_foot(scene);
    scene.hold_stick(0, 100);
    for (int i = 0; i < 150 && scene.feet().y < 2; ++i) scene.steps(1);
    ASSERT_GE(scene.feet().y, 2);

    scene.hold_stick(0, -100);
    scene.steps(10);
    EXPECT_TRUE(scene.yaw->climbing);
    EXPECT_NEAR(scene.cc->velocity().y, -2, 0.01f);

    scene.hold_stick(0, 0);
    scene.steps(10);
    EXPECT_FALSE(scene.yaw->climbing);
    EXPECT_LT(scene.cc->velocity().y, -2.5f) << "falling under gravity, faster than any climb";
}

TEST(LadderClimb, ACrouchingPlayerCannotClimb) {
    PlayerScene scene;
    scene.ground();
    tower(scene);
    at_the_foot(scene);
    scene.hud->Crouch();
    scene.hold_stick(0, 100);
    scene.steps(250);
    EXPECT_FALSE(scene.yaw->climbing);
    EXPECT_NEAR(scene.feet().y, 0, 0.02f);
    EXPECT_NEAR(scene.feet().z, 1.49f, 0.02f) << "stopped by the wall";
}

struct AxisCase {
    const char* name;
    Vec3 bottom, top;
    float player_height;
    Vec3 wanted;
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class LadderAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(LadderAxis, PointsThePlayerAtTheAxisAtItsOwnHeight) {
    const AxisCase& c = GetParam();
    PlayerScene scene;
    scene.ground();
    GameObject& volume = scene.object("LadderVolume", Vec3(0, 0, 0));
    auto& trigger = volume.add_component<engine::BoxCollider>();
    trigger.set_size(Vec3(8, 20, 8));
    trigger.set_trigger(true);
    auto& ladder = volume.add_component<Ladder>();
    ladder.ladderBottom = &scene.object("LadderBottom", c.bottom);
    ladder.ladderTop = &scene.object("LadderTop", c.top);
    // Hovering, so that it stays at the height the case asks for.
    scene.build(Vec3(0.5f, c.player_height, 0.5f));
    scene.pc->gravity = 0;
    scene.steps(2);

    EXPECT_TRUE(ladder.test);
    EXPECT_TRUE(scene.pc->climbladder);
    EXPECT_NEAR(scene.pc->ladderposition.x, c.wanted.x, 1e-4f);
    EXPECT_NEAR(scene.pc->ladderposition.y, c.wanted.y, 1e-4f);
    EXPECT_NEAR(scene.pc->ladderposition.z, c.wanted.z, 1e-4f);
    const Vec3 up = c.top - c.bottom;
    const Vec3 expected_direction = glm::length(up) > 0 ? glm::normalize(up) : Vec3(0);
    EXPECT_NEAR(glm::distance(scene.pc->climbdirection, expected_direction), 0, 1e-5f);
    // The volume faces away from the ladder: the player faces the other way.
    EXPECT_NEAR(glm::distance(scene.pc->ladderforward, -volume.transform().forward()), 0, 1e-5f);

    // Leaving the volume lets go of the ladder.
    scene.player->transform().set_position(Vec3(30, c.player_height, 30));
    scene.steps(2);
    EXPECT_FALSE(scene.pc->climbladder);
    EXPECT_FALSE(ladder.test);
}

INSTANTIATE_TEST_SUITE_P(
    Ladder, LadderAxis,
    ::testing::Values(AxisCase{"vertical", Vec3(1, 0, 2), Vec3(1, 6, 2), 3, Vec3(1, 3, 2)},
                      AxisCase{"leaning_halfway", Vec3(0, 0, 0), Vec3(0, 4, 2), 2, Vec3(0, 2, 1)},
                      AxisCase{"leaning_diagonally", Vec3(-1, 1, -1), Vec3(1, 5, 1), 2,
                               Vec3(-0.5f, 2, -0.5f)},
                      // Bad content: both ends at one height. The axis stands on the bottom end.
                      AxisCase{"flat", Vec3(-1, 1, 0), Vec3(1, 1, 0), 2, Vec3(-1, 2, 0)},
                      AxisCase{"both_ends_in_one_place", Vec3(2, 1, 2), Vec3(2, 1, 2), 2, Vec3(2, 2, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LadderContent, MissingEndsAreReportedOnceAndNothingBreaks) {
    PlayerScene scene;
    scene.ground();
    GameObject& volume = scene.object("LadderVolume");
    auto& trigger = volume.add_component<engine::BoxCollider>();
    trigger.set_size(Vec3(8, 20, 8));
    trigger.set_trigger(true);
    auto& ladder = volume.add_component<Ladder>();
    ladder.ladderBottom = &scene.object("LadderBottom");
    engine::log::Capture log;
    scene.build(Vec3(0.5f, 0, 0.5f));
    scene.steps(20);
    int reports = 0;
    for (const std::string& line : log.lines())
        reports += line.find("LadderVolume (Ladder): ladderTop is not set") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(scene.pc->climbladder);
}

TEST(LadderContent, OtherCollidersInsideAreNotThePlayer) {
    PlayerScene scene;
    scene.ground();
    Ladder& ladder = tower(scene);
    GameObject& crate = scene.object("Crate", Vec3(0, 0.5f, 1.5f));
    crate.add_component<engine::BoxCollider>().set_size(Vec3(0.4f, 0.4f, 0.4f));
    crate.add_component<engine::RigidBody>().set_kinematic(true);
    scene.build(Vec3(0, 0, -10));
    scene.steps(5);
    EXPECT_FALSE(ladder.test);
    EXPECT_FALSE(scene.pc->climbladder);
}

}  // namespace
