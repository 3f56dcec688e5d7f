// The attack helicopter: its circuit, the hover and its fire, the damage rules
// and its destruction with one kill.
#include <cmath>

#include "engine/physics/physics_world.h"
#include "game/enemies/vehicle_damage.h"
#include "tests/game_enemies/vehicle_scene.h"

namespace test {
namespace {

using engine::Vec3;
using HeliScene = VehicleScene;

TEST(VehicleDamageRules, IntegerAndFirearmAmountsAsATable) {
    struct Row {
        int32_t integer;
        int32_t taken;
    };
    // Two fifths, truncated toward zero, negative amounts included.
    const Row integer_rows[] = {{100, 40}, {7, 2}, {2, 0}, {1, 0}, {3, 1}, {25, 10}, {60, 24}, {0, 0}, {-7, -2},
                                {INT32_MAX, 858993458}};
    for (const Row& r : integer_rows) {
        EXPECT_EQ(vehicle_damage::integer_rule(r.integer), r.taken) << r.integer;
    }
    struct FloatRow {
        float shot;
        int32_t helicopter, vehicle;
    };
    const FloatRow firearm_rows[] = {
        {24, 2, 1}, {38, 3, 1}, {220, 22, 1}, {5, 1, 1}, {0.4f, 1, 1}, {0, 0, 0}, {-50, 0, 0}, {NAN, 0, 0}, {1e30f, 1000000000, 1},
    };
    for (const FloatRow& r : firearm_rows) {
        EXPECT_EQ(vehicle_damage::firearm_on_helicopter(r.shot), r.helicopter) << r.shot;
        EXPECT_EQ(vehicle_damage::firearm_on_vehicle(r.shot), r.vehicle) << r.shot;
    }
}

// Through the messages the game sends: an integer "Damage" from blasts, a float one from firearms,
// "Rocket_Damage" from the player's rocket.
TEST_F(HeliScene, HealthByMessageAsATable) {
    struct Row {
        const char* message;
        engine::Arg amount;
        int32_t health;
    };
    const Row rows[] = {
        {"Damage", int32_t{25}, 2190},   {"Damage", int32_t{2}, 2200},   {"Damage", int32_t{3}, 2199},
        {"Damage", int32_t{100}, 2160},  {"Damage", 38.0f, 2197},        {"Damage", 220.0f, 2178},
        {"Rocket_Damage", int32_t{800}, 1400},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message + (": " + engine::describe_arg(r.amount)));
        Heli h = heli({0, 10, 0}, {}, {0, 10, 20});
        h.object->send_message(r.message, r.amount);
        EXPECT_EQ(h->Health, r.health);
        EXPECT_FALSE(h->Dead);
        world.destroy(*h.object);
        driver.step();
    }
}

TEST_F(HeliScene, ThreeRocketsBringItDownAndItCountsOneKill) {
    Heli h = heli({8, 10, 8}, {}, {8, 10, 35});
    driver.step();
    h.object->send_message("Rocket_Damage", int32_t{800});
    h.object->send_message("Damage", int32_t{25});  // each rocket's blast adds its 10
    h.object->send_message("Rocket_Damage", int32_t{800});
    h.object->send_message("Damage", int32_t{25});
    EXPECT_EQ(h->Health, 580);
    EXPECT_FALSE(h->Dead) << "two rockets leave it flying";
    EXPECT_EQ(mission->Total_EKilled, 0);

    h.object->send_message("Rocket_Damage", int32_t{800});
    EXPECT_TRUE(h->Dead);
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_FALSE(h.body->active_self());
    EXPECT_TRUE(h.wreck->active_self());
    EXPECT_FALSE(h.object->get_component<engine::BoxCollider>()->enabled());
    EXPECT_EQ(h.object->tag(), "Untagged") << "a later wave release must not count the wreck";
    ASSERT_NE(h.object->get_component<engine::RigidBody>(), nullptr);

    // Hits on the wreck: no second kill, no second body.
    h.object->send_message("Rocket_Damage", int32_t{800});
    h.object->send_message("Damage", int32_t{25});
    h.c->Heli_Vehicle();
    EXPECT_EQ(mission->Total_EKilled, 1);
    EXPECT_EQ(h.object->get_components<engine::RigidBody>().size(), 1u);

    // It falls and lands on its wreck's collider; the rotors stop and the guns fall silent.
    const engine::Quat rotor = h.rotor->transform().local_rotation();
    run_for(4);
    EXPECT_LT(h.position().y, 2.0f);
    EXPECT_GT(h.position().y, 0.5f) << "the wreck's collider keeps it on the ground";
    EXPECT_EQ(h.rotor->transform().local_rotation(), rotor);
    EXPECT_TRUE(player_controller->hits.empty());
}

// Hovering over a point: ten shots a second for 5 s, the flashes taking turns, every shot hitting even
// with a wall between, and one more shot after the hover ends.
TEST_F(HeliScene, HoverFiresTenTimesASecondThroughCover) {
    engine::GameObject& wall = world.create_object("Wall");
    wall.transform().set_position({0, 2, 4});
    wall.add_component<engine::BoxCollider>().set_size({20, 4, 0.5f});
    Heli h = heli({0, 8, 10}, {{0, 8, 13}}, {0, 8, 40});
    ASSERT_TRUE(run_until([&] { return h->Change_Des; }, 5));
    const double hover_start = now();
    const Vec3 hover_at = h.position();
    EXPECT_EQ(h->Des.get(), player);

    ASSERT_TRUE(run_until([&] { return !h->Change_Des; }, 6));
    EXPECT_NEAR(now() - hover_start, 5, 0.03);
    EXPECT_LT(glm::distance(h.position(), hover_at), 0.01f) << "it stays in place while hovering";
    const size_t during = player_controller->hits.size();
    run_for(0.5);
    EXPECT_LE(player_controller->hits.size() - during, 1u) << "at most one shot after the hover";

    const auto& times = player_controller->hits;
    ASSERT_GE(times.size(), 50u);
    EXPECT_LE(times.size(), 51u);
    for (float amount : times) EXPECT_FLOAT_EQ(amount, 0.4f);
    const auto& at = player_controller->hit_times;
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.1, 0.021) << i;
    EXPECT_NEAR(at.front() - hover_start, 0.1, 0.021);
}

