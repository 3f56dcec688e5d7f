/*
 * Walks a single NavAgent over the small walled test ground, one simulated frame at a time, and
 * checks what game code can read from it: position, heading, velocity, remaining distance and path
 * state. A test gives a destination, steps the driver and compares the result with distances
 * worked out from the scene's layout. The fixture makes a fresh world, mesh and agent per test, so
 * a changed speed or geometry does not leak into the next. Planning happens inside set_destination
 * here, so paths can be checked before the first step.
 */
#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "nav_scene.h"

using engine::GameObject;
using engine::NavAgent;
using engine::Vec3;
using engine::World;

namespace {

// Member order matters: the driver and soldier are made from the world, and the agent from the
// soldier, in the order declared.
struct AgentScene : ::testing::Test {
    test::Wall wall;
    World world;
    engine::HeadlessDriver driver{world, 1.0f / 60};
    GameObject& soldier = world.create_object("Soldier");
    NavAgent& agent = soldier.add_component<NavAgent>();

    AgentScene() {
        auto& nav = world.extension<engine::NavWorld>();
        nav.set_settings(test::test_settings());
        // An empty folder name switches the mesh cache off, so the mesh comes from the geometry
        // given next and not from an earlier run.
        nav.set_cache_directory({});
        nav.set_geometry(test::walled_ground(wall));
        soldier.transform().set_position({0, 0, -5});
        agent.speed = 3;
    }
    // Steps until the agent stands still at its goal; returns the frames it took, or -1.
    int walk(int max_frames = 1200) {
        // Both conditions are needed: a standing agent may not have set off yet, and one within
        // its stopping distance may still be braking. An agent without a path reads a distance of
        // 0 as well, so callers assert set_destination first. 1200 frames are 20 seconds.
        for (int i = 1; i <= max_frames; ++i) {
            driver.step();
            if (agent.remaining_distance() <= agent.stopping_distance && glm::length(agent.velocity()) == 0)
                return i;
        }
        return -1;
    }
};

TEST_F(AgentScene, NothingToWalkBeforeADestination) {
    EXPECT_EQ(agent.remaining_distance(), 0);
    EXPECT_FALSE(agent.has_path());
    driver.step(10);
    EXPECT_EQ(soldier.transform().position(), Vec3(0, 0, -5));
    EXPECT_EQ(agent.remaining_distance(), 0);
}

TEST_F(AgentScene, WalksRoundTheWallAndRemainingDistanceFallsToZeroAtArrival) {
    ASSERT_TRUE(agent.set_destination({0, 0, 5}));
    EXPECT_TRUE(agent.has_path());
    const float planned = agent.remaining_distance();
    // The shortest way round touches the wall's end at (6, 0): sqrt(36 + 25) = 7.8 m there and as
    // much back, 15.6 m in total, against 10 m straight through.
    EXPECT_GT(planned, 2 * std::sqrt(36.0f + 25.0f) - 0.1f);

    float last = planned;
    bool only_down = true;
    int frames = 0;
    for (; frames < 1200 && !(agent.remaining_distance() == 0 && frames > 0); ++frames) {
        driver.step();
        const Vec3 p = soldier.transform().position();
        EXPECT_FALSE(wall.contains(p, 0.2f)) << "inside the wall at " << p.x << ", " << p.z;
        only_down &= agent.remaining_distance() <= last + 1e-3f;
        last = agent.remaining_distance();
    }
    EXPECT_TRUE(only_down);
    EXPECT_EQ(agent.remaining_distance(), 0);
    EXPECT_LT(test::flat_distance(soldier.transform().position(), {0, 0, 5}), 0.05f);
    EXPECT_NEAR(soldier.transform().position().y, 0, 0.2f) << "on the ground";
    // No faster than its speed allows, and not much slower with acceleration and braking.
    const float seconds = static_cast<float>(frames) / 60;
    // At 3 m/s the 15.6 m take at least 5.2 s. Speeding up and braking together cost speed /
    // acceleration, so the upper bound allows twice that and half a second more.
    EXPECT_GE(seconds, planned / agent.speed);
    EXPECT_LT(seconds, planned / agent.speed + 2 * agent.speed / agent.acceleration + 0.5f);

    driver.step(30);
    EXPECT_EQ(agent.remaining_distance(), 0);
    EXPECT_EQ(agent.velocity(), Vec3(0));
}

TEST_F(AgentScene, RemainingDistanceCrossesTheArrivalBandBeforeZero) {
    // Game code waits for "not 0 but under half a metre" to know an agent is arriving.
    ASSERT_TRUE(agent.set_destination({5, 0, -5}));
    bool seen_band = false;
    while (agent.remaining_distance() != 0 && world.time().frame_count < 600) {
        driver.step();
        const float r = agent.remaining_distance();
        // At 3 m/s a frame covers 0.05 m, so the band lasts several frames unless the agent jumps
        // to its goal.
        seen_band |= r > 0 && r < 0.5f;
    }
    EXPECT_TRUE(seen_band);
}

TEST_F(AgentScene, AcceleratesToItsSpeedAndBrakesToStop) {
    agent.acceleration = 6;
    ASSERT_TRUE(agent.set_destination({8, 0, -5}));
    driver.step();
    // One frame at 6 m/s2 gives 0.1 m/s. After 60 more it would be 6.1 m/s without the cap at 3,
    // and the agent has covered too little of the 8 m to be braking yet.
    EXPECT_NEAR(glm::length(agent.velocity()), 6.0f / 60, 1e-3f);
    driver.step(60);
    EXPECT_NEAR(glm::length(agent.velocity()), 3, 1e-3f);
    float fastest_late = 0;
    while (agent.remaining_distance() > 0 && world.time().frame_count < 600) {
        driver.step();
        if (agent.remaining_distance() < 0.3f)
            fastest_late = std::max(fastest_late, glm::length(agent.velocity()));
    }
    // Braking at 6 m/s2 from 0.3 m out: at most sqrt(2 * 6 * 0.3) = 1.9 m/s.
    EXPECT_LT(fastest_late, 2.0f);
    EXPECT_LT(test::flat_distance(soldier.transform().position(), {8, 0, -5}), 0.05f);
}

TEST_F(AgentScene, StopsAtTheStoppingDistance) {
    agent.stopping_distance = 2;
    ASSERT_TRUE(agent.set_destination({8, 0, -5}));
    ASSERT_GT(walk(), 0);
    // The distance is still measured to the destination, not to the stopping point: 2 m remain and
    // x is 8 - 2 = 6.
    EXPECT_NEAR(agent.remaining_distance(), 2, 0.05f);
    EXPECT_NEAR(soldier.transform().position().x, 6, 0.05f);
}

TEST_F(AgentScene, StoppedOrAtSpeedZeroItStandsAndKeepsItsPath) {
    ASSERT_TRUE(agent.set_destination({8, 0, -5}));
    driver.step(30);
    const Vec3 here = soldier.transform().position();
    const float remaining = agent.remaining_distance();
    for (auto halt : {+[](NavAgent& a) { a.set_stopped(true); }, +[](NavAgent& a) { a.speed = 0; }}) {
        halt(agent);
        driver.step(30);
        // Exact equality: a halt takes effect at once, with no coasting from the speed it had.
        EXPECT_EQ(soldier.transform().position(), here);
        EXPECT_EQ(agent.velocity(), Vec3(0));
        EXPECT_NEAR(agent.remaining_distance(), remaining, 1e-4f);
        EXPECT_TRUE(agent.has_path());
        // Undoing both halts lets the next pass test its own alone, and lets the final walk resume
        // the kept path without a new destination.
        agent.set_stopped(false);
        agent.speed = 3;
    }
    EXPECT_GT(walk(), 0);
    EXPECT_LT(test::flat_distance(soldier.transform().position(), {8, 0, -5}), 0.05f);
}

TEST_F(AgentScene, SwitchedOffItStaysWhereItIsAndForgetsThePath) {
    struct Case {
        const char* what;
        std::function<void(AgentScene&, bool)> set_on;
    };
    const Case cases[] = {
        {"component", [](AgentScene& s, bool on) { s.agent.set_enabled(on); }},
        {"object", [](AgentScene& s, bool on) { s.soldier.set_active(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        soldier.transform().set_position({0, 0, -5});
        ASSERT_TRUE(agent.set_destination({8, 0, -5}));
        driver.step(20);
        const Vec3 here = soldier.transform().position();
        EXPECT_GT(here.x, 0.1f);
        c.set_on(*this, false);
        EXPECT_EQ(agent.remaining_distance(), 0);
        EXPECT_FALSE(agent.has_path());
        driver.step(20);
        EXPECT_EQ(soldier.transform().position(), here);
        c.set_on(*this, true);
        driver.step(20);
        EXPECT_EQ(soldier.transform().position(), here) << "switched on again, it has nowhere to go";
    }
}

TEST_F(AgentScene, RefusesDestinationsItCannotPlan) {
    engine::log::Capture log;
    agent.set_enabled(false);
    EXPECT_FALSE(agent.set_destination({8, 0, -5}));
    EXPECT_TRUE(log.contains("Soldier: NavAgent.set_destination while the agent is off"));
    agent.set_enabled(true);
    EXPECT_FALSE(agent.set_destination({8, -40, 60})) << "no mesh near the destination";
    EXPECT_FALSE(agent.has_path());
    soldier.transform().set_position({50, 0, 50});
    EXPECT_FALSE(agent.set_destination({8, 0, -5})) << "the agent is nowhere near the mesh";
    EXPECT_FALSE(agent.is_on_nav_mesh());
    EXPECT_EQ(agent.remaining_distance(), 0);
}

TEST_F(AgentScene, TurnsTowardWhereItGoesAtItsAngularSpeed) {
    // Facing +z, sent along +x: a quarter turn at 90 degrees per second takes a second.
    agent.angular_speed = 90;
    ASSERT_TRUE(agent.set_destination({8, 0, -5}));
    driver.step(30);
    EXPECT_NEAR(soldier.transform().euler_angles().y, 45, 2);
    // 70 frames at 90 degrees per second would make 105 degrees; the turn ends at 90, facing +x.
    driver.step(40);
    EXPECT_NEAR(soldier.transform().euler_angles().y, 90, 0.5f);
    agent.update_rotation = false;
    ASSERT_TRUE(agent.set_destination({-8, 0, -5}));
    driver.step(30);
    EXPECT_NEAR(soldier.transform().euler_angles().y, 90, 0.5f);
}

TEST_F(AgentScene, MovedBySomeoneElseItPlansAgainFromWhereItIs) {
    ASSERT_TRUE(agent.set_destination({0, 0, 5}));
    driver.step(10);
    soldier.transform().set_position({8, 0, 3});  // already past the wall
    driver.step();
    // From (8, 3) to (0, 5) is sqrt(64 + 4) = 8.25 m; what was left of the old route round the
    // wall would be far longer.
    EXPECT_LT(agent.remaining_distance(), 8.3f);
    ASSERT_GT(walk(), 0);
    EXPECT_LT(test::flat_distance(soldier.transform().position(), {0, 0, 5}), 0.05f);
}

TEST_F(AgentScene, FrozenClockFreezesTheAgent) {
    ASSERT_TRUE(agent.set_destination({8, 0, -5}));
    driver.step(10);
    const Vec3 here = soldier.transform().position();
    world.set_time_scale(0);
    driver.step(30);
    EXPECT_EQ(soldier.transform().position(), here);
    world.set_time_scale(2);
    driver.step(10);
    // At normal speed ten frames cover at most 10 * 3 / 60 = 0.5 m, so passing that needs the
    // doubled clock.
    EXPECT_GT(soldier.transform().position().x - here.x, 0.5f) << "twice as fast on a faster clock";
}

TEST_F(AgentScene, UnreachableDestinationWalksToTheNearestReachablePoint) {
    // A platform nobody can climb on, its top big enough to be ground of its own.
    auto geometry = test::walled_ground(wall);
    geometry.add_box(glm::mat4(1), {6, 1, 6}, {4, 2, 4});
    world.extension<engine::NavWorld>().set_geometry(geometry);
    ASSERT_TRUE(agent.set_destination({6, 2, 6}));
    EXPECT_EQ(agent.path_status(), engine::NavPathStatus::Partial);
    ASSERT_GT(walk(), 0);
    const Vec3 end = soldier.transform().position();
    EXPECT_NEAR(end.y, 0, 0.2f) << "still on the ground";
    // The platform's sides are 2 m from its centre and the agent keeps 0.3 m off, so even at a
    // corner it stands within 2.3 * sqrt(2) = 3.25 m.
    EXPECT_LT(test::flat_distance(end, {6, 0, 6}), 3.5f) << "at the foot of the platform";
}

TEST_F(AgentScene, ANewMeshUnderAWalkingAgentIsPickedUp) {
    ASSERT_TRUE(agent.set_destination({0, 0, 5}));
    driver.step(10);
    world.extension<engine::NavWorld>().set_geometry([] {
        engine::NavGeometry open;
        test::add_ground(open, 10);
        return open;
    }());
    driver.step();
    // No new set_destination: one step replans the old order on the new mesh, about 10 m instead
    // of 15.6 m.
    EXPECT_LT(agent.remaining_distance(), 10.1f) << "straight through where the wall was";
    ASSERT_GT(walk(), 0);
}

}  // namespace
