// The projectile damage component: distance bands, what it skips, how it ends;
// and the hit points of breakable props.
#include <gtest/gtest.h>

#include "tests/game_effects/effects_scene.h"

namespace test {
namespace {

using engine::Vec3;

struct ProjectileDamage : EffectsScene {
    // An explosive charge that goes off by fuse at its first frame, where it is created.
    ::Damage& charge(const Vec3& at, const std::string& tag = "Untagged", int layer = 11) {
        engine::GameObject& o = world.create_object("Charge");
        o.set_tag(tag);
        o.set_layer(layer);
        o.transform().set_position(at);
        auto& d = o.add_component<::Damage>();
        d.Explosive = true;
        d.HitedActive = false;
        d.TimeActive = 0;
        return d;
    }

    // A projectile flying at `velocity` from `at`, ending on contact.
    ::Damage& projectile(const Vec3& at, const Vec3& velocity, bool explosive = false) {
        engine::GameObject& o = world.create_object("Missile");
        o.set_tag("Missile");  // a contact with anything of its own tag is flown through
        o.transform().set_position(at);
        o.add_component<engine::SphereCollider>().set_radius(0.1f);
        auto& body = o.add_component<engine::RigidBody>();
        body.set_use_gravity(false);
        auto& d = o.add_component<::Damage>();
        d.Explosive = explosive;
        driver.step();
        body.add_force(velocity, engine::ForceMode::VelocityChange);
        return d;
    }

