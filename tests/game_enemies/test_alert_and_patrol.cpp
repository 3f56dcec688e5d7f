#include <cmath>

#include "soldier_scene.h"

using engine::Vec3;
using test::Soldier;
using test::SoldierOptions;

namespace {

using SoldierAlert = test::SoldierScene;

TEST_F(SoldierAlert, ActiveEnemyAlertsAQuarterSecondLaterAndTheRunStartsTheFrameAfter) {
    Soldier s = soldier();
    driver.step();
    EXPECT_EQ(s.pose(), 0);  // idle pose
    EXPECT_EQ(s.state(), "Idle");

    const double asked = now();
    s->Active_Enemy();
    // The player's proximity alert is spent by any activation.
    EXPECT_FALSE(player_controller->Enemy_Dis_Check);
    ASSERT_TRUE(run_until([&] { return s->Alert; }, 1));
    EXPECT_NEAR(now() - asked, 0.25, kFrame + 1e-6);
    // The alert itself: stopped, alert pose, one of the two alert animations.
    EXPECT_EQ(s.agent->speed, 0);
    EXPECT_EQ(s.pose(), 2);
    EXPECT_FALSE(s->Walk);
    const int alert_anim = s.animator->get_integer("Alert_Anim");
    EXPECT_TRUE(alert_anim == 1 || alert_anim == 2) << alert_anim;

    driver.step();
    EXPECT_TRUE(s->Reached);
    EXPECT_TRUE(s->Move_Chk);
    EXPECT_EQ(s.agent->speed, Enemy_Controller::kRunSpeed);
    EXPECT_TRUE(s.agent->has_path());
    EXPECT_EQ(s.state(), "Run");
    // The run goes to a navigable point within Walking_Radius of the player.
    const Vec3 to = s.agent->destination();
    EXPECT_LE(glm::length(Vec3(to.x, 0, to.z)), static_cast<float>(s->Walking_Radius) + 0.01f);
    EXPECT_NEAR(to.y, 0, 0.3f);
}

TEST_F(SoldierAlert, AnAlertIsRefusedWhileHitOrDeadAndHappensOnce) {
    struct Case {
        const char* what;
        std::function<void(Soldier&)> before;
        bool alerted;
    };
    const Case cases[] = {
        {"idle soldier", [](Soldier&) {}, true},
        {"in a hit reaction", [](Soldier& s) { s->Hit = true; }, false},
        {"dead", [](Soldier& s) { s->Death = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Soldier s = soldier();
        driver.step();
        c.before(s);
        s->Alert_Enemy();
        EXPECT_EQ(s->Alert, c.alerted);
        EXPECT_EQ(s.pose(), c.alerted ? 2 : 0);
    }
    // A second alert changes nothing: the run already under way goes on.
    Soldier s = soldier({.position = {5, 0, 15}});
    driver.step();
    s->Alert_Enemy();
    driver.step(5);
    const Vec3 going = s.agent->destination();
    s->Alert_Enemy();
    driver.step();
    EXPECT_EQ(s.agent->speed, Enemy_Controller::kRunSpeed);
    EXPECT_EQ(s.agent->destination(), going);
    EXPECT_EQ(s.state(), "Run");
}

TEST_F(SoldierAlert, EveryCallerOfActiveEnemyIsAnsweredByTheWholeSquad) {
    Soldier a = soldier({.position = {-8, 0, 20}});
    Soldier b = soldier({.position = {8, 0, 25}});
    driver.step();
    for (Soldier* s : {&a, &b}) (*s)->Active_Enemy();
    run_for(0.3);
    EXPECT_TRUE(a->Alert);
    EXPECT_TRUE(b->Alert);
}

TEST_F(SoldierAlert, AlertCutsAPatrolAtOnce) {
    Soldier s = soldier({.walk = true, .walk_time = 3});
    run_for(1);
    EXPECT_TRUE(s->Idle_Chk);
    EXPECT_EQ(s->routine_count(), 1u);
    s->Alert_Enemy();
    EXPECT_FALSE(s->Walk);
    EXPECT_FALSE(s->Idle_Chk);
    EXPECT_EQ(s->routine_count(), 0u);
    driver.step(2);
    EXPECT_EQ(activity(s), "run");
    // Past the end of the leg and the rest it would have had: no patrol comes back.
    run_for(8);
    EXPECT_FALSE(s->Walk);
    EXPECT_FALSE(s->Idle_Chk);
}

// Patrol: straight ahead at 1 unit/s for Walk_Time, a rest of 2.5-4 s, a half turn, again.
TEST_F(SoldierAlert, PatrolCycle) {
    struct Case {
        float walk_time;
        float walked;  // distance of one leg
    };
    for (const Case& c : {Case{2, 2}, Case{0, kFrame}}) {
        SCOPED_TRACE(testing::Message() << "Walk_Time " << c.walk_time);
        Soldier s = soldier({.position = {0, 0, 15}, .walk = true, .walk_time = c.walk_time});
        driver.step();
        EXPECT_EQ(s.pose(), 1);
        EXPECT_EQ(s.state(), "Walk");
        const Vec3 start = s.position();
        const Vec3 ahead = s.object->transform().forward();

        // First leg, to the rest.
        const double leg_start = now();
        ASSERT_TRUE(run_until([&] { return !s->Walk; }, 10));
        const double leg = now() - leg_start;
        EXPECT_NEAR(leg, std::max(c.walk_time, kFrame), 2 * kFrame + 1e-6);
        EXPECT_NEAR(glm::dot(s.position() - start, ahead), c.walked, 2 * kFrame + 1e-3f);
        EXPECT_EQ(s.pose(), 0);

        // The rest: standing.
        const Vec3 rest_at = s.position();
        const double rest_start = now();
        ASSERT_TRUE(run_until([&] { return s->Walk; }, 10));
        const double rest = now() - rest_start;
        EXPECT_GE(rest, 2.5 - kFrame);
        EXPECT_LE(rest, 4.0 + kFrame);
        EXPECT_NEAR(glm::distance(s.position(), rest_at), 0, 1e-4f);
        // Turned right round, walking again.
        EXPECT_NEAR(glm::dot(s.object->transform().forward(), ahead), -1, 1e-3f);
        EXPECT_EQ(s.pose(), 1);

        // The next leg walks back toward where it began.
        ASSERT_TRUE(run_until([&] { return !s->Walk; }, 10));
        EXPECT_NEAR(glm::distance(s.position(), start), 0, 3 * kFrame + 1e-3f);
        world.destroy(*s.object);
        driver.step();
    }
}

TEST_F(SoldierAlert, IdleSoldiersTurnToFaceThePlayer) {
    Soldier s = soldier({.position = {10, 0, 0}});
    // Only while its agent stands at speed 0 (the navigation component's own default is not 0).
    s.agent->speed = 0;
    // Facing +Z at first; the player is along -X from the soldier.
    run_for(3);
    const Vec3 f = s.object->transform().forward();
    EXPECT_NEAR(f.x, -1, 0.01f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(s->Dis.x, -10, 1e-3f);
    EXPECT_EQ(s->Dis.y, 0);
}

}  // namespace
