// The spawner: its cadence on the game clock, its stop while enough enemies
// exist, where and how big its copies come.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/mesh_renderer.h"
#include "game/enemies/spawner.h"
#include "tests/game_enemies/soldier_scene.h"

namespace test {
namespace {

struct SpawnerScene : SoldierScene {
    Spawner* spawner = nullptr;

    void make_spawner(float count, int32_t radius, const std::string& tag = "Untagged") {
        auto t = std::make_shared<engine::Template>("Supply_Drop");
        t->root().set_tag(tag);
        engine::GameObject& o = world.create_object("Spawner");
        o.transform().set_position({10, 0, -10});
        o.add_component<engine::MeshRenderer>();
        spawner = &o.add_component<Spawner>();
        spawner->ObjectSpawn = keep(t, "templates/supply_drop.json");
        spawner->ObjectCount = count;
        spawner->Radiun = radius;
        spawner->TimeSpawn = 20;
    }
    std::vector<engine::GameObject*> copies() const {
        std::vector<engine::GameObject*> found;
        world.visit_active([&](engine::GameObject& o) {
            if (o.name() == "Supply_Drop") found.push_back(&o);
        });
        return found;
    }
};

TEST_F(SpawnerScene, DropsEveryIntervalWhileFewEnemiesAndStopsWhileEnough) {
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& e = world.create_object("Tank");
        e.set_tag("Enemy");
        enemies.push_back(&e);
    }
    make_spawner(3, 4);
    driver.step();
    EXPECT_FALSE(spawner->get_component<engine::MeshRenderer>()->enabled());  // an invisible marker
    run_for(30);
    EXPECT_TRUE(copies().empty());  // three enemies, a count of three: nothing
    enemies[0]->set_tag("Untagged");  // one dies
    // The clock is past 20 s from the start: the first copy comes at once, then one every 20 s.
    driver.step();
    EXPECT_EQ(copies().size(), 1u);
    const double first = now();
    run_for(19.9);
    EXPECT_EQ(copies().size(), 1u);
    run_for(0.2);
    EXPECT_EQ(copies().size(), 2u);
    EXPECT_GE(now() - first, 20);
    // Copies not tagged "Enemy" never stop it; paused, nothing comes.
    world.set_time_scale(0);
    run_for(60);
    EXPECT_EQ(copies().size(), 2u);
    world.set_time_scale(1);
    run_for(40.1);
    EXPECT_EQ(copies().size(), 4u);
}

TEST_F(SpawnerScene, CopiesTaggedEnemyCountTowardTheLimit) {
    make_spawner(2, 0, "Enemy");
    run_for(100);
    EXPECT_EQ(copies().size(), 2u);
}

TEST_F(SpawnerScene, CopiesFallFromTwentyMetresWithinTheSquareScaledFiveToNineteen) {
    make_spawner(1, 1);
    spawner->TimeSpawn = 0.02f;
    run_for(10);
    ASSERT_GT(copies().size(), 400u);
    std::set<float> xs, scales;
    for (engine::GameObject* c : copies()) {
        const engine::Vec3 p = c->transform().position();
        EXPECT_EQ(p.y, 20);
        xs.insert(p.x - 10);
        EXPECT_TRUE(p.z + 10 == -1 || p.z + 10 == 0) << p.z;
        const engine::Vec3 s = c->transform().local_scale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.x, s.z);
        scales.insert(s.x);
    }
    // Radiun 1 gives offsets -1 and 0, never +1; sizes 5 to 19, all of them.
    EXPECT_EQ(xs, (std::set<float>{-1, 0}));
    EXPECT_EQ(*scales.begin(), 5);
    EXPECT_EQ(*scales.rbegin(), 19);
    EXPECT_EQ(scales.size(), 15u);
}

}  // namespace
}  // namespace test
