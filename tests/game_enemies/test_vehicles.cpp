// Tanks and deployers: patrols, the alert from the level, the turret and the
// shells, the damage rules and destruction with one kill.
#include <cmath>

#include "engine/physics/physics_world.h"
#include "game/enemies/enemy_indicator.h"
#include "game/enemies/hull_smoke.h"
#include "tests/game_enemies/vehicle_scene.h"

namespace test {
namespace {

using engine::Vec3;
using VehicleTest = VehicleScene;

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

TEST_F(VehicleTest, HealthByMessageAsATable) {
    struct Row {
        const char* message;
        engine::Arg amount;
        int32_t health;
    };
    const Row rows[] = {
        {"Damage", int32_t{100}, 1460}, {"Damage", int32_t{7}, 1498},  {"Damage", int32_t{2}, 1500},
        {"Damage", int32_t{1}, 1500},   {"Damage", int32_t{3}, 1499},  {"Damage", int32_t{60}, 1476},
        {"Damage", 50.0f, 1499},        {"Damage", 220.0f, 1499},      {"Rocket_Damage", int32_t{800}, 700},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message + (": " + engine::describe_arg(r.amount)));
        Vehicle v = vehicle({.patrol = false});
        v.object->send_message(r.message, r.amount);
        EXPECT_EQ(v->Health, r.health);
        world.destroy(*v.object);
        driver.step();
    }
}

TEST_F(VehicleTest, SecondRocketDestroysItOnceWhateverHitsTheWreck) {
    Vehicle v = vehicle({.points = {{0, 0, 10}, {10, 0, 10}}});
    auto& icon = v.object->add_component<Enemy_Indicator>();
    run_for(0.5);
    v.object->send_message("Rocket_Damage", int32_t{800});
    EXPECT_EQ(v->Health, 700);
    EXPECT_FALSE(v->Dead);
    v.object->send_message("Rocket_Damage", int32_t{800});
    EXPECT_TRUE(v->Dead);
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_TRUE(v.explosion->active_self());
    EXPECT_FALSE(v.body->active_self());
    EXPECT_TRUE(v.wreck->active_self());
    EXPECT_EQ(v.object->tag(), "Untagged");
    EXPECT_FALSE(v.object->get_component<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(icon.enabled()) << "no HUD icon points at a wreck";

    // The wreck hit again: by rockets, blasts, shots and a direct call, still one kill.
    v.explosion->set_active(false);
    v.object->send_message("Rocket_Damage", int32_t{800});
    v.object->send_message("Damage", int32_t{60});
    v.object->send_message("Damage", 50.0f);
    v.c->Destroy_Vehicle();
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_FALSE(v.explosion->active_self()) << "the explosion went off once";

    // Alerting a wreck does nothing: no shells, no turret motion.
    const engine::Quat turret = v.turret->transform().local_rotation();
    v.c->Alert_Vehicle();
    v.c->Alert_Enemy();
    run_for(10);
    EXPECT_FALSE(v->Alert);
    EXPECT_EQ(shells(), 0);
    EXPECT_EQ(v.turret->transform().local_rotation(), turret);
}

// A tank goes 0, 1, 2, 0, 1, ... without pause.
TEST_F(VehicleTest, TankPatrolLoopsWithoutPause) {
    const std::vector<Vec3> points = {{0, 0, 10}, {8, 0, 16}, {-8, 0, 16}};
    Vehicle v = vehicle({.position = {0, 0, 4}, .points = points});
    std::vector<int> order;
    Vec3 heading{1e9f};
    double still = 0;
    for (int frame = 0; frame < 50 * 40 && order.size() < 6; ++frame) {
        driver.step();
        if (v.agent->has_path() && v.agent->destination() != heading) {
            heading = v.agent->destination();
            for (size_t i = 0; i < points.size(); ++i) {
                if (glm::distance(heading, points[i]) < 0.01f) order.push_back(static_cast<int>(i));
            }
        }
        if (glm::length(v.agent->velocity()) < 0.01f && frame > 5) still += SoldierScene::kFrame;
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_LT(still, 1.0) << "it never waits at a point";
}

// A deployer schedules one delayed step for every frame it stands near its point; 5 s later they
// run on successive frames, each ordering the next point, so it heads for its last one; it stays there.
TEST_F(VehicleTest, DeployerTakesItsPointsLateAndNeverStartsAgain) {
    const std::vector<Vec3> points = {{0, 0, 12}, {6, 0, 14}, {12, 0, 12}};
    Vehicle v = vehicle({.kind = E_V::Deployer_Vehicle, .position = {0, 0, 4}, .points = points});
    run_for(4.9);
    EXPECT_FALSE(v.agent->has_path()) << "nothing before the first delayed step";
    EXPECT_EQ(v->D, 0);
    run_for(0.2);
    EXPECT_EQ(v->D, 3) << "the pending steps ran on successive frames";
    EXPECT_LT(glm::distance(v.agent->destination(), points[2]), 0.01f);
    ASSERT_TRUE(run_until([&] { return glm::distance(flat(v.position()), points[2]) < 0.3f; }, 20));
    run_for(15);
    EXPECT_EQ(v->D, 3) << "a deployer never starts its chain again";
    EXPECT_LT(glm::distance(flat(v.position()), points[2]), 0.3f);
}

// Alerted without a firing position: stops in that frame, switches its agent off, fires 7.5 s later and
// every 7.5 s after, silent or not; its shells fly at the aim point.
TEST_F(VehicleTest, AlertedTankStopsAndFiresEverySevenAndAHalfSeconds) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "Sound " << sound);
        prefs.set_int(keys::Sound, sound);
        Vehicle v = vehicle({.position = {0, 0, 20}, .points = {{10, 0, 20}, {-10, 0, 20}}});
        run_for(1);
        ASSERT_TRUE(v.agent->has_path());
        v.c->Alert_Attack();
        const double alerted = now();
        driver.step();
        EXPECT_FALSE(v.agent->enabled());
        const Vec3 stopped = v.position();
        std::vector<double> fired;
        int seen = 0;
        while (now() < alerted + 23) {
            driver.step();
            if (shells() > seen) {
                seen = shells();
                fired.push_back(now() - alerted);
            }
        }
        ASSERT_EQ(fired.size(), 3u);
        EXPECT_NEAR(fired[0], 7.5, 0.05);
        EXPECT_NEAR(fired[1], 15, 0.05);
        EXPECT_NEAR(fired[2], 22.5, 0.05);
        EXPECT_EQ(v.position(), stopped);
        for (engine::GameObject* shell : world.find_objects_with_tag("Bullet")) {
            EXPECT_EQ(shell->name(), "Tank_Bullet");
            world.destroy(*shell);
        }
        world.destroy(*v.object);
        driver.step();
    }
}

