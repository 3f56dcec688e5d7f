#include "soldier_scene.h"

using engine::Vec3;
using test::Soldier;
using test::SoldierOptions;

namespace {

using SoldierDamage = test::SoldierScene;

TEST_F(SoldierDamage, LevelScalingTable) {
    struct Case {
        ET type;
        int32_t level;
        float damage;
        float health;
    };
    // With the default damages: 5 + 1.5 L, 2.5 + 1.5 L, 9 + 1.5 L, and 102.5 + 12.5 L health.
    const Case cases[] = {
        {ET::Shotgun, 0, 5, 102.5f},
        {ET::Rifle, 0, 2.5f, 102.5f},
        {ET::Sniper, 0, 9, 102.5f},
        {ET::Shotgun, 4, 11, 152.5f},
        {ET::Rifle, 4, 8.5f, 152.5f},
        {ET::Sniper, 4, 15, 152.5f},
        {ET::Rifle, 1, 4, 115},
        {ET::Sniper, 9, 22.5f, 215},
        // A rocket soldier keeps the damage the level gave it, plus half the level index.
        {ET::Rocket, 0, 0, 102.5f},
        {ET::Rocket, 4, 2, 152.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " level " << c.level);
        mission->Lvl = c.level;
        prefs.set_int(keys::L_No, c.level);
        Soldier s = soldier({.type = c.type});
        driver.step();
        EXPECT_FLOAT_EQ(s->Damage_V, c.damage);
        EXPECT_FLOAT_EQ(s->E_Health, c.health);
        EXPECT_EQ(s->Enemy_Num, static_cast<int32_t>(c.type) + 1);
        EXPECT_EQ(s.animator->get_bool("Rifle"), c.type == ET::Rifle || c.type == ET::Rocket);
        world.destroy(*s.object);
        driver.step();
    }
    // The controller's level counts at the first activation, the saved one before the first frame.
    mission->Lvl = 2;
    prefs.set_int(keys::L_No, 0);
    Soldier s = soldier({.type = ET::Shotgun});
    driver.step();
    EXPECT_FLOAT_EQ(s->Damage_V, 4 + 3);
    EXPECT_FLOAT_EQ(s->E_Health, 100 + 7.5f);
}

// The saved difficulty scales the whole of a soldier's damage, level steps included, and
// leaves its health alone; normal (and anything unknown) keeps the numbers above.
TEST_F(SoldierDamage, DifficultyScalesTheDamageAfterTheLevelSteps) {
    struct Case {
        int32_t difficulty;  // -1: never saved
        int32_t level;
        float damage;
    };
    const Case cases[] = {
        {-1, 0, 2.5f}, {1, 0, 2.5f}, {0, 0, 1.5f}, {2, 0, 3.75f}, {0, 4, 8.5f * 0.6f}, {2, 4, 8.5f * 1.5f}, {7, 4, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " level " << c.level);
        if (c.difficulty >= 0) prefs.set_int(keys::Difficulty, c.difficulty);
        mission->Lvl = c.level;
        prefs.set_int(keys::L_No, c.level);
        Soldier s = soldier({.type = ET::Rifle});
        driver.step();
        EXPECT_FLOAT_EQ(s->Damage_V, c.damage);
        EXPECT_FLOAT_EQ(s->E_Health, 102.5f + 12.5f * static_cast<float>(c.level));
        world.destroy(*s.object);
        driver.step();
    }
}

TEST_F(SoldierDamage, HealthFallsByTwoFifthsOfEachHit) {
    struct Case {
        float amount;
        float health_after;
        bool dies;
    };
    // 102.5 health at level 0.
    const Case cases[] = {
        {50, 82.5f, false}, {0, 102.5f, false}, {256, 0.1f, false}, {256.25f, 0, true}, {400, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Soldier s = soldier();
        driver.step();
        s->Damage(c.amount);
        EXPECT_NEAR(s->E_Health, c.health_after, 1e-3f);
        EXPECT_EQ(s->Death, c.dies);
        // Every hit, even of 0, stops the soldier in a hit reaction.
        EXPECT_TRUE(s->Hit);
        EXPECT_EQ(s.agent->speed, 0);
        EXPECT_FALSE(s.animator->get_bool("Attack"));
        // (A death starts the animator over, so the reaction's parameter is only seen on the living.)
        if (!c.dies) {
            const int hit_anim = s.animator->get_integer("Hit_Anim");
            EXPECT_TRUE(hit_anim >= 1 && hit_anim <= 4) << hit_anim;
        }
        world.destroy(*s.object);
        driver.step();
    }
    // Six hits of a weapon of 50 kill a default soldier at level 0.
    Soldier s = soldier();
    driver.step();
    for (int i = 0; i < 5; ++i) s->Damage(50);
    EXPECT_FALSE(s->Death);
    s->Damage(50);
    EXPECT_TRUE(s->Death);
}

TEST_F(SoldierDamage, TheFirstHitAlertsEverySoldierAndTheHitOneFightsBeforeItIsAlert) {
    Soldier hit = soldier({.position = {0, 0, 15}});
    Soldier far = soldier({.position = {20, 0, -20}});
    Soldier asleep = soldier({.position = {-20, 0, 20}, .active = false});
    driver.step();
    const double at = now();
    hit->Damage(10);
    EXPECT_TRUE(hit->EF_Alert_Chk);
    ASSERT_TRUE(run_until([&] { return far->Alert; }, 1));
    EXPECT_NEAR(now() - at, 0.25, kFrame + 1e-6);
    // Its own alert found it in the hit reaction; an inactive soldier is no part of the squad.
    EXPECT_FALSE(hit->Alert);
    EXPECT_FALSE(asleep->Alert);
    EXPECT_EQ(asleep.controller->is_invoking("Alert_Enemy"), false);

    // The second hit broadcasts nothing more.
    far->Alert = false;
    hit->Damage(10);
    run_for(0.5);
    EXPECT_FALSE(far->Alert);

    // End of the reaction: it attacks at once, and becomes alert when the attack ends, 2-3 s later.
    run_for(0.5);
    hit->After_Hit();
    EXPECT_FALSE(hit->Hit);
    EXPECT_TRUE(hit->Shooting);
    EXPECT_TRUE(hit->First_Time_Chk);
    const double attack = now();
    ASSERT_TRUE(run_until([&] { return hit->Alert; }, 5));
    EXPECT_GE(now() - attack, 2 - kFrame);
    EXPECT_LE(now() - attack, 3 + kFrame);
}

TEST_F(SoldierDamage, AHitSoldierWithACoverPointBecomesAlertAfterTheCoverRoutinesWait) {
    engine::GameObject& cover_point = marker("CoverPoint", {5, 0, 5});
    Soldier s = soldier({.destination = &cover_point});
    driver.step();
    s->Damage(10);
    run_for(0.5);
    s->After_Hit();
    const double attack = now();
    ASSERT_TRUE(run_until([&] { return s->Alert; }, 5));
    EXPECT_GE(now() - attack, 2.1 - kFrame);
    EXPECT_LE(now() - attack, 3.1 + 2 * kFrame);
}

TEST_F(SoldierDamage, DeathReportsOnceAndTheBodyGoesFourSecondsLater) {
    Soldier s = soldier();
    driver.step();
    run_for(0.6);  // its mark is on the HUD by now
    ASSERT_TRUE(indicator->has_indicator(s.marker->transform()));
    s->Alert_Enemy();
    run_for(1);

    const double died = now();
    s->Damage(300);
    EXPECT_TRUE(s->Death);
    EXPECT_EQ(s->E_Health, 0);
    EXPECT_EQ(s.object->tag(), "Untagged");
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_TRUE(s->Death_GC_Check);
    EXPECT_FALSE(s.agent->enabled());
    EXPECT_FALSE(s.object->get_component<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(s->enabled());
    EXPECT_EQ(s->routine_count(), 0u);
    driver.step();
    EXPECT_EQ(s.state(), "Death");
    const int death_anim = s.animator->get_integer("Death_Anim");
    EXPECT_TRUE(death_anim >= 1 && death_anim <= 4);

    // Whatever comes after: more hits, the end of a hit reaction at zero health, the test flag.
    s->Damage(50);
    s->After_Hit();
    s->Die();
    s->Test_DieCheck = true;
    driver.step();
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_EQ(s->E_Health, 0);

    // The body stays for 4 s, then goes with its mark.
    ASSERT_TRUE(run_until([&] { return !s.object->active_self(); }, 6));
    EXPECT_NEAR(now() - died, 4, kFrame + 1e-6);
    EXPECT_FALSE(indicator->has_indicator(s.marker->transform()));
    EXPECT_EQ(mission->Total_EKilled, 1);
}

TEST_F(SoldierDamage, WaysToDie) {
    struct Case {
        const char* what;
        std::function<void(Soldier&)> kill;
    };
    const Case cases[] = {
        {"the end of a hit reaction at zero health",
         [](Soldier& s) {
             s->Hit = true;
             s->E_Health = 0;
             s->After_Hit();
         }},
        {"the test flag, at the next frame", [](Soldier& s) { s->Test_DieCheck = true; }},
        {"Die by name, as automation calls it", [](Soldier& s) { s.controller->call("Die"); }},
        {"a hit by message, as the player's weapons send it",
         [](Soldier& s) {
             s.object->send_message_upwards("Damage", 1000.0f, engine::SendOptions::DontRequireReceiver);
         }},
    };
    int32_t kills = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Soldier s = soldier();
        driver.step();
        c.kill(s);
        driver.step();
        EXPECT_TRUE(s->Death);
        EXPECT_FALSE(s->Test_DieCheck);
        EXPECT_EQ(mission->Total_EKilled, ++kills);
        world.destroy(*s.object);
        driver.step();
    }
}

TEST_F(SoldierDamage, NoMissionControllerIsReportedNotFatal) {
    Game_Controller::Instance.reset();
    engine::log::Capture log;
    Soldier s = soldier();
    driver.step();
    EXPECT_TRUE(log.contains("Enemy: Enemy_Controller activated with no Game_Controller"));
    s->Damage(1000);
    EXPECT_TRUE(log.contains("Enemy: Enemy_Controller died with no Game_Controller to count it"));
    EXPECT_TRUE(s->Death);
    EXPECT_FALSE(s->enabled());
}

TEST_F(SoldierDamage, BadSoldierContentIsNamedAndSurvived) {
    engine::log::Capture log;
    Soldier s = soldier({.type = ET::Sniper});
    s->Enemy_Type.resize(2);  // no entry for the sniper
    // Five children are needed; this one loses its marker.
    world.destroy(*s.marker);
    driver.step();
    EXPECT_TRUE(log.contains("Enemy: Enemy_Controller: Enemy_Type has no entry 3 for its type"));
    run_for(0.6);
    EXPECT_TRUE(log.contains("the soldier needs five children, the fifth marks it on the HUD"));
    s->Alert_Enemy();
    run_for(10);
    s->Damage(1000);
    EXPECT_TRUE(s->Death);
}

}  // namespace
