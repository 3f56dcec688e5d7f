// Agents keeping out of each other's way and out of an obstacle's (the player's): on open ground
// south of the test wall, where nothing but the others stands between them and their goals.
#include <gtest/gtest.h>

#include "engine/core/headless.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_world.h"
#include "nav_scene.h"

using engine::GameObject;
using engine::NavAgent;
using engine::NavObstacle;
using engine::Vec3;

namespace {

struct CrowdScene : ::testing::Test {
    engine::World world;
    engine::HeadlessDriver driver{world, 1.0f / 60};

    CrowdScene() {
        auto& nav = world.extension<engine::NavWorld>();
        nav.set_settings(test::test_settings());
        nav.set_cache_directory({});
        nav.set_geometry(test::walled_ground());
    }
    NavAgent& agent(const std::string& name, const Vec3& at) {
        GameObject& o = world.create_object(name);
        o.transform().set_position(at);
        NavAgent& a = o.add_component<NavAgent>();
        a.speed = 3;
        return a;
    }
    NavObstacle& obstacle(const Vec3& at) {
        GameObject& o = world.create_object("Player");
        o.transform().set_position(at);
        return o.add_component<NavObstacle>();
    }
};

// Head-on along one line, the way the soldiers of a squad meet: each passes the other, neither
// through the other, and both get where they were going.
TEST_F(CrowdScene, TwoAgentsMeetingHeadOnPassEachOtherAndBothArrive) {
    NavAgent& a = agent("A", {-8, 0, -5});
    NavAgent& b = agent("B", {8, 0, -5});
    driver.step();
    ASSERT_TRUE(a.set_destination({8, 0, -5}));
    ASSERT_TRUE(b.set_destination({-8, 0, -5}));
    float closest = 100;
    for (int i = 0; i < 12 * 60; ++i) {
        driver.step();
        closest = std::min(closest, test::flat_distance(a.transform().position(), b.transform().position()));
    }
    EXPECT_GT(closest, a.radius + b.radius - 0.15f) << "they walked into each other";
    EXPECT_LT(test::flat_distance(a.transform().position(), {8, 0, -5}), 0.3f);
    EXPECT_LT(test::flat_distance(b.transform().position(), {-8, 0, -5}), 0.3f);
    // Without avoidance they would have met in the middle.
    NavAgent& c = agent("C", {-8, 0, -7});
    NavAgent& d = agent("D", {8, 0, -7});
    c.avoidance = d.avoidance = false;
    driver.step();
    c.set_destination({8, 0, -7});
    d.set_destination({-8, 0, -7});
    closest = 100;
    for (int i = 0; i < 12 * 60; ++i) {
        driver.step();
        closest = std::min(closest, test::flat_distance(c.transform().position(), d.transform().position()));
    }
    EXPECT_LT(closest, 0.1f);
}

// An agent sent right through the player walks round, and one sent to where the player stands
// stops at the player's edge, arriving (a distance left above 0 and below half a metre) rather
// than pushing on; a player walking into a standing agent's way cannot make it overlap either.
TEST_F(CrowdScene, AnAgentGoesRoundThePlayerAndStopsAtHisEdgeWhenSentToHim) {
    NavObstacle& player = obstacle({0, 0, -5});
    NavAgent& through = agent("Through", {-7, 0, -5});
    NavAgent& to = agent("To", {6, 0, -8});
    driver.step();
    ASSERT_TRUE(through.set_destination({7, 0, -5}));
    ASSERT_TRUE(to.set_destination({0, 0, -5}));
    const float room = player.radius + through.radius;
    float closest = 100;
    bool arrived = false;
    for (int i = 0; i < 10 * 60; ++i) {
        driver.step();
        closest = std::min(closest, test::flat_distance(through.transform().position(), {0, 0, -5}));
        closest = std::min(closest, test::flat_distance(to.transform().position(), {0, 0, -5}));
        arrived |= to.remaining_distance() > 0 && to.remaining_distance() < 0.5f;
    }
    EXPECT_GT(closest, room - 0.02f) << "an agent stood inside the player";
    EXPECT_LT(test::flat_distance(through.transform().position(), {7, 0, -5}), 0.3f);
    EXPECT_TRUE(arrived);
    EXPECT_LT(test::flat_distance(to.transform().position(), {0, 0, -5}), room + 0.3f);
    EXPECT_EQ(glm::length(to.velocity()), 0) << "it stands at the edge";
}

// Several agents sent to one point (soldiers running to the same spot by the player) end up side
// by side, none inside another.
TEST_F(CrowdScene, AgentsSentToOnePointStandSideBySide) {
    std::vector<NavAgent*> squad;
    for (int i = 0; i < 4; ++i) squad.push_back(&agent("S" + std::to_string(i), {-8.0f + 2 * i, 0, -9}));
    driver.step();
    for (NavAgent* s : squad) ASSERT_TRUE(s->set_destination({2, 0, -4}));
    driver.step(10 * 60);
    for (size_t i = 0; i < squad.size(); ++i) {
        EXPECT_LT(squad[i]->remaining_distance(), 0.5f) << "agent " << i << " got there";
        for (size_t j = i + 1; j < squad.size(); ++j) {
            EXPECT_GT(test::flat_distance(squad[i]->transform().position(), squad[j]->transform().position()),
                      squad[i]->radius + squad[j]->radius - 0.15f)
                << i << " and " << j;
        }
    }
}

}  // namespace