TEST_F(VehicleTest, ShellFliesAtTheAimPointAndNeverHitsItsOwnHull) {
    Vehicle v = vehicle({.position = {0, 0, 20}, .patrol = false});
    v.c->Alert_Attack();
    ASSERT_TRUE(run_until([&] { return shells() == 1; }, 9));
    engine::GameObject* shell = world.find_with_tag("Bullet");
    auto* body = shell->get_component<engine::RigidBody>();
    driver.step();
    const Vec3 toward = glm::normalize(follower->transform().position() - shell->transform().position());
    ASSERT_GT(glm::length(body->velocity()), 1);
    // 2500 for one 0.02 s step on a mass of 1.
    EXPECT_NEAR(glm::length(body->velocity()), 50, 0.5f);
    EXPECT_GT(glm::dot(glm::normalize(body->velocity()), toward), 0.999f);
    auto& physics = world.extension<engine::PhysicsWorld>();
    EXPECT_TRUE(physics.collision_ignored(*shell->get_component<engine::Collider>(),
                                          *v.object->get_component<engine::Collider>()));
}

// The turret's backward axis ends on the aim point about the vertical axis; the barrel is not tilted.
TEST_F(VehicleTest, TurretTurnsItsBackToTheAimPointAndStopsWhenDestroyed) {
    Vehicle v = vehicle({.position = {12, 0, 12}, .patrol = false});
    v.c->Alert_Attack();
    run_for(2);
    const Vec3 back = -v.turret->transform().forward();
    const Vec3 want = glm::normalize(flat(follower->transform().position() - v.turret->transform().position()));
    EXPECT_GT(glm::dot(back, want), 0.999f);
    EXPECT_NEAR(back.y, 0, 1e-4f);

    // The player moves round; the turret follows, then stops at destruction.
    player->transform().set_position({24, 0, 0});
    run_for(0.1);
    const Vec3 moving = -v.turret->transform().forward();
    EXPECT_LT(glm::dot(moving, back), 0.999f) << "it was turning";
    v.object->send_message("Rocket_Damage", int32_t{1500});
    const engine::Quat frozen = v.turret->transform().rotation();
    run_for(2);
    EXPECT_EQ(v.turret->transform().rotation(), frozen);
}

