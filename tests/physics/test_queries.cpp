/*
 * Casts rays and sphere overlaps into small scenes of boxes and balls and checks which colliders
 * come back, with their distances and normals. A table of ray cases shares one corridor of walls
 * and varies the layer mask, the reach and the handling of triggers; the other tests build their
 * own scenes. Only the door test steps the simulation before it queries, so elsewhere the answers
 * must come from objects just created or changed.
 */
#include "support.h"

using namespace test;
using engine::kAllLayers;
using engine::LayerMask;
using engine::QueryTriggers;

namespace {

LayerMask layers(std::initializer_list<int> list) {
    LayerMask m;
    // Layer n is bit n, so {1, 2} gives 0b110 = 6. Layers must lie in 0 to 31, because shifting a
    // 32-bit 1 any further is undefined.
    for (int l : list) m.bits |= 1u << l;
    return m;
}

// A row of walls along +z: a trigger at z = 2, then walls on layers 0, 1 and 2 at z = 4, 6 and 8.
struct Corridor : Scene {
    Corridor() {
        // The near face is at z = 1.75, ahead of the walls, so a ray that ignores triggers must
        // pass through it and one that collides with them stops here.
        box("volume", Vec3(0, 0, 2), Vec3(4, 4, 0.5f)).set_trigger(true);
        // The near face is at z = 3.75, which a reach of 3.5 misses by 0.25.
        box("wall0", Vec3(0, 0, 4), Vec3(4, 4, 0.5f), 0);
        box("wall1", Vec3(0, 0, 6), Vec3(4, 4, 0.5f), 1);
        box("wall2", Vec3(0, 0, 8), Vec3(4, 4, 0.5f), 2);
    }
};

struct RayCase {
    const char* name;
    LayerMask mask;
    float max_distance;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
};

void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class RayMask : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayMask, HitsTheClosestColliderTheMaskAllows) {
    Corridor scene;
    const RayCase& c = GetParam();
    auto hit = scene.physics.raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), c.max_distance, c.mask, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(hit) << hit->game_object->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object->name(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, RayMask,
    ::testing::Values(
        RayCase{"everything_stops_at_the_first_wall", kAllLayers, 100, QueryTriggers::Ignore, "wall0"},
        RayCase{"masked_layers_are_passed_through", layers({1, 2}), 100, QueryTriggers::Ignore, "wall1"},
        RayCase{"only_the_last_layer", layers({2}), 100, QueryTriggers::Ignore, "wall2"},
        RayCase{"a_layer_nothing_is_on", layers({5}), 100, QueryTriggers::Ignore, nullptr},
        RayCase{"empty_mask", LayerMask{}, 100, QueryTriggers::Ignore, nullptr},
        RayCase{"too_short_to_reach", kAllLayers, 3.5f, QueryTriggers::Ignore, nullptr},
        RayCase{"triggers_when_asked", kAllLayers, 100, QueryTriggers::Collide, "volume"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, ReportsPointNormalDistanceColliderObjectAndBody) {
    Scene scene;
    RigidBody& body = scene.ball("ball", Vec3(0, 0, 10), 1);
    body.set_use_gravity(false);
    BoxCollider& wall = scene.box("wall", Vec3(0, 0, -5), Vec3(4, 4, 2));

    auto ball_hit = scene.physics.raycast(Vec3(0, 0, 0), Vec3(0, 0, 2));  // direction need not be unit
    ASSERT_TRUE(ball_hit);
    // World units along the ray: the ball's near side is at 10 - 1 = 9. Counting in multiples of
    // the length-2 direction would give 4.5.
    EXPECT_NEAR(ball_hit->distance, 9, 1e-3);
    EXPECT_NEAR(ball_hit->point.z, 9, 1e-3);
    EXPECT_NEAR(ball_hit->normal.z, -1, 1e-3);
    EXPECT_EQ(ball_hit->collider, body.game_object().get_component<SphereCollider>());
    EXPECT_EQ(ball_hit->game_object, &body.game_object());
    EXPECT_EQ(ball_hit->rigidbody, &body);

    auto wall_hit = scene.physics.raycast(Vec3(0, 0, 0), Vec3(0, 0, -1));
    ASSERT_TRUE(wall_hit);
    // The wall is 2 deep around z = -5, so its face towards the ray is at -4 and its normal points
    // back along +z.
    EXPECT_NEAR(wall_hit->distance, 4, 1e-3);
    EXPECT_NEAR(wall_hit->normal.z, 1, 1e-3);
    EXPECT_EQ(wall_hit->collider, &wall);
    EXPECT_EQ(wall_hit->rigidbody, nullptr);
}

// The ray begins at the centre of a box spanning -1 to 1 and must skip it, exit face included, to
// reach the next box at z = 4.
TEST(Raycast, StartingInsideAColliderDoesNotHitIt) {
    Scene scene;
    scene.box("around", Vec3(0), Vec3(2, 2, 2));
    scene.box("ahead", Vec3(0, 0, 5), Vec3(2, 2, 2));
    auto hit = scene.physics.raycast(Vec3(0), Vec3(0, 0, 1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object->name(), "ahead");
}

// No step is run in this test: a change to the size, the enabled state or the active state has to
// show in the very next query.
TEST(Raycast, SeesAColliderSwitchedOnOrReshapedWithoutWaitingForAStep) {
    Scene scene;
    BoxCollider& wall = scene.box("wall", Vec3(0, 0, 5), Vec3(1, 1, 1));
    EXPECT_TRUE(scene.physics.raycast(Vec3(0), Vec3(0, 0, 1)));
    // The wall covers x from -0.5 to 0.5, so x = 2 misses it; at width 6 it covers -3 to 3 and the
    // same ray hits.
    EXPECT_FALSE(scene.physics.raycast(Vec3(2, 0, 0), Vec3(0, 0, 1)));
    wall.set_size(Vec3(6, 1, 1));
    EXPECT_TRUE(scene.physics.raycast(Vec3(2, 0, 0), Vec3(0, 0, 1)));
    wall.set_enabled(false);
    EXPECT_FALSE(scene.physics.raycast(Vec3(0), Vec3(0, 0, 1)));
    wall.set_enabled(true);
    EXPECT_TRUE(scene.physics.raycast(Vec3(0), Vec3(0, 0, 1)));
    wall.game_object().set_active(false);
    EXPECT_FALSE(scene.physics.raycast(Vec3(0), Vec3(0, 0, 1)));
}

TEST(Raycast, StaticColliderFollowsItsObjectAtTheNextStep) {
    Scene scene;
    BoxCollider& door = scene.box("door", Vec3(0, 0, 5), Vec3(1, 1, 1));
    door.transform().set_position(Vec3(10, 0, 5));
    scene.steps();
    EXPECT_FALSE(scene.physics.raycast(Vec3(0), Vec3(0, 0, 1)));
    EXPECT_TRUE(scene.physics.raycast(Vec3(10, 0, 0), Vec3(0, 0, 1)));
}

TEST(OverlapSphere, FindsEveryColliderOfAMultiColliderObjectOnce) {
    Scene scene;
    // A static object with two colliders of its own and one on a child.
    GameObject& hut = scene.object("hut", Vec3(0));
    hut.add_component<BoxCollider>().set_size(Vec3(1));
    auto& roof = hut.add_component<BoxCollider>();
    roof.set_size(Vec3(1));
    roof.set_center(Vec3(0, 1, 0));
    scene.object("chimney", Vec3(0, 2, 0), &hut).add_component<SphereCollider>().set_radius(0.3f);
    // A body with two parts, and something out of reach.
    RigidBody& cart = scene.ball("cart", Vec3(3, 0, 0));
    cart.set_use_gravity(false);
    auto& wheel = cart.game_object().add_component<SphereCollider>();
    wheel.set_center(Vec3(0, -0.5f, 0));
    scene.box("far", Vec3(30, 0, 0), Vec3(1));

    std::vector<Collider*> found = scene.physics.overlap_sphere(Vec3(0), 5);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->game_object().name());
    // There is one entry per collider, so hut and cart each appear twice; sorting keeps the check
    // independent of the order the query returns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cart", "cart", "chimney", "hut", "hut"}));
    // Equal names cannot tell a repeat from a second collider, so pointers are compared: once
    // sorted, duplicates are neighbours, and std::unique returns the end only if there are none.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(std::unique(found.begin(), found.end()), found.end()) << "a collider reported twice";
}

TEST(OverlapSphere, MaskTriggersAndReach) {
    Scene scene;
    scene.box("near", Vec3(2, 0, 0), Vec3(1), 0);
    scene.box("other_layer", Vec3(-2, 0, 0), Vec3(1), 3);
    scene.box("volume", Vec3(0, 2, 0), Vec3(1), 0).set_trigger(true);
    scene.box("beyond", Vec3(0, 0, 3.6f), Vec3(1), 0);  // its near face is 3.1 away

    auto names = [&](float radius, LayerMask mask, QueryTriggers triggers) {
        std::vector<std::string> out;
        for (Collider* c : scene.physics.overlap_sphere(Vec3(0), radius, mask, triggers)) {
            out.push_back(c->game_object().name());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(3, kAllLayers, QueryTriggers::Ignore), (std::vector<std::string>{"near", "other_layer"}));
    EXPECT_EQ(names(3, layers({3}), QueryTriggers::Ignore), (std::vector<std::string>{"other_layer"}));
    EXPECT_EQ(names(3, kAllLayers, QueryTriggers::Collide),
              (std::vector<std::string>{"near", "other_layer", "volume"}));
    EXPECT_EQ(names(3.2f, layers({0}), QueryTriggers::Ignore), (std::vector<std::string>{"beyond", "near"}));
    // The boxes centred 2 away have near faces at 1.5, so radius 1 touches nothing even with all
    // layers and triggers let in.
    EXPECT_EQ(names(1, kAllLayers, QueryTriggers::Collide), (std::vector<std::string>{}));
}

}  // namespace
