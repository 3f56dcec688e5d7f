#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/core/screen.h"

using engine::Vec3;

namespace {

struct CameraMath : ::testing::Test {
    engine::World world;
    engine::Camera* camera = nullptr;
    void SetUp() override {
        world.extension<engine::Screen>().set_size(1600, 900);
        engine::GameObject& o = world.create_object("Main Camera");
        o.transform().set_position({0, 0, 0});
        camera = &o.add_component<engine::Camera>();
        camera->field_of_view = 90;
    }
};

TEST_F(CameraMath, WorldPointsToViewport) {
    // With a 90 degree vertical view, a point at height d at distance d sits on the top edge.
    const float aspect = 1600.0f / 900.0f;
    struct Case {
        const char* what;
        Vec3 point;
        Vec3 expected;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"top edge", {0, 10, 10}, {0.5f, 1.0f, 10}},
        {"right edge", {10 * aspect, 0, 10}, {1.0f, 0.5f, 10}},
        {"left of view", {-20 * aspect, 0, 10}, {-0.5f, 0.5f, 10}},
        // Behind the camera the projection mirrors: right comes out on the left.
        {"behind, to the right", {5, 0, -10}, {0.5f - 0.5f * 5 / (10 * aspect), 0.5f, -10}},
    };
    for (const Case& c : cases) {
        const Vec3 v = camera->world_to_viewport_point(c.point);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.what;
    }
}

TEST_F(CameraMath, TurnedCameraAndScreenPixels) {
    // Yaw 90: the camera looks along +X, so +Z is now on its left.
    camera->transform().set_euler_angles({0, 90, 0});
    camera->transform().set_position({1, 2, 3});
    Vec3 ahead = camera->world_to_screen_point({11, 2, 3});
    EXPECT_NEAR(ahead.x, 800, 1e-2f);
    EXPECT_NEAR(ahead.y, 450, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(camera->world_to_screen_point({11, 2, 8}).x, 800);

    // Round trips: viewport to world and back, and the ray through the centre is the forward axis.
    const Vec3 p = camera->viewport_to_world_point({0.25f, 0.75f, 7});
    const Vec3 back = camera->world_to_viewport_point(p);
    EXPECT_NEAR(back.x, 0.25f, 1e-4f);
    EXPECT_NEAR(back.y, 0.75f, 1e-4f);
    EXPECT_NEAR(back.z, 7, 1e-4f);
    engine::Ray ray = camera->screen_point_to_ray({800, 450});
    EXPECT_NEAR(ray.direction.x, 1, 1e-4f);
    EXPECT_NEAR(glm::length(ray.origin - Vec3{1, 2, 3}), 0, 1e-5f);
}

TEST_F(CameraMath, MainCameraIsTheTaggedOne) {
    EXPECT_EQ(engine::Camera::main(world), nullptr);
    engine::GameObject& weapon = world.create_object("Weapon Camera");
    weapon.add_component<engine::Camera>();
    camera->game_object().set_tag("MainCamera");
    EXPECT_EQ(engine::Camera::main(world), camera);
    camera->set_enabled(false);
    EXPECT_EQ(engine::Camera::main(world), nullptr);
}

// Of several tagged cameras the first in scene order is the main one, whatever order they were
// switched on in; a change of tag, an object switched off or destroyed is seen at once.
TEST_F(CameraMath, MainCameraFollowsSceneOrderTagsAndActivation) {
    camera->set_enabled(false);
    engine::GameObject& rig = world.create_object("Rig");
    engine::GameObject& head = world.create_object("Head", &rig);
    engine::GameObject& late = world.create_object("Late");
    late.set_tag("MainCamera");
    engine::Camera& last_in_scene = late.add_component<engine::Camera>();
    head.set_tag("MainCamera");
    engine::Camera& first_in_scene = head.add_component<engine::Camera>();  // switched on after
    EXPECT_EQ(engine::Camera::main(world), &first_in_scene);
    head.set_tag("Untagged");
    EXPECT_EQ(engine::Camera::main(world), &last_in_scene);
    head.set_tag("MainCamera");
    rig.set_active(false);
    EXPECT_EQ(engine::Camera::main(world), &last_in_scene);
    rig.set_active(true);
    EXPECT_EQ(engine::Camera::main(world), &first_in_scene);
    world.destroy_immediately(rig);
    EXPECT_EQ(engine::Camera::main(world), &last_in_scene);
}

}  // namespace
