// Path plans spread over frames: at most the budget a frame, first come first served, a request
// planned once, and a request of an agent switched off, destroyed or ordered elsewhere while it
// waits dropped or replaced.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/headless.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_path_queue.h"
#include "engine/nav/nav_world.h"
#include "nav_scene.h"

using engine::GameObject;
using engine::NavAgent;
using engine::NavPathQueue;
using engine::Vec3;

namespace {

// South of the test wall; their destination is north of it, round the wall's end.
struct SquadScene : ::testing::Test {
    engine::World world;
    engine::HeadlessDriver driver{world, 1.0f / 60};
    NavPathQueue& queue = world.extension<NavPathQueue>();
    std::vector<NavAgent*> squad;

    SquadScene() {
        auto& nav = world.extension<engine::NavWorld>();
        nav.set_settings(test::test_settings());
        nav.set_cache_directory({});
        nav.set_geometry(test::walled_ground());
    }
    void make_squad(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject& o = world.create_object("S" + std::to_string(i));
            o.transform().set_position({-8.0f + 1.5f * static_cast<float>(i % 8), 0, -8.0f + static_cast<float>(i / 8)});
            NavAgent& a = o.add_component<NavAgent>();
            a.speed = 3;
            squad.push_back(&a);
        }
        driver.step();  // awake, enabled, the mesh built
    }
    int planned() const {
        int n = 0;
        for (const NavAgent* a : squad) n += a->has_path() ? 1 : 0;
        return n;
    }
};

TEST_F(SquadScene, PlansAtMostTheBudgetAFrameInOrderAndAllWithinTheirShare) {
    struct Case {
        int requests, budget;
    };
    for (const Case c : {Case{5, 1}, Case{7, 2}, Case{6, 3}, Case{4, 4}, Case{3, 8}}) {
        SCOPED_TRACE("requests " + std::to_string(c.requests) + ", budget " + std::to_string(c.budget));
        for (NavAgent* a : squad) world.destroy_immediately(a->game_object());
        squad.clear();
        make_squad(c.requests);
        queue.set_budget(c.budget);
        for (NavAgent* a : squad) ASSERT_TRUE(a->set_destination({0, 0, 5})) << "the answer is known at once";
        // The frame of the requests plans as many as its budget allows.
        std::vector<int> planned_in(squad.size(), -1);
        const int frames = (c.requests + c.budget - 1) / c.budget;
        int total = queue.planned_this_frame();
        for (int frame = 0; frame < frames; ++frame) {
            if (frame > 0) {
                driver.step();
                total += queue.planned_this_frame();
            }
            EXPECT_LE(queue.planned_this_frame(), c.budget);
            EXPECT_EQ(planned(), std::min(c.requests, (frame + 1) * c.budget));
            for (size_t i = 0; i < squad.size(); ++i) {
                if (planned_in[i] < 0 && squad[i]->has_path()) planned_in[i] = frame;
                EXPECT_NE(squad[i]->has_path(), squad[i]->path_pending()) << "agent " << i;
            }
        }
        EXPECT_EQ(queue.waiting(), 0u);
        for (size_t i = 0; i < squad.size(); ++i) {
            EXPECT_EQ(planned_in[i], static_cast<int>(i) / c.budget) << "agent " << i << " in its turn";
        }
        driver.step();
        total += queue.planned_this_frame();
        EXPECT_EQ(total, c.requests) << "each request planned once";
    }
}