    engine::Asset<engine::Template> effect_template() {
        return keep(std::make_shared<engine::Template>("Burst"), "templates/burst.json");
    }
};

TEST_F(ProjectileDamage, SoldiersLoseByDistanceBand) {
    // Band amount by distance, each band including its upper bound; beyond 7 the call still comes with 0.
    const std::pair<float, float> bands[] = {{2.5f, 120}, {3.0f, 120}, {3.5f, 80}, {4.0f, 80}, {4.5f, 60},
                                             {5.5f, 40},  {6.5f, 20},  {7.0f, 20}, {8.0f, 0}};
    for (const auto& [distance, amount] : bands) {
        SCOPED_TRACE(distance);
        EXPECT_FLOAT_EQ(::Damage::band_damage(distance), amount);
    }
    // In the scene: soldiers at 2.5 and 6.5 lose 0.4 of 120 and of 20; one at 8 is hit with 0 and flinches.
    Soldier a = standing_soldier({2.5f, 0, 0});
    Soldier b = standing_soldier({-6.5f, 0, 0});
    Soldier c = standing_soldier({0, 0, 8});
    const float ha = a->E_Health, hb = b->E_Health, hc = c->E_Health;
    charge({0, 0, 0});
    driver.step(2);
    EXPECT_FLOAT_EQ(ha - a->E_Health, 48);
    EXPECT_FLOAT_EQ(hb - b->E_Health, 8);
    EXPECT_FLOAT_EQ(hc, c->E_Health);
    EXPECT_TRUE(c->Hit);
    // The player is never hurt by it.
    EXPECT_TRUE(player_controller->hits.empty());
}

TEST_F(ProjectileDamage, VehiclesTakeAFlatAmountByTheProjectilesTag) {
    for (const auto& [tag, amount] : {std::pair{"Untagged", 40}, std::pair{"Bullet", 60}}) {
        SCOPED_TRACE(tag);
        FakeVehicle& near = target("Tank", {1, 0.5f, 20}, "Enemy");
        FakeVehicle& far = target("Tank", {9, 0.5f, 20}, "Enemy");
        FakeVehicle& untagged = target("Tank", {2, 0.5f, 20});  // not counted as an enemy: skipped
        FakeVehicle& other = target("Truck", {-2, 0.5f, 20}, "Enemy");
        charge({0, 0.5f, 20}, tag);
        driver.step(2);
        EXPECT_EQ(near.hits, std::vector<int32_t>{amount});
        EXPECT_EQ(far.hits, std::vector<int32_t>{amount});
        EXPECT_TRUE(untagged.hits.empty());
        EXPECT_TRUE(other.hits.empty());
        for (FakeVehicle* v : {&near, &far, &untagged, &other}) world.destroy(v->game_object());
        driver.step();
    }
}

TEST_F(ProjectileDamage, NothingOnItsOwnLayerIsHurt) {
    Soldier s = standing_soldier({2, 0, 0});
    s.object->set_layer(9);
    FakeVehicle& tank = target("Tank", {-2, 0.5f, 0}, "Enemy");
    tank.game_object().set_layer(9);
    const float health = s->E_Health;
    charge({0, 0, 0}, "Untagged", 9);
    driver.step(2);
    EXPECT_FLOAT_EQ(s->E_Health, health);
    EXPECT_TRUE(tank.hits.empty());
}

TEST_F(ProjectileDamage, FusedChargeWaitsItsTimeOnTheGameClock) {
    ::Damage& d = charge({0, 0, 0});
    d.TimeActive = 1;
    d.Effect = effect_template();
    engine::Ref<engine::GameObject> object(&d.game_object());
    driver.step();  // no owner: the fuse counts from 0 on the game clock, which is past 1 s only later
    run_for(0.9);
    EXPECT_TRUE(object);
    run_for(0.2);
    EXPECT_FALSE(object);
    ASSERT_NE(world.find("Burst"), nullptr);
}

TEST_F(ProjectileDamage, ContactsWithItsOwnTagOrParticlesAreFlownThrough) {
    for (const char* tag : {"Particle", "Missile"}) {
        SCOPED_TRACE(tag);
        engine::GameObject& wall = world.create_object("Wall");
        wall.set_tag(tag);
        wall.transform().set_position({10, 1, 5});
        wall.add_component<engine::BoxCollider>().set_size({4, 4, 0.5f});
        auto& hp = wall.add_component<DamageManager>();
        ::Damage& d = projectile({10, 1, 0}, {0, 0, 15});
        engine::Ref<engine::GameObject> missile(&d.game_object());
        run_for(0.5);
        EXPECT_TRUE(missile);
        EXPECT_EQ(hp.HP, 100);
        world.destroy(wall);
        if (missile) world.destroy(*missile);
        driver.step();
    }
}

TEST_F(ProjectileDamage, PlainHitsWearDownAPropThatBreaksOnTheFifth) {
    engine::GameObject& crate = world.create_object("Crate");
    crate.transform().set_position({10, 1, 5});
    crate.add_component<engine::BoxCollider>().set_size({4, 4, 0.5f});
    auto& hp = crate.add_component<DamageManager>();
    hp.Effect = effect_template();
    engine::Ref<engine::GameObject> alive(&crate);
    for (int shot = 1; shot <= 5; ++shot) {
        SCOPED_TRACE(shot);
        ::Damage& d = projectile({10, 1, 0}, {0, 0, 15});
        d.Effect = effect_template();
        engine::Ref<engine::GameObject> missile(&d.game_object());
        run_for(0.5);
        EXPECT_FALSE(missile);  // it ended at the crate
        if (shot < 5) {
            EXPECT_EQ(hp.HP, 100 - 20 * shot);
            EXPECT_TRUE(alive);
        }
    }
    EXPECT_FALSE(alive);
    // A hit on a prop already at 0 (its removal waits for the frame's end) breaks nothing twice.
    engine::GameObject& barrel = world.create_object("Barrel");
    auto& barrel_hp = barrel.add_component<DamageManager>();
    barrel_hp.HP = 20;
    barrel_hp.Effect = effect_template();
    auto bursts = [&] {
        int n = 0;
        world.visit_active([&](engine::GameObject& o) { n += o.name() == "Burst"; });
        return n;
    };
    const int before = bursts();
    barrel_hp.ApplyDamage(20);
    barrel_hp.ApplyDamage(20);
    EXPECT_EQ(barrel_hp.HP, 0);
    EXPECT_EQ(bursts(), before + 1);
}

TEST_F(ProjectileDamage, PlainHitOnSomethingWithoutHitPointsStillEndsWithItsEffect) {
    engine::GameObject& wall = world.create_object("Wall");
    wall.transform().set_position({10, 1, 5});
    wall.add_component<engine::BoxCollider>().set_size({4, 4, 0.5f});
    ::Damage& d = projectile({10, 1, 0}, {0, 0, 15});
    d.Effect = effect_template();
    engine::Ref<engine::GameObject> missile(&d.game_object());
    run_for(0.5);
    EXPECT_FALSE(missile);
    engine::GameObject* burst = world.find("Burst");
    ASSERT_NE(burst, nullptr);
    engine::Ref<engine::GameObject> effect(burst);
    run_for(3.1);
    EXPECT_FALSE(effect);  // the effect's copy lives 3 s
}

TEST_F(ProjectileDamage, PropsTakeShotsAndBlastsThroughTheDamageMessage) {
    engine::GameObject& barrel = world.create_object("Barrel");
    auto& hp = barrel.add_component<DamageManager>();
    barrel.send_message("Damage", 30.4f);         // a shot
    barrel.send_message("Damage", int32_t{25});  // a blast
    EXPECT_EQ(hp.HP, 45);
}

}  // namespace
}  // namespace test
