// The blast: fixed amounts by what it catches, pushes through the physics
// module, its sound, its lifetime.
#include <gtest/gtest.h>

#include "tests/game_effects/effects_scene.h"

namespace test {
namespace {

using engine::Vec3;

struct Blast : EffectsScene {};

// What each kind of object in the sphere receives, and what a blast named "Tank_Explode" leaves out.
TEST_F(Blast, FixedAmountsByTargetKindAndName) {
    struct Row {
        const char* blast_name;
        const char* target_name;
        std::vector<int32_t> integer_hits;  // the 25 message reaching an integer receiver
    };
    const Row rows[] = {
        {"Explosion", "Crate", {25}},
        {"Explosion", "Heli", {25}},
        {"Explosion", "Tank", {}},
        {"Tank_Explode", "Crate", {}},
        {"Tank_Explode", "Heli", {}},
        {"Heli_Explode", "Crate", {25}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.blast_name) + " on " + row.target_name);
        player->transform().set_position({18, 0, 20});
        FakeVehicle& t = target(row.target_name, {20, 0.5f, 20});
        Soldier s = standing_soldier({20, 0, 23});
        const float health = s->E_Health;
        player_controller->hits.clear();
        blast({20, 0.5f, 20}, row.blast_name);
        driver.step();
        EXPECT_EQ(t.hits, row.integer_hits);
        // The soldier loses 0.4 of 200 and the player takes 12 before armour whatever the blast's name;
        // the player's float receiver never takes the integer message.
        EXPECT_FLOAT_EQ(health - s->E_Health, 80);
        EXPECT_EQ(player_controller->hits, std::vector<float>{12});
        world.destroy(t.game_object());
        world.destroy(*s.object);
        driver.step(2);
    }
}

TEST_F(Blast, EachColliderCaughtCountsAndNothingOutsideTheSphere) {
    // Three colliders on one crate: three messages reach the receiver above them.
    FakeVehicle& crate = target("Crate", {0, 0.5f, 10});
    for (float dx : {-1.0f, 1.0f}) {
        engine::GameObject& part = world.create_object("Part", &crate.game_object());
        part.transform().set_local_position({dx, 0, 0});
        part.add_component<engine::BoxCollider>();
    }
    // The player's capsule (radius 0.5 at x = 0) lies wholly outside a radius-5 sphere 5.6 away.
    FakeVehicle& far = target("Crate", {0, 0.5f, 16.2f});
    player->transform().set_position({5.6f, 0, 10.6f});
    driver.step();
    blast({0, 1, 10.6f}).radius = 5;
    driver.step();
    EXPECT_EQ(crate.hits, (std::vector<int32_t>{25, 25, 25}));
    EXPECT_TRUE(far.hits.empty());
    EXPECT_TRUE(player_controller->hits.empty());
    // At 5.4 its capsule reaches into the sphere: hit in full, no fall-off.
    player->transform().set_position({5.4f, 0, 10.6f});
    driver.step();
    blast({0, 1, 10.6f});
    driver.step();
    EXPECT_EQ(player_controller->hits, std::vector<float>{12});
}

TEST_F(Blast, PushesBodiesAwayAndUpFallingOffWithDistance) {
    std::vector<engine::RigidBody*> bodies;
    for (float x : {1.5f, 3.5f}) {
        engine::GameObject& o = world.create_object("Drum");
        o.transform().set_position({x, 0.5f, 0});
        o.add_component<engine::BoxCollider>().set_size({0.6f, 0.6f, 0.6f});
        bodies.push_back(&o.add_component<engine::RigidBody>());
    }
    // A tank is pushed like any body, and hears nothing.
    FakeVehicle& tank = target("Tank", {0, 0.5f, -2.5f});
    auto& tank_body = tank.game_object().add_component<engine::RigidBody>();
    tank_body.set_mass(5);
    driver.step();
    blast({0, 0.5f, 0}).power = 200;
    driver.step(2);
    const Vec3 near = bodies[0]->velocity(), far = bodies[1]->velocity();
    EXPECT_GT(near.x, 0);
    EXPECT_GT(near.y, 0);  // the upward modifier lifts
    EXPECT_GT(far.x, 0);
    EXPECT_GT(glm::length(near), 1.5f * glm::length(far));
    EXPECT_LT(tank_body.velocity().z, 0);
    EXPECT_TRUE(tank.hits.empty());
}

TEST_F(Blast, SoundNeverRepeatsTheLastAndTheObjectGoesAfterItsWait) {
    explosionForce& e = blast({0, 0.5f, 30});
    const std::vector<engine::Asset<engine::AudioClip>> before = e.explodeSounds;
    e.waitTime = 2;
    driver.step();
    auto* audio = e.game_object().get_component<engine::AudioSource>();
    // The clip played came from slots 1.., and now sits in slot 0.
    EXPECT_NE(audio->clip.path, before[0].path);
    EXPECT_EQ(e.explodeSounds[0].path, audio->clip.path);
    EXPECT_GE(audio->pitch, 0.9f);
    EXPECT_LE(audio->pitch, 1.0f);
    engine::Ref<engine::GameObject> object(&e.game_object());
    run_for(1.9);
    EXPECT_TRUE(object);
    run_for(0.2);
    EXPECT_FALSE(object);
}

TEST_F(Blast, TooFewSoundsIsNamedAndTheBlastStillActs) {
    engine::log::Capture log;
    FakeVehicle& crate = target("Crate", {0, 0.5f, 30});
    blast({0, 0.5f, 31}, "Explosion", 1);
    driver.step();
    EXPECT_TRUE(log.contains("Explosion: explosionForce.explodeSounds: needs at least two clips, has 1"));
    EXPECT_EQ(crate.hits, std::vector<int32_t>{25});
}

}  // namespace
}  // namespace test
