/*
 * Checks the shape a collider gives to physics, from its fields and its object's scale, mostly by
 * casting rays at it. The table measures half sizes along the three axes; the mesh tests add
 * resting bodies, a character and a mesh on a moving body. Bad sizes and triangles must leave no
 * shape and log one message each, and the last test looks the component types and their fields up
 * in the registry.
 */
#include "engine/core/log.h"
#include "support.h"

using namespace test;
using engine::CapsuleAxis;
using engine::CapsuleCollider;
using engine::MeshCollider;

namespace {

// Where rays from far out along each axis meet the shape of a collider at the origin.
struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> build;
    Vec3 extent;  // half size along x, y, z
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, ExtentAlongEachAxis) {
    Scene scene;
    GameObject& o = scene.object("shape", Vec3(0));
    GetParam().build(o);
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 from(0);
        from[axis] = 20;
        // The ray runs back through the origin, so 20 minus the distance is where the surface
        // crosses the positive side of the axis: a box 2 tall is hit at 19, giving 1. The negative
        // side is not measured.
        auto hit = scene.physics.raycast(from, -from);
        ASSERT_TRUE(hit) << "axis " << axis;
        EXPECT_NEAR(20 - hit->distance, GetParam().extent[axis], 0.01) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, Shapes,
    ::testing::Values(ShapeCase{"box",
                                [](GameObject& o) { o.add_component<BoxCollider>().set_size(Vec3(1, 2, 3)); },
                                {0.5f, 1, 1.5f}},
                      ShapeCase{"box_scaled_by_its_object",
                                [](GameObject& o) {
                                    // Size is multiplied by the magnitude of the scale: half sizes
                                    // 0.5 * 2, 1 * 1 and 1.5 * 1. The mirrored z must not turn the
                                    // depth negative.
                                    o.transform().set_local_scale(Vec3(2, 1, -1));
                                    o.add_component<BoxCollider>().set_size(Vec3(1, 2, 3));
                                },
                                {1, 1, 1.5f}},
                      ShapeCase{"box_off_centre",
                                [](GameObject& o) {
                                    auto& b = o.add_component<BoxCollider>();
                                    b.set_size(Vec3(1));
                                    // The top moves to 0.5 + 0.25 = 0.75. The x and z rays run at
                                    // y = 0, still inside the box's span of -0.25 to 0.75, so they
                                    // see the plain half sizes.
                                    b.set_center(Vec3(0, 0.25f, 0));
                                },
                                {0.5f, 0.75f, 0.5f}},
                      ShapeCase{"sphere_takes_the_largest_scale",
                                [](GameObject& o) {
                                    o.transform().set_local_scale(Vec3(1, 3, 1));
                                    o.add_component<SphereCollider>().set_radius(0.5f);
                                },
                                {1.5f, 1.5f, 1.5f}},
                      ShapeCase{"capsule_upright",
                                [](GameObject& o) { o.add_component<CapsuleCollider>(); },
                                {0.5f, 1, 0.5f}},
                      ShapeCase{"capsule_along_x",
                                [](GameObject& o) {
                                    auto& c = o.add_component<CapsuleCollider>();
                                    c.set_direction(CapsuleAxis::X);
                                    // Height includes the round ends: 4 along x reaches 2 each
                                    // way, with the radius left at its default.
                                    c.set_height(4);
                                },
                                {2, 0.5f, 0.5f}},
                      ShapeCase{"capsule_shorter_than_wide_is_a_ball",
                                [](GameObject& o) {
                                    auto& c = o.add_component<CapsuleCollider>();
                                    c.set_direction(CapsuleAxis::Z);
                                    // This is less than the diameter of 1, so no straight section
                                    // is left and the two caps form a ball of radius 0.5.
                                    c.set_height(0.5f);
                                },
                                {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"mesh_tetrahedron",
                                [](GameObject& o) {
                                    // Each ray arrives exactly at a vertex, so the mesh must be
                                    // hit at a corner and not only across a face.
                                    o.add_component<MeshCollider>().set_mesh(
                                        {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                        {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
                                },
                                {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A floor of two triangles, 20 by 20, its top at y = 0.
MeshCollider& mesh_floor(Scene& scene) {
    auto& mesh = scene.object("floor").add_component<MeshCollider>();
    // The winding makes both triangle normals point up, and the two share the diagonal from the
    // first to the third vertex.
    mesh.set_mesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    return mesh;
}

TEST(MeshColliders, LevelGeometryHoldsBodiesAndCharacters) {
    Scene scene;
    MeshCollider& floor = mesh_floor(scene);
    RigidBody& ball = scene.ball("ball", Vec3(0, 2, 0));
    CharacterController& cc = scene.character("player", Vec3(3, 0.5f, 0));
    for (int i = 0; i < 100; ++i) {
        cc.move(Vec3(0, -0.1f, 0));
        scene.steps();
    }
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05);
    EXPECT_NEAR(cc.transform().position().y, 0, 0.03);
    EXPECT_TRUE(cc.is_grounded());
    // With x = z this ray falls on the diagonal shared by the two triangles, where a gap would
    // show, and it is clear of the ball and the character.
    auto hit = scene.physics.raycast(Vec3(-5, 3, -5), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &floor);
    EXPECT_NEAR(hit->distance, 3, 1e-3);
}

TEST(MeshColliders, InsideABodyItCollidesAsItsHull) {
    Scene scene;
    scene.ground();
    // A 0.4 cube of triangles: as a triangle mesh it could not move, as its hull it lands on a face.
    std::vector<Vec3> corners;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 is (0.2, -0.2, 0.2). The
    // triangle list below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vec3(i & 1 ? 0.2f : -0.2f, i & 2 ? 0.2f : -0.2f, i & 4 ? 0.2f : -0.2f));
    GameObject& grenade = scene.object("grenade", Vec3(0, 3, 0));
    grenade.add_component<MeshCollider>().set_mesh(corners,
                                                   {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    // The body is added after the mesh, and convex is never set here, so the collider has to
    // become a hull because of the body alone.
    RigidBody& body = grenade.add_component<RigidBody>();
    scene.steps(200);
    EXPECT_NEAR(grenade.transform().position().y, 0.2f, 0.03);
    EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05);
}

TEST(MeshColliders, BadTrianglesAreReportedAndLeaveNoShape) {
    // The last line switches the console back on. The checks in this test are EXPECT, which carry
    // on after a failure, so a failed check does not skip that line.
    engine::log::set_console(false);
    engine::log::Capture log;
    Scene scene;
    auto& broken = scene.object("ruin").add_component<MeshCollider>();
    broken.set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    auto& ragged = scene.object("rubble").add_component<MeshCollider>();
    ragged.set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    EXPECT_FALSE(scene.physics.raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0)));
    EXPECT_TRUE(log.contains("ruin (MeshCollider): field 'triangles' index 2 is 7, outside the 3 vertices"))
        << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(
        log.contains("rubble (MeshCollider): field 'triangles' holds 2 indices, not a multiple of 3"));
    scene.steps(3);
    EXPECT_EQ(log.lines().size(), 2u) << "reported once, not every step";
    // This winding makes the normal point down, yet the ray from above must hit: the mesh is seen
    // from both sides.
    broken.set_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    EXPECT_TRUE(scene.physics.raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0))) << "fixed, it has a shape again";
    engine::log::set_console(true);
}

TEST(Colliders, NegativeSizeIsReportedWithObjectAndField) {
    engine::log::set_console(false);
    engine::log::Capture log;
    Scene scene;
    scene.box("crate", Vec3(0), Vec3(1, -2, 1));
    // NaN fails every ordered comparison, so a plain test for less than 0 would let it through.
    scene.object("ball").add_component<SphereCollider>().set_radius(std::nanf(""));
    EXPECT_FALSE(scene.physics.raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    EXPECT_TRUE(log.contains("crate (BoxCollider): field 'size' must be a number of at least 0"));
    EXPECT_TRUE(log.contains("ball (SphereCollider): field 'radius' must be a number of at least 0"));
    scene.steps(3);
    EXPECT_EQ(log.lines().size(), 2u);
    engine::log::set_console(true);
}

TEST(Colliders, RegisteredForContentWithTheirFields) {
    engine::register_physics_components();
    const engine::Registry& r = engine::Registry::instance();
    // These are fields that must exist, not the full set: extra fields on a type still pass.
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"BoxCollider", {"center", "is_trigger", "size"}},
        {"SphereCollider", {"center", "is_trigger", "radius"}},
        {"CapsuleCollider", {"radius", "height", "direction"}},
        {"MeshCollider", {"vertices", "triangles", "convex"}},
        {"CharacterController", {"center", "height", "radius", "step_offset", "slope_limit"}},
        {"RigidBody", {"mass", "drag", "angular_drag", "use_gravity", "is_kinematic"}},
    };
    for (const auto& [name, fields] : expected) {
        const engine::TypeInfo* type = r.find(name);
        ASSERT_NE(type, nullptr) << name;
        ASSERT_TRUE(type->create) << name;
        for (const char* field : fields) EXPECT_NE(type->find_field(field), nullptr) << name << "." << field;
    }
}

}  // namespace