TEST_F(SquadScene, AWaitingAgentStandsWithTheStraightLineAsItsDistanceThenWalks) {
    make_squad(2);
    queue.set_budget(1);
    NavAgent& first = *squad[0];
    NavAgent& second = *squad[1];
    ASSERT_TRUE(first.set_destination({0, 0, 5}));
    ASSERT_TRUE(second.set_destination({0, 0, 5}));
    EXPECT_TRUE(first.has_path());
    EXPECT_TRUE(second.path_pending());
    EXPECT_FALSE(second.has_path());
    const Vec3 at = second.transform().position();
    EXPECT_NEAR(second.remaining_distance(), glm::distance(at, Vec3(0, 0, 5)), 0.3f);
    EXPECT_EQ(glm::length(second.velocity()), 0);
    // Its turn comes at the start of the next frame, and it walks in that frame.
    driver.step();
    EXPECT_FALSE(second.path_pending());
    EXPECT_TRUE(second.has_path());
    EXPECT_GT(glm::distance(second.transform().position(), at), 0);
    EXPECT_GT(second.remaining_distance(), glm::distance(at, Vec3(0, 0, 5))) << "round the wall";

    // Ordered to where it stands, a waiting agent has arrived already.
    ASSERT_TRUE(first.set_destination({4, 0, 5}));
    ASSERT_TRUE(second.set_destination(second.transform().position()));
    EXPECT_TRUE(second.path_pending());
    EXPECT_EQ(second.remaining_distance(), 0);
}

TEST_F(SquadScene, RequestsOfAgentsSwitchedOffDestroyedOrSentElsewhereWhileWaiting) {
    make_squad(5);
    queue.set_budget(1);
    for (NavAgent* a : squad) ASSERT_TRUE(a->set_destination({0, 0, 5}));
    NavAgent& off = *squad[1];
    NavAgent& resent = *squad[2];
    NavAgent& reset = *squad[3];
    off.set_enabled(false);  // a soldier that died
    EXPECT_FALSE(off.path_pending());
    reset.reset_path();
    EXPECT_FALSE(reset.path_pending());
    ASSERT_TRUE(resent.set_destination({-8, 0, -2}));  // a new target: the same place in the queue
    world.destroy(squad[4]->game_object());             // gone at the end of this frame, never planned
    EXPECT_EQ(queue.waiting(), 2u);

    driver.step();
    EXPECT_EQ(queue.planned_this_frame(), 1);
    EXPECT_TRUE(resent.has_path()) << "next after the first, the dropped ones skipped";
    EXPECT_LT(resent.remaining_distance(), 8.0f) << "to its new destination, not round the wall";
    EXPECT_EQ(resent.destination(), Vec3(-8, 0, -2));
    driver.step();
    EXPECT_EQ(queue.planned_this_frame(), 0) << "the destroyed agent's request went with it";
    EXPECT_EQ(queue.waiting(), 0u);
    EXPECT_FALSE(off.has_path());
    EXPECT_FALSE(reset.has_path());

    // Switched on again and ordered, it takes its turn like anyone.
    off.set_enabled(true);
    driver.step();
    ASSERT_TRUE(off.set_destination({0, 0, 5}));
    EXPECT_TRUE(off.has_path());
}

}  // namespace

namespace {

// Orders come from anywhere in a frame, an Input hook that runs before the queue's own included:
// they count against that frame's budget all the same.
TEST(PathQueue, OrdersFromAnInputHookBeforeTheQueuesOwnCountInTheirFrame) {
    engine::World world;
    engine::HeadlessDriver driver{world, 1.0f / 60};
    auto& nav = world.extension<engine::NavWorld>();
    nav.set_settings(test::test_settings());
    nav.set_cache_directory({});
    nav.set_geometry(test::walled_ground());
    std::vector<NavAgent*> squad;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = world.create_object("S" + std::to_string(i));
        o.transform().set_position({-8.0f + 1.5f * static_cast<float>(i), 0, -8});
        squad.push_back(&o.add_component<NavAgent>());
    }
    bool order = false;
    world.add_hook(engine::Phase::Input, [&] {
        if (order) squad[0]->set_destination({0, 0, 5});
    });
    NavPathQueue& queue = world.extension<NavPathQueue>();  // its hook runs between the two
    world.add_hook(engine::Phase::Input, [&] {
        if (order) squad[1]->set_destination({0, 0, 5});
        order = false;
    });
    driver.step();
    order = true;
    driver.step();
    EXPECT_EQ(queue.planned_this_frame(), 1);
    EXPECT_TRUE(squad[0]->has_path());
    EXPECT_TRUE(squad[1]->path_pending()) << "the frame's one plan went to the first order";
    driver.step();
    EXPECT_TRUE(squad[1]->has_path());
    EXPECT_EQ(queue.planned_this_frame(), 1);
}

}  // namespace
