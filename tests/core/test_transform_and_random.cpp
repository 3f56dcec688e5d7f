/*
 * Checks how engine objects are placed in the world and how the seeded random generator behaves.
 * The transform tests build small parent-child trees in a World, move or reparent objects, and
 * compare the results with hand-worked numbers. The caching test instead compares them with a
 * matrix multiplied out again from the local values, and watches a version number that tells
 * whether a placement changed. The random test runs two generators from one seed in lockstep.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using engine::World;

namespace {

// Compares component by component with an absolute tolerance of 1e-4. Angles get no wrap-around,
// so 359.99999 does not match 0.
void expect_near(const Vec3& a, const Vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z << " vs " << b.x
                                                          << "," << b.y << "," << b.z;
}

TEST(Transform, EulerAnglesRoundTripAndFollowYawOutermostOrder) {
    // The inputs already lie in [0, 360), the form in which angles come back, so they can be
    // compared directly. An input of -10 would return as 350 and fail here.
    const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 200, 30}, {350, 10, 5}, {45, 135, 300}};
    for (const Vec3& e : cases) expect_near(engine::euler_from_quat(engine::quat_from_euler(e)), e);
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns it down to -Y.
    expect_near(engine::quat_from_euler({0, 90, 0}) * engine::kForward, {1, 0, 0});
    expect_near(engine::quat_from_euler({90, 0, 0}) * engine::kForward, {0, -1, 0});
    // Negative angles come back in [0, 360).
    expect_near(engine::euler_from_quat(engine::quat_from_euler({-10, -20, 0})), {350, 340, 0});
}

TEST(Transform, WorldPlacementThroughParentsAndReparenting) {
    World world;
    GameObject& parent = world.create_object("parent");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_euler_angles({0, 90, 0});
    parent.transform().set_local_scale({2, 2, 2});
    GameObject& child = world.create_object("child", &parent);
    child.transform().set_local_position({0, 0, 1});

    // The local offset (0,0,1) is scaled to (0,0,2), turned by yaw 90 to (2,0,0), then added to
    // the parent's (10,0,0).
    expect_near(child.transform().position(), {12, 0, 0});
    expect_near(child.transform().forward(), {1, 0, 0});
    expect_near(child.transform().right(), {0, 0, -1});
    expect_near(child.transform().euler_angles(), {0, 90, 0});
    // The same steps undone in reverse: subtract the position to get (2,0,0), turn back to
    // (0,0,2), divide by the scale.
    expect_near(parent.transform().inverse_transform_point({12, 0, 0}), {0, 0, 1});

    child.transform().set_position({10, 4, 0});
    // The world offset from the parent is (0,4,0). Yaw leaves the vertical axis alone, so only the
    // division by scale 2 shows.
    expect_near(child.transform().local_position(), {0, 2, 0});

    // Keeping the world placement when leaving the parent...
    child.set_parent(nullptr, true);
    expect_near(child.transform().position(), {10, 4, 0});
    expect_near(child.transform().euler_angles(), {0, 90, 0});
    // With no parent left to supply it, the inherited scale of 2 has to move into the child's own
    // local scale.
    expect_near(child.transform().local_scale(), {2, 2, 2});
    // ...or keeping the local values.
    child.set_parent(&parent, false);
    expect_near(child.transform().local_position(), {10, 4, 0});
    // The kept local (10,4,0) is scaled to (20,8,0); yaw 90 turns +X to -Z, giving (0,8,-20), and
    // the parent's x of 10 is added.
    expect_near(child.transform().position(), {10 + 0, 8, -20});

    // An object cannot become its own descendant's child.
    parent.set_parent(&child);
    // The refused call leaves the parent at the root. A cycle would make any walk up the parents,
    // such as the recursion in fresh_local_to_world, run without end.
    EXPECT_EQ(parent.parent(), nullptr);
}

// World placement worked out from the local values alone, for comparing with the cached one.
glm::mat4 fresh_local_to_world(const GameObject& o) {
    const engine::Transform& t = o.transform();
    // Scale applies first, then rotation, then translation, since the rightmost matrix acts first
    // on a point.
    const glm::mat4 local = glm::translate(glm::mat4(1), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
                            glm::scale(glm::mat4(1), t.local_scale());
    return o.parent() ? fresh_local_to_world(*o.parent()) * local : local;
}

// Every way of moving an object above, at or beside a cached one: the cached placement must follow
// each change below it and its version must move, and must stay put (same version) for a change
// beside it.
TEST(Transform, CachedWorldPlacementFollowsEveryChangeAboveIt) {
    // One change to the tree and whether it must move the leaf. The change is a plain function
    // pointer, so its lambdas cannot capture and are handed all four objects, even those they
    // ignore.
    struct Case {
        const char* what;
        bool moves_leaf;
        void (*change)(GameObject& root, GameObject& middle, GameObject& leaf, GameObject& other);
    };
    const Case cases[] = {
        {"root local position", true, [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().set_local_position({1, 2, 3});
         }},
        {"root local rotation", true, [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().set_local_rotation(engine::quat_from_euler({0, 45, 0}));
         }},
        {"root local scale", true, [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().set_local_scale({2, 3, 4});
         }},
        {"root euler angles", true, [](GameObject& r, GameObject&, GameObject&, GameObject&) {
             r.transform().set_local_euler_angles({10, 20, 30});
         }},
        {"middle world position", true, [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().set_position({-4, 0, 9});
         }},
        {"middle world rotation", true, [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().set_euler_angles({0, 180, 0});
         }},
        {"middle rotate", true, [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().rotate({0, 1, 0}, 30, engine::Space::Self);
         }},
        {"middle translate", true, [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().translate({0, 0, 5});
         }},
        {"middle look at", true, [](GameObject&, GameObject& m, GameObject&, GameObject&) {
             m.transform().look_at({50, 1, -3});
         }},
        {"leaf itself", true, [](GameObject&, GameObject&, GameObject& l, GameObject&) {
             l.transform().set_local_position({0, 7, 0});
         }},
        {"middle to another parent, local values kept", true, [](GameObject&, GameObject& m, GameObject&, GameObject& o) {
             // Keeping the local values is what makes the leaf move: it now hangs from a
             // differently placed parent.
             m.set_parent(&o, false);
         }},
        {"leaf to the root, local values kept", true, [](GameObject&, GameObject&, GameObject& l, GameObject&) {
             l.set_parent(nullptr, false);
         }},
        {"an object beside it", false, [](GameObject&, GameObject&, GameObject&, GameObject& o) {
             o.transform().set_local_position({100, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps one change from leaking into the next. The leaf starts at
        // (7,2,0): its offset turns to (1,0,0), the middle adds (0,1,0), and the root doubles that
        // and adds (5,0,0).
        World world;
        GameObject& root = world.create_object("root");
        root.transform().set_local_position({5, 0, 0});
        root.transform().set_local_scale({2, 2, 2});
        GameObject& middle = world.create_object("middle", &root);
        middle.transform().set_local_position({0, 1, 0});
        middle.transform().set_local_euler_angles({0, 90, 0});
        GameObject& leaf = world.create_object("leaf", &middle);
        leaf.transform().set_local_position({0, 0, 1});
        GameObject& other = world.create_object("other");
        other.transform().set_local_position({0, -3, 0});
        other.transform().set_local_euler_angles({0, 0, 90});

        // Read once, so the placement is cached before the change.
        const Vec3 before = leaf.transform().position();
        const uint64_t version = leaf.transform().version();
        EXPECT_EQ(leaf.transform().version(), version) << "reading moved the version";
        c.change(root, middle, leaf, other);

        // Worked out after the change, through whatever parents the leaf has by then. Column 3 of
        // the matrix is the translation.
        const glm::mat4 expected = fresh_local_to_world(leaf);
        expect_near(leaf.transform().position(), Vec3(expected[3]));
        expect_near(leaf.transform().transform_point({1, 1, 1}), Vec3(expected * glm::vec4(1, 1, 1, 1)));
        // A w of 0 drops the translation, and normalizing removes the scale. Uneven scale above an
        // oblique rotation would skew this direction; the one uneven case, {2,3,4}, sits above a
        // 90 degree yaw, so the direction stays on an axis.
        expect_near(leaf.transform().forward(), glm::normalize(Vec3(expected * glm::vec4(engine::kForward, 0))));
        Vec3 scale(1);
        // The expected scale is the plain product up the chain, ignoring rotation: {2,3,4} on the
        // root gives the leaf {2,3,4} despite the middle's yaw.
        for (const GameObject* o = &leaf; o; o = o->parent()) scale *= o->transform().local_scale();
        expect_near(leaf.transform().lossy_scale(), scale);
        if (c.moves_leaf) {
            // Only a different version is required, not a larger one.
            EXPECT_NE(leaf.transform().version(), version);
        } else {
            EXPECT_EQ(leaf.transform().version(), version);
            expect_near(leaf.transform().position(), before);
        }
    }
}

TEST(Transform, LookAtAndRotateAboutOwnOrWorldAxes) {
    World world;
    GameObject& o = world.create_object("o");
    o.transform().set_position({1, 0, 1});
    o.transform().look_at({1, 0, 5});
    expect_near(o.transform().forward(), {0, 0, 1});
    o.transform().look_at({4, 3, 1});
    expect_near(o.transform().forward(), glm::normalize(Vec3(3, 3, 0)));

    GameObject& r = world.create_object("r");
    r.transform().set_euler_angles({0, 90, 0});
    r.transform().rotate({30, 0, 0}, engine::Space::Self);  // pitch about its own right axis (world -Z)
    // Forward starts at +X and dips by 30 degrees: about 0.87 stays along X and 0.5 goes down.
    expect_near(r.transform().forward(), {std::cos(glm::radians(30.0f)), -std::sin(glm::radians(30.0f)), 0});
    // Set back to yaw 90 so that the second turn does not add to the first.
    r.transform().set_euler_angles({0, 90, 0});
    r.transform().rotate({30, 0, 0}, engine::Space::World);  // about world X, which is now its forward
    expect_near(r.transform().forward(), {1, 0, 0});
    expect_near(r.transform().up(), {0, std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f))});
}

TEST(Random, RangesHoldTheirBoundsAndASeedRepeatsTheSequence) {
    // Every draw from a inside the loop is matched by the same draw from b. Leaving one out would
    // put the two out of step and break the equality check on a later pass.
    engine::Random a(42), b(42);
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 20000; ++i) {
        float v = a.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_EQ(v, b.value());
        int32_t n = a.range(3, 6);
        b.range(3, 6);
        ASSERT_GE(n, 3);
        // The integer range excludes its upper bound, so 3 to 6 yields 3, 4 or 5, while the float
        // range below may return its upper bound.
        ASSERT_LT(n, 6);
        saw_low |= n == 3;
        saw_high |= n == 5;
        float f = a.range(-2.0f, -1.0f);
        b.range(-2.0f, -1.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, -1.0f);
        Vec3 p = a.inside_unit_sphere();
        b.inside_unit_sphere();
        // The small allowance is for rounding in the length of a point on the surface.
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(saw_low && saw_high);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
}

}  // namespace