// A, B, C and Destination D: visited A, B, C, D, A, B, ... with a hover at each; with no points it
// keeps coming back to D.
TEST_F(HeliScene, CircuitOrderAndItsEnd) {
    const std::vector<Vec3> points = {{0, 10, 30}, {30, 10, 30}, {30, 10, 0}};
    const Vec3 last{0, 10, 0};
    Heli h = heli({-5, 10, -10}, points, last);
    std::vector<std::string> visits;
    bool hovering = false;
    engine::GameObject* heading = h->Des.get();
    for (int frame = 0; frame < 50 * 120 && visits.size() < 6; ++frame) {
        if (!hovering && h->Des.get() != player) heading = h->Des.get();
        driver.step();
        if (h->Change_Des && !hovering) visits.push_back(heading->name());
        hovering = h->Change_Des;
    }
    const std::vector<std::string> expected = {"Point_0", "Point_1", "Point_2", "Last_Point", "Point_0", "Point_1"};
    EXPECT_EQ(visits, expected);

    Heli lone = heli({0, 8, -20}, {}, {0, 8, -10});
    driver.step();
    EXPECT_EQ(lone->Des->name(), "Last_Point");
    ASSERT_TRUE(run_until([&] { return lone->Change_Des; }, 5));
    ASSERT_TRUE(run_until([&] { return !lone->Change_Des; }, 6));
    EXPECT_EQ(lone->Des->name(), "Last_Point");
    EXPECT_EQ(lone->n, 0);
}

TEST_F(HeliScene, RotorsSpinAndItFliesOnlyWithAPlayer) {
    Heli h = heli({0, 8, 0}, {}, {0, 8, 30});
    run_for(1);
    // 1000 degrees a second about the rotor's own up axis: after 1 s the rotor turned by -1000 = 80 degrees.
    const Vec3 spun = h.rotor->transform().local_rotation() * engine::kForward;
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(spun, engine::kForward), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 80, 0.5f);
    EXPECT_NEAR(h.position().z, 5, 0.2f);

    world.destroy(*player);
    driver.step();
    Heli stranded = heli({10, 8, 0}, {}, {10, 8, 30});
    run_for(1);
    EXPECT_EQ(stranded.position(), Vec3(10, 8, 0)) << "no player: it stands still in the air";
}

}  // namespace
}  // namespace test
