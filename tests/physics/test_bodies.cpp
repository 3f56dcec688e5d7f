/*
 * Checks how rigid bodies answer pushes, blasts, drag, overlaps, gravity and changes made while
 * the world runs. Tests build their own scenes, act on a body, then read its velocity or position
 * either at once or after a counted number of frames. Frames last 0.02 s, so many expected values
 * can be worked out by hand. When the reading is taken matters: impulses and velocity changes show
 * immediately, while forces and accelerations show only after a step.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "support.h"

using namespace test;
using engine::ForceMode;

namespace {

// A ball floating free of gravity and drag, so velocities come from the pushes alone.
struct Floating : Scene {
    // Refers to a component owned by the world in the Scene base. The base is built first, so
    // ball() can already be called in the initializer.
    RigidBody& body;
    explicit Floating(float mass = 2) : body(ball("ball", Vec3(0, 10, 0), 0.5f, mass)) {
        body.set_use_gravity(false);
        body.set_angular_drag(0);
    }
};

// One row of the Forces table: a push and the velocity it must leave.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool relative;
    Vec3 after_one_step;  // velocity of a 2 kg body pushed once with 10 along z
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; without it a failure prints the struct's raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class Forces : public ::testing::TestWithParam<ForceCase> {};

// Reads the velocity after exactly one step, so modes that act at once and modes that act over a
// step can share one table.
TEST_P(Forces, OnePushGivesTheVelocityChangeOfItsMode) {
    Floating scene(2);
    const ForceCase& c = GetParam();
    // Turned a quarter to the left, so that its own forward is world +x.
    scene.body.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), engine::kUp));
    scene.steps();
    // After the quarter turn, a relative push along z comes out along world x, while an absolute
    // one still comes out along z.
    if (c.relative) {
        scene.body.add_relative_force(Vec3(0, 0, 10), c.mode);
    } else {
        scene.body.add_force(Vec3(0, 0, 10), c.mode);
    }
    scene.steps();
    const Vec3 v = scene.body.velocity();
    EXPECT_NEAR(v.x, c.after_one_step.x, 1e-4);
    EXPECT_NEAR(v.y, c.after_one_step.y, 1e-4);
    EXPECT_NEAR(v.z, c.after_one_step.z, 1e-4);
    // A force acts over one step only; the velocity it left stays.
    scene.steps(3);
    // Takes the length of the difference, so a change of direction fails as well as a change of
    // speed.
    EXPECT_NEAR(glm::length(scene.body.velocity() - v), 0, 1e-4);
}

// For the 2 kg ball, Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 = 0.2, Impulse 10 / 2
// = 5 and VelocityChange 10. The lambda turns each name into part of the test's name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Forces,
    ::testing::Values(ForceCase{"force_over_one_step_scaled_by_mass", ForceMode::Force, false, {0, 0, 0.1f}},
                      ForceCase{"acceleration_over_one_step", ForceMode::Acceleration, false, {0, 0, 0.2f}},
                      ForceCase{"impulse_at_once_scaled_by_mass", ForceMode::Impulse, false, {0, 0, 5}},
                      ForceCase{"velocity_change_at_once", ForceMode::VelocityChange, false, {0, 0, 10}},
                      ForceCase{"force_in_its_own_axes", ForceMode::Force, true, {0.1f, 0, 0}},
                      ForceCase{"impulse_in_its_own_axes", ForceMode::Impulse, true, {5, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The impulse gives 10 / 2 = 5 before any step. The force then leaves the reading at 5 until the
// step adds 10 / 2 * 0.02 = 0.1.
TEST(Forces, ImpulseActsBeforeTheNextStepAndForceOnlyThrough) {
    Floating scene(2);
    scene.body.add_force(Vec3(0, 0, 10), ForceMode::Impulse);
    EXPECT_NEAR(scene.body.velocity().z, 5, 1e-5);
    scene.body.add_force(Vec3(0, 0, 10), ForceMode::Force);
    EXPECT_NEAR(scene.body.velocity().z, 5, 1e-5);
    scene.steps();
    EXPECT_NEAR(scene.body.velocity().z, 5.1, 1e-4);
}

TEST(Forces, TorqueModes) {
    // Angular acceleration and velocity change do not depend on the body's inertia.
    Floating accel(2), change(2), force(2), impulse(2);
    accel.body.add_torque(Vec3(0, 10, 0), ForceMode::Acceleration);
    change.body.add_torque(Vec3(0, 10, 0), ForceMode::VelocityChange);
    force.body.add_torque(Vec3(0, 10, 0), ForceMode::Force);
    impulse.body.add_torque(Vec3(0, 10, 0), ForceMode::Impulse);
    // Each scene has a world of its own, so all four must be stepped. The casts give the list a
    // single pointer type to loop over.
    for (Scene* s : {(Scene*)&accel, (Scene*)&change, (Scene*)&force, (Scene*)&impulse}) s->steps();
    EXPECT_NEAR(accel.body.angular_velocity().y, 0.2, 1e-4);
    EXPECT_NEAR(change.body.angular_velocity().y, 10, 1e-4);
    // A torque over one step is the same as its impulse times the step.
    EXPECT_GT(force.body.angular_velocity().y, 0);
    // Comparing the two bodies avoids working out the ball's inertia, which divides out because
    // both balls are alike.
    EXPECT_NEAR(force.body.angular_velocity().y, impulse.body.angular_velocity().y * kStep, 1e-4);
    EXPECT_NEAR(glm::length(force.body.velocity()), 0, 1e-6);
}

TEST(Forces, RelativeTorqueTurnsAboutItsOwnAxes) {
    Floating scene(2);
    scene.body.transform().set_rotation(glm::angleAxis(glm::radians(90.0f), engine::kUp));
    scene.steps();
    scene.body.add_relative_torque(Vec3(0, 0, 1), ForceMode::VelocityChange);  // own forward is world +x
    // Read without a further step, since a velocity change acts at once.
    Vec3 w = scene.body.angular_velocity();
    EXPECT_NEAR(w.x, 1, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
}

TEST(Forces, ForceAtAPointPushesAndTurns) {
    Floating central(2), offset(2);
    central.body.add_force(Vec3(0, 0, 10));
    // Measured from the centre of mass, so the lever arm is exactly 1 along x wherever the ball
    // is.
    offset.body.add_force_at_position(Vec3(0, 0, 10), offset.body.world_center_of_mass() + Vec3(1, 0, 0));
    central.steps();
    offset.steps();
    // Pushing off centre adds spin but takes nothing from the linear velocity.
    EXPECT_NEAR(offset.body.velocity().z, central.body.velocity().z, 1e-5);
    EXPECT_NEAR(glm::length(central.body.angular_velocity()), 0, 1e-6);
    // (1, 0, 0) x (0, 0, 10) turns it about -y.
    EXPECT_LT(offset.body.angular_velocity().y, -0.01);
}

// One row of the Explosion table. With no modifier, (3, 0, 0) gives 100 * (1 - 2.5 / 10) = 75
// along x. A modifier of 3 expects the same 75 aimed at 45 degrees, as if the blast came from 3
// lower, with the falloff unchanged. At 12 the near side is 11.5 away, outside the radius of 10,
// so nothing arrives.
struct BlastCase {
    const char* name;
    Vec3 body_at;
    float radius;
    float upwards_modifier;
    Vec3 velocity;  // after an impulse of 100 on 1 kg from the origin
};

void PrintTo(const BlastCase& c, std::ostream* os) {
    *os << c.name;
}

class Explosion : public ::testing::TestWithParam<BlastCase> {};

TEST_P(Explosion, PushesAwayFallingOffToTheRadius) {
    const BlastCase& c = GetParam();
    Scene scene;
    RigidBody& body = scene.ball("crate", c.body_at, 0.5f, 1);
    body.set_use_gravity(false);
    body.add_explosion_force(100, Vec3(0), c.radius, c.upwards_modifier, ForceMode::Impulse);
    // An impulse shows at once, so no step is run and the reading is the blast alone.
    const Vec3 v = body.velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-2);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-2);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-2);
}

// The body's near side is 2.5 from the blast: three quarters of a radius of 10 is left.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Explosion,
    ::testing::Values(BlastCase{"straight_away", {3, 0, 0}, 10, 0, {75, 0, 0}},
                      BlastCase{
                          "upward_modifier_lifts_it", {3, 0, 0}, 10, 3, {75 / 1.41421f, 75 / 1.41421f, 0}},
                      BlastCase{"from_below_a_body_overhead", {0, 3, 0}, 10, 0, {0, 75, 0}},
                      BlastCase{"beyond_the_radius", {12, 0, 0}, 10, 0, {0, 0, 0}},
                      BlastCase{"radius_zero_reaches_everywhere_in_full", {50, 0, 0}, 0, 0, {100, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bodies, FallUnderGravityAndComeToRestOnTheGround) {
    Scene scene;
    scene.ground();
    RigidBody& rock = scene.ball("rock", Vec3(0, 10, 0));
    RigidBody& balloon = scene.ball("balloon", Vec3(5, 10, 0));
    balloon.set_use_gravity(false);
    // Ten steps are 0.2 s, giving a speed of 1.962 and a drop of 0.196 by the formula. Stepping
    // that updates velocity before position drops about 0.216, hence the 0.03 tolerance.
    scene.steps(10);
    EXPECT_NEAR(rock.velocity().y, -9.81f * 10 * kStep, 1e-3);
    EXPECT_NEAR(rock.transform().position().y, 10 - 0.5f * 9.81f * 0.2f * 0.2f, 0.03);
    EXPECT_EQ(balloon.transform().position(), Vec3(5, 10, 0));
    // Four more seconds; the fall takes about 1.4 s, which leaves time to settle. At rest the
    // centre is one radius, 0.5, above the floor.
    scene.steps(200);
    EXPECT_NEAR(rock.transform().position().y, 0.5, 0.05);
    EXPECT_NEAR(rock.transform().position().x, 0, 1e-3);
}

// A body that starts inside something (placed there, as a landing grenade is) is pushed out to
// touching and left there: the push corrects its position and gives it no speed of its own, however
// shallow the overlap. Free of gravity and drag, any speed it were given would carry it away.
struct OverlapCase {
    const char* name;
    bool capsule;       // the player's standing capsule, else a static wall
    float penetration;  // how far the ball starts inside it
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the same check against a static wall and a character's capsule, each at two depths.
class PushedOut : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PushedOut, ToTouchingWithoutBeingThrown) {
    const OverlapCase& c = GetParam();
    Scene scene;
    constexpr float kRadius = 0.1f;
    // Both surfaces face -x at x = 0, at the ball's height.
    if (c.capsule) {
        scene.character("player", Vec3(0.5f, 0, 0));
    } else {
        scene.box("wall", Vec3(0.5f, 1, 0), Vec3(1, 2, 2));
    }
    // A penetration of 0.02 puts the centre at x = -0.08 and 0.06 puts it at -0.04. Both leave the
    // centre outside the surface, so the shortest way out is along -x.
    RigidBody& ball = scene.ball("ball", Vec3(-kRadius + c.penetration, 1, 0), kRadius);
    ball.set_use_gravity(false);
    ball.set_angular_drag(0);
    // One second is long enough for leftover speed to show: even 0.1 would carry the ball 0.1
    // away, far past the 0.005 allowed.
    scene.steps(50);
    const Vec3 at = ball.transform().position();
    EXPECT_NEAR(at.x, -kRadius, 0.005f) << "out to touching, and no further";
    EXPECT_NEAR(at.y, 1, 0.005f);
    EXPECT_NEAR(at.z, 0, 0.005f);
    EXPECT_LT(glm::length(ball.velocity()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PushedOut,
                         ::testing::Values(OverlapCase{"shallow_in_a_wall", false, 0.02f},
                                           OverlapCase{"deep_in_a_wall", false, 0.06f},
                                           OverlapCase{"shallow_in_the_player", true, 0.02f},
                                           OverlapCase{"deep_in_the_player", true, 0.06f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Expects the linear form, 10 * (1 - 1 * 0.02) = 9.8. Exponential decay would give about 9.802,
// which the tolerance of 0.001 tells apart.
TEST(Bodies, DragTakesItsShareOfTheVelocityEachStep) {
    Floating scene(1);
    scene.body.set_drag(1);
    scene.body.set_velocity(Vec3(10, 0, 0));
    scene.steps();
    EXPECT_NEAR(scene.body.velocity().x, 10 * (1 - kStep), 1e-3);
}

// Setting the transform moves the body but must not reset its speed: one step at 1 carries it from
// 100 to 100.02.
TEST(Bodies, MovedByItsOwnerItContinuesFromThereWithItsVelocity) {
    Floating scene(1);
    scene.body.set_velocity(Vec3(1, 0, 0));
    scene.steps();
    scene.body.transform().set_position(Vec3(100, 0, 0));
    scene.steps();
    EXPECT_NEAR(scene.body.transform().position().x, 100 + kStep, 1e-4);
    EXPECT_NEAR(scene.body.velocity().x, 1, 1e-4);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndShovesDynamicOnes) {
    Scene scene;
    RigidBody& pusher = scene.ball("pusher", Vec3(0, 0, 0), 0.5f);
    pusher.set_kinematic(true);
    RigidBody& crate = scene.ball("crate", Vec3(2, 0, 0), 0.5f);
    crate.set_use_gravity(false);
    // The pusher advances 0.05 a frame and ends at 2.45. Two radii of 0.5 make contact once the
    // centres are 1 apart, at x = 1, so the crate at 2 is pushed for the rest of the loop.
    for (int i = 0; i < 50; ++i) {
        pusher.transform().set_position(Vec3(i * 0.05f, 0, 0));
        scene.steps();
    }
    EXPECT_NEAR(pusher.transform().position().x, 49 * 0.05f, 1e-5) << "the simulation does not move it";
    pusher.add_force(Vec3(1000, 0, 0), ForceMode::Impulse);
    EXPECT_EQ(pusher.velocity().y, 0);
    EXPECT_GT(crate.transform().position().x, 2.5f) << "pushed along";
}

TEST(Bodies, RemovedAtRunTimeItsCollidersStayBehindAsStatic) {
    Scene scene;
    RigidBody& bomb = scene.ball("bomb", Vec3(0, 5, 0));
    scene.steps(5);
    // Fetched before the destroy, because bomb must not be used once the component is gone, while
    // its object lives on.
    GameObject& object = bomb.game_object();
    scene.world.destroy(bomb);
    scene.steps();  // it goes at the end of this frame
    // Taken after the frame that removes the body, so that frame's own fall does not count against
    // the check below.
    const float y = object.transform().position().y;
    EXPECT_LT(y, 5);
    scene.steps(5);
    EXPECT_EQ(object.get_component<RigidBody>(), nullptr);
    EXPECT_NEAR(object.transform().position().y, y, 1e-3) << "no longer falls";
    auto hit = scene.physics.raycast(Vec3(0, y, -5), Vec3(0, 0, 1));
    ASSERT_TRUE(hit) << "its collider is still there";
    EXPECT_EQ(hit->game_object, &object);
    EXPECT_EQ(hit->rigidbody, nullptr);

    // Stuck to something that moves, it goes along.
    BoxCollider& truck = scene.box("truck", Vec3(0, y, 2), Vec3(2));
    object.set_parent(&truck.game_object());
    truck.transform().set_position(Vec3(20, y, 2));
    scene.steps();
    // The rays are 5 long and end at z = 0. The ball's front is 4.5 away, but the truck's front at
    // z = 1 is 6 away, so only the ball can be hit.
    EXPECT_FALSE(scene.physics.raycast(Vec3(0, y, -5), Vec3(0, 0, 1), 5));
    EXPECT_TRUE(scene.physics.raycast(Vec3(20, y, -5), Vec3(0, 0, 1), 5));
}

TEST(Bodies, AddedAtRunTimeItTakesTheObjectsColliders) {
    Scene scene;
    scene.ground();
    BoxCollider& crate = scene.box("crate", Vec3(0, 5, 0), Vec3(1));
    // The lid's underside, 5.7 - 0.2, rests on the crate's top at 5.5. Its centre stays 0.7 above
    // the crate's, so it lands at 0.5 + 0.7 = 1.2.
    SphereCollider& lid =
        scene.object("lid", Vec3(0, 5.7f, 0), &crate.game_object()).add_component<SphereCollider>();
    lid.set_radius(0.2f);
    scene.steps(5);
    EXPECT_EQ(crate.transform().position().y, 5);
    RigidBody& body = crate.game_object().add_component<RigidBody>();
    // The colliders must belong to the body as soon as it is added, before any step.
    EXPECT_EQ(crate.attached_rigidbody(), &body);
    EXPECT_EQ(lid.attached_rigidbody(), &body);
    EXPECT_EQ(body.colliders().size(), 2u);
    scene.steps(200);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "fell and landed";
    EXPECT_NEAR(lid.transform().position().y, 1.2f, 0.05f) << "the child came along";
}

// With its only collider disabled the body has no shape to land on; two seconds of free fall cover
// about 19.6, well past the floor.
TEST(Bodies, WithoutCollidersItStillFallsThroughEverything) {
    Scene scene;
    scene.ground();
    BoxCollider& hull = scene.box("heli", Vec3(0, 5, 0), Vec3(2));
    hull.set_enabled(false);
    RigidBody& body = hull.game_object().add_component<RigidBody>();
    scene.steps(100);
    EXPECT_LT(body.transform().position().y, -5);
}

TEST(Bodies, BadMassIsReportedWithObjectAndField) {
    // Keeps the expected error off the console while the capture records it. The setting outlives
    // the test, so it is switched back on at the end.
    engine::log::set_console(false);
    engine::log::Capture log;
    Scene scene;
    RigidBody& body = scene.ball("crate", Vec3(0, 10, 0), 0.5f, 0);
    body.set_use_gravity(false);
    body.add_force(Vec3(0, 0, 1), ForceMode::Impulse);
    EXPECT_TRUE(log.contains("crate (RigidBody): field 'mass' must be above 0"))
        << ::testing::PrintToString(log.lines());
    EXPECT_NEAR(body.velocity().z, 1, 1e-5) << "goes on with a mass of 1";
    engine::log::set_console(true);
}

// Writes through reflected field addresses and so bypasses the setters; the step itself has to
// notice. The ray at x = 4 misses the wall's first width of 1 and hits only once it is 10 wide,
// reaching from -5 to 5.
TEST(Bodies, ContentFieldsWrittenDirectlyTakeEffectAtTheNextStep) {
    Scene scene;
    RigidBody& body = scene.ball("crate", Vec3(0, 10, 0), 0.5f, 1);
    BoxCollider& wall = scene.box("wall", Vec3(0, 0, 5), Vec3(1));
    const engine::TypeInfo& rb = engine::Registry::instance().info<RigidBody>();
    const engine::TypeInfo& bc = engine::Registry::instance().info<BoxCollider>();
    *static_cast<bool*>(rb.find_field("use_gravity")->address(rb.self(&body))) = false;
    *static_cast<Vec3*>(bc.find_field("size")->address(bc.self(&wall))) = Vec3(10, 1, 1);
    scene.steps(10);
    EXPECT_EQ(body.transform().position().y, 10);
    EXPECT_TRUE(scene.physics.raycast(Vec3(4, 0, 0), Vec3(0, 0, 1)));
}

}  // namespace