// With a firing position: the tank drives there when the level calls Alert_Vehicle, then fires; a
// deployer ignores Alert_Vehicle and is woken by Alert_Enemy a second later.
TEST_F(VehicleTest, AlertsFromTheLevel) {
    engine::GameObject& position = marker("Firing_Position", {10, 0, 20});
    Vehicle tank = vehicle({.position = {-10, 0, 20}, .destination = &position});
    Vehicle deployer = vehicle({.kind = E_V::Deployer_Vehicle, .position = {0, 0, -15}, .patrol = false});
    driver.step();
    tank.c->Alert_Vehicle();
    deployer.c->Alert_Vehicle();
    EXPECT_TRUE(tank->Alert);
    EXPECT_FALSE(deployer->Alert);
    ASSERT_TRUE(run_until([&] { return !tank.agent->enabled(); }, 15));
    EXPECT_LT(glm::distance(flat(tank.position()), Vec3(10, 0, 20)), 1.0f);
    const double arrived = now();
    ASSERT_TRUE(run_until([&] { return shells() == 1; }, 8));
    EXPECT_NEAR(now() - arrived, 7.5, 0.05);

    deployer.c->Alert_Enemy();
    run_for(0.9);
    EXPECT_FALSE(deployer->Alert);
    run_for(0.2);
    EXPECT_TRUE(deployer->Alert);
}

// A firing position with no way to it, or where the tank stands already, must not leave it waiting for
// ever: it fights from where it is.
TEST_F(VehicleTest, UnreachableOrReachedFiringPositionStillFires) {
    engine::GameObject& off_mesh = marker("Off_Mesh", {200, 0, 200});
    engine::GameObject& here = marker("Here", {0, 0, 20});
    for (engine::GameObject* destination : {&off_mesh, &here}) {
        SCOPED_TRACE(destination->name());
        Vehicle v = vehicle({.position = {0, 0, 20}, .patrol = false, .destination = destination});
        driver.step();
        v.c->Alert_Attack();
        run_for(8);
        EXPECT_EQ(shells(), 1);
        for (engine::GameObject* shell : world.find_objects_with_tag("Bullet")) world.destroy(*shell);
        world.destroy(*v.object);
        driver.step();
    }
}

// The level's trigger volume: the player walking in alerts every target once (the tank at once, the
// deployer and the soldier through their own alerts).
TEST_F(VehicleTest, AlertAreaWakesItsTargetsWhenThePlayerEnters) {
    Vehicle tank = vehicle({.position = {-10, 0, 20}, .patrol = false});
    Vehicle deployer = vehicle({.kind = E_V::Deployer_Vehicle, .position = {10, 0, 20}, .patrol = false});
    Soldier s = soldier({.position = {0, 0, 25}});
    engine::GameObject& area = world.create_object("Alert_Area");
    area.transform().set_position({0, 1, 10});
    auto& box = area.add_component<engine::BoxCollider>();
    box.set_size({6, 2, 6});
    box.set_trigger(true);
    auto& alert = area.add_component<Alert_Area>();
    for (engine::GameObject* o : {tank.object, deployer.object, s.object}) alert.Targets.emplace_back(o);
    run_for(1);
    EXPECT_FALSE(tank->Alert) << "the player is outside";

    auto* capsule = player->get_component<engine::CharacterController>();
    capsule->move({0, 0, 10});
    run_for(0.1);
    EXPECT_TRUE(alert.Triggered);
    EXPECT_TRUE(tank->Alert);
    EXPECT_TRUE(s->Alert);
    run_for(1.1);
    EXPECT_TRUE(deployer->Alert);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// The hull smokes once a hit has brought its machine to the threshold, not before; a helicopter's
// and a vehicle's health alike.
TEST_F(VehicleScene, HullSmokeStartsAtItsThreshold) {
    struct Row {
        bool heli;
        int32_t below;
        int32_t hit;
        bool smokes;
    };
    const Row rows[] = {{false, 800, 600, false}, {false, 800, 700, true}, {true, 1400, 700, false},
                        {true, 1400, 800, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.heli ? "helicopter" : "vehicle") + ", hit " + std::to_string(r.hit));
        engine::GameObject* object = r.heli ? heli({0, 10, 20}, {{0, 10, 40}}, {0, 10, 60}).object
                                            : vehicle({.patrol = false}).object;
        engine::GameObject& smoke_at = world.create_object("Damage_Smoke", object);
        smoke_at.set_active(false);  // set up before it wakes, as a template's is
        auto& particles = smoke_at.add_component<engine::ParticleSystem>();
        particles.play_on_awake = false;
        particles.looping = true;
        smoke_at.set_active(true);
        auto& hull = object->add_component<Hull_Smoke>();
        hull.Smoke = &particles;
        hull.Below = r.below;
        run_for(0.5);
        EXPECT_FALSE(particles.is_playing()) << "untouched";
        object->send_message("Rocket_Damage", r.hit);
        run_for(0.1);
        EXPECT_EQ(particles.is_playing(), r.smokes);
        world.destroy(*object);
        driver.step();
    }
}

}  // namespace
}  // namespace test
