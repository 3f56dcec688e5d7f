/*
 * Checks when physics steps run and which colliders the physics world holds as scenes load, unload
 * and copy templates. The clock cases feed one frame to a world and compare the step count with
 * the ball's speed, so a step that is counted but not simulated would fail. The other tests look
 * at the results through raycasts, overlap queries or Bullet's own object count.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/core/template.h"
#include "support.h"

using namespace test;

namespace {

// One row of the Clock table: a single frame and the steps it must cause.
struct ClockCase {
    const char* name;
    float time_scale;
    float frame_seconds;
    uint64_t steps;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class Clock : public ::testing::TestWithParam<ClockCase> {};

// One physics step per fixed step of the scaled clock, no more than the runtime allows per frame.
TEST_P(Clock, StepsPerFrame) {
    const ClockCase& c = GetParam();
    Scene scene;
    RigidBody& ball = scene.ball("ball", Vec3(0, 100, 0));
    scene.world.set_time_scale(c.time_scale);
    scene.world.step(c.frame_seconds);
    EXPECT_EQ(scene.physics.step_count(), c.steps);
    EXPECT_NEAR(ball.velocity().y, -9.81f * kStep * c.steps, 1e-3);
}

// Steps are scaled time divided by 0.02: 0.1 gives 5, and 0.08 at half speed gives 2. A frame of 2
// s would need 100 but is held to 8, and 0.01 is too short for one.
INSTANTIATE_TEST_SUITE_P(Physics, Clock,
                         ::testing::Values(ClockCase{"one_fixed_step", 1, 0.02f, 1},
                                           ClockCase{"a_short_frame_waits", 1, 0.01f, 0},
                                           ClockCase{"a_long_frame_catches_up", 1, 0.1f, 5},
                                           ClockCase{"a_stall_is_capped", 1, 2.0f, 8},
                                           ClockCase{"slow_motion", 0.5f, 0.08f, 2},
                                           ClockCase{"paused", 0, 0.1f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Physics, ATemplateProjectileKeepsItsSettingsInEveryCopy) {
    Scene scene;
    scene.ground();
    engine::Template shell("Shell");
    shell.root().set_layer(5);
    auto& collider = shell.root().add_component<SphereCollider>();
    collider.set_radius(0.25f);
    auto& body = shell.root().add_component<RigidBody>();
    body.set_mass(3);
    body.set_use_gravity(false);

    GameObject& a = scene.world.instantiate(shell.root(), Vec3(0, 2, 0), engine::Quat(1, 0, 0, 0));
    GameObject& b = scene.world.instantiate(shell.root(), Vec3(5, 2, 0), engine::Quat(1, 0, 0, 0));
    for (GameObject* copy : {&a, &b}) {
        RigidBody& rb = *copy->get_component<RigidBody>();
        // Read before any step: 30 / 3 = 10, so a copy left with another mass shows here.
        rb.add_force(Vec3(0, 0, 30), engine::ForceMode::Impulse);
        EXPECT_NEAR(rb.velocity().z, 10, 1e-4) << "mass 3 copied";
    }
    scene.steps(10);
    EXPECT_NEAR(a.transform().position().y, 2, 1e-4) << "gravity off copied";
    // The mask admits layer 5 alone, so the ground on layer 0 cannot answer for the copy.
    auto hit = scene.physics.raycast(Vec3(5, 2, -10), Vec3(0, 0, 1), 100, engine::LayerMask{1u << 5});
    ASSERT_TRUE(hit) << "layer copied";
    EXPECT_EQ(hit->game_object, &b);
    EXPECT_NEAR(hit->point.z, b.transform().position().z - 0.25f, 1e-2) << "radius copied";
    // Three are the ground and the two copies.
    EXPECT_EQ(scene.physics.overlap_sphere(Vec3(0), 100).size(), 3u)
        << "the template itself is not in the world";
}

TEST(Physics, UnloadingTheSceneTakesItsCollidersAlong) {
    Scene scene;
    scene.ground();
    scene.ball("ball", Vec3(0, 2, 0));
    GameObject& keeper = scene.box("keeper", Vec3(10, 0, 0), Vec3(1)).game_object();
    scene.world.mark_persistent(keeper);
    scene.steps(3);
    scene.world.unload_scene();
    scene.steps(3);
    std::vector<Collider*> left = scene.physics.overlap_sphere(Vec3(0), 100);
    // Stops the test here if the count is wrong, since the next line indexes the first element.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(&left[0]->game_object(), &keeper);
}

// A loaded scene's colliders are in Bullet once it finishes loading (the SceneLoaded phase), so
// its first frame builds none of them; until then they wait, however many were switched on.
TEST(Physics, ASceneCollidersAreBuiltAsItFinishesLoading) {
    Scene scene;
    scene.ground();
    for (int i = 0; i < 100; ++i) scene.box("crate", Vec3(static_cast<float>(i), 0.5f, 3), Vec3(1));
    scene.ball("ball", Vec3(0, 2, 0));
    const auto& bullet = scene.physics.bullet_world();
    EXPECT_EQ(bullet.getNumCollisionObjects(), 0);
    scene.world.scene_loaded();
    // One ground, 100 crates and one ball, all added with no frame run.
    EXPECT_EQ(bullet.getNumCollisionObjects(), 102);
}

}  // namespace
