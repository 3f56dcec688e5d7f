#include <cmath>

#include "soldier_scene.h"

using engine::GameObject;
using engine::Vec3;
using test::Soldier;
using test::SoldierOptions;

namespace {

struct Grenades : test::SoldierScene {
    // A thrown grenade at `at`, as a soldier's ThrowGrenade makes it.
    Grenade_Controller& throw_from(const Vec3& at) {
        if (!grenade) grenade = grenade_template();
        GameObject& g = world.instantiate(grenade->root(), at, engine::Quat(1, 0, 0, 0));
        return *g.get_component<Grenade_Controller>();
    }
    engine::Asset<engine::Template> grenade;
};

TEST_F(Grenades, ArcToThePlayer) {
    // Level ground, 20 units: v = 14, Vx = Vy = 9.9, about 2.02 s in the air, 5 units up at the top.
    player->transform().set_position({0, 0, 20});
    Grenade_Controller& g = throw_from({0, 0, 0});
    engine::Ref<GameObject> object = &g.game_object();
    driver.step();
    EXPECT_TRUE(g.get_component<engine::RigidBody>() == nullptr);
    ASSERT_TRUE(run_until([&] { return g.Vx > 0; }, 1));
    EXPECT_NEAR(now(), 0.05 + kFrame, kFrame + 1e-6);
    EXPECT_NEAR(g.Vx, 9.899f, 0.01f);
    EXPECT_NEAR(g.Vy, 9.899f, 0.01f);
    EXPECT_NEAR(g.flightDuration, 2.0203f, 0.001f);

    float top = 0;
    const double launched = now();
    ASSERT_TRUE(run_until(
        [&] {
            top = std::max(top, g.transform().position().y);
            return g.get_component<engine::RigidBody>() != nullptr;
        },
        4));
    EXPECT_NEAR(now() - launched, 2.02, 2 * kFrame);
    EXPECT_NEAR(top, 5, 0.15f);
    // Landed where the player stood, collider on, falling under physics from here.
    const Vec3 landed = g.transform().position();
    EXPECT_NEAR(landed.x, 0, 0.01f);
    EXPECT_NEAR(landed.z, 20, 0.25f);
    EXPECT_NEAR(landed.y, 0, 0.25f);
    EXPECT_TRUE(g.get_component<engine::Collider>()->enabled());

    // The blast 2.5 s after landing: the player stood on the spot, the full 40.
    const double touchdown = now();
    ASSERT_TRUE(run_until([&] { return !player_controller->hits.empty(); }, 4));
    EXPECT_NEAR(now() - touchdown, 2.5, kFrame + 1e-6);
    EXPECT_EQ(player_controller->hits, std::vector<float>{40});
    // Landed inside the player's capsule, it was pushed out to lie against it, not thrown off to roll.
    const Vec3 rest = g.transform().position();
    EXPECT_NEAR(rest.y, 0.08f, 0.01f) << "on the floor";
    EXPECT_LT(glm::distance(Vec3(rest.x, 0, rest.z), Vec3(0, 0, 20)), 0.6f) << "at the player's feet";
    // The effect is shown and left in the world; the grenade goes half a second later.
    GameObject* blast = world.find("Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->parent(), nullptr);
    EXPECT_NEAR(glm::distance(blast->transform().position(), g.transform().position()), 0, 1e-4f);
    const double exploded = now();
    ASSERT_TRUE(run_until([&] { return object.empty(); }, 1));
    EXPECT_NEAR(now() - exploded, 0.5, kFrame + 1e-6);
    EXPECT_NE(world.find("Explosion"), nullptr);
}

TEST_F(Grenades, TheArcFollowsTheHeightOfTheTarget) {
    // A player up on a tower: the arc is tilted toward it and still ends on it.
    player->transform().set_position({8, 6, 0});
    Grenade_Controller& g = throw_from({0, 1.5f, 0});
    ASSERT_TRUE(run_until([&] { return g.get_component<engine::RigidBody>() != nullptr; }, 4));
    EXPECT_LT(glm::distance(g.transform().position(), Vec3(8, 6, 0)), 0.3f);
}

TEST_F(Grenades, AtTheThrowersFeetItLandsAtOnce) {
    // Distance 0 gives a flight time that is not a number: no flight, the blast 2.5 s later where it was.
    Grenade_Controller& g = throw_from(player->transform().position());
    ASSERT_TRUE(run_until([&] { return g.get_component<engine::RigidBody>() != nullptr; }, 1));
    EXPECT_NEAR(now(), 0.05 + kFrame, kFrame + 1e-6);
    EXPECT_TRUE(std::isnan(g.flightDuration));
    ASSERT_TRUE(run_until([&] { return !player_controller->hits.empty(); }, 4));
    EXPECT_NEAR(now(), 2.55 + kFrame, 2 * kFrame + 1e-6);
}

TEST_F(Grenades, WithoutAPlayerItNeverExplodes) {
    world.destroy(*player);
    driver.step();
    Grenade_Controller& g = throw_from({0, 0, 0});
    run_for(6);
    EXPECT_EQ(g.get_component<engine::RigidBody>(), nullptr);
    EXPECT_EQ(g.routine_count(), 0u);
    EXPECT_FALSE(world.find("Explosion"));
}

TEST_F(Grenades, DamageBands) {
    world.destroy(*player);
    driver.step();
    struct Target {
        const char* name;
        float distance;
        float expected;  // -1: no call at all
    };
    const Target targets[] = {
        {"PlayerController", 2, 40},
        {"PlayerController", 3, 40},
        {"PlayerController", 3.01f, 25},
        {"PlayerController", 4, 25},
        {"PlayerController", 5, 20},
        {"PlayerController", 6, 15},
        {"PlayerController", 7, 10},
        {"PlayerController", 7.5f, -1},
        {"Enemy", 3, 150},
        {"Enemy", 3.01f, 125},
        {"Enemy", 5, 100},
        {"Enemy", 6, 80},
        {"Enemy", 7, 60},
        {"Enemy", 10, 0},
        {"Enemy", 25, -1},
        // Vehicles: half the soldier's amount, less 10; nothing beyond 7 units.
        {"Tank", 2, 65},
        {"Tank", 4, 52},
        {"Tank", 6.5f, 20},
        {"Tank", 9, -1},
    };
    const Vec3 blast{0, 5, 0};
    std::vector<std::function<std::vector<float>()>> seen;
    for (size_t i = 0; i < std::size(targets); ++i) {
        const Target& t = targets[i];
        // All along one axis, so a distance on a band's bound is exact; the targets never touch each other.
        GameObject& o = world.create_object(t.name);
        o.set_active(false);
        o.transform().set_position(blast + Vec3(t.distance, 0, 0));
        o.add_component<engine::SphereCollider>().set_radius(0.1f);
        if (std::string(t.name) == "PlayerController") {
            auto* p = &o.add_component<test::FakePlayer>();
            seen.push_back([p] { return p->hits; });
        } else if (std::string(t.name) == "Tank") {
            auto* v = &o.add_component<test::FakeVehicle>();
            seen.push_back([v] { return std::vector<float>(v->hits.begin(), v->hits.end()); });
        } else {
            // A soldier as the level has it, with health to spare so every hit shows.
            o.set_tag("Enemy");
            auto* c = &o.add_component<Enemy_Controller>();
            c->E_Health = 10000;
            seen.push_back([c, start = 10000.0f + 2.5f] {
                return c->Hit ? std::vector<float>{(start - c->E_Health) * 2.5f} : std::vector<float>{};
            });
        }
        o.set_active(true);
    }
    Grenade_Controller& g = throw_from(blast);
    driver.step();
    g.Player.reset();  // not thrown at any of the targets: it goes off where it is
    g.call("Explode");
    run_for(2.6);
    for (size_t i = 0; i < std::size(targets); ++i) {
        const Target& t = targets[i];
        SCOPED_TRACE(testing::Message() << t.name << " at " << t.distance);
        const std::vector<float> got = seen[i]();
        if (t.expected < 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NEAR(got[0], t.expected, 1e-3f);
        }
    }
}

TEST_F(Grenades, EachColliderOfAnObjectCounts) {
    world.destroy(*player);
    driver.step();
    GameObject& two = world.create_object("PlayerController");
    two.transform().set_position({1, 0, 0});
    auto& p = two.add_component<test::FakePlayer>();
    two.add_component<engine::SphereCollider>().set_radius(0.2f);
    two.add_component<engine::BoxCollider>().set_size({0.3f, 0.3f, 0.3f});
    Grenade_Controller& g = throw_from({0, 0, 0});
    // Thrown at the only "PlayerController", a unit away: half a second up, 2.5 s down.
    (void)g;
    run_for(3.5);
    EXPECT_EQ(p.hits, (std::vector<float>{40, 40}));
}

TEST_F(Grenades, ASoldiersThrowStartsFromItsHand) {
    Soldier s = soldier({.type = ET::Shotgun});
    s->GrenadeToThrow = grenade_template();
    driver.step();
    s->Grenade_Chk = 3;
    s->Attacking_Enemy();
    EXPECT_TRUE(s.hand->active_self());
    EXPECT_EQ(s.pose(), 4);
    EXPECT_EQ(s->Grenade_Chk, 0);
    s->ThrowGrenade();
    EXPECT_FALSE(s.hand->active_self());
    Grenade_Controller* thrown = nullptr;
    world.visit_active([&](GameObject& o) {
        if (auto* c = o.get_component<Grenade_Controller>()) thrown = c;
    });
    ASSERT_NE(thrown, nullptr);
    EXPECT_NEAR(glm::distance(thrown->transform().position(), s.hand->transform().position()), 0, 1e-4f);
    // It flies to the player and goes off beside it.
    run_for(6);
    ASSERT_EQ(player_controller->hits.size(), 1u);
    EXPECT_EQ(player_controller->hits[0], 40);
}

}  // namespace
