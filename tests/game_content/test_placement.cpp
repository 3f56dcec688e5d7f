// Where things stand on the map: every start point and soldier on open ground,
// every cover point reachable, and the towers, the ramp and the steps climbable
// by the real player controller, whose jump clears a low wall but no container.
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/player/joystick.h"
#include "game/player/playercontroller.h"
#include "game_scene.h"

using engine::Vec3;
using test::GameScene;

namespace {

// What a capsule of radius `radius` at `feet` would overlap above the ground, leaving out `self`.
std::vector<std::string> crowding(engine::PhysicsWorld& physics, const Vec3& feet, float radius,
                                  const engine::GameObject* self = nullptr) {
    std::vector<std::string> found;
    for (float h : {0.2f + radius, 1.0f, 1.8f - radius}) {
        for (engine::Collider* c : physics.overlap_sphere(feet + Vec3(0, h, 0), radius)) {
            if (self && (&c->game_object() == self || c->game_object().is_child_of(*self))) continue;
            found.push_back(c->game_object().path());
        }
    }
    return found;
}

// The height of what is under `feet`, or nothing within half a metre.
std::optional<float> ground_under(engine::PhysicsWorld& physics, const Vec3& feet) {
    const auto hit =
        physics.raycast(feet + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), 1.0f, engine::LayerMask{1u << 10});
    if (!hit) return std::nullopt;
    return hit->point.y;
}

TEST(GamePlacement, EveryLevelStartsThePlayerOnOpenGroundOfTheMesh) {
    GameScene scene(0);
    scene.driver.step();
    auto& physics = scene.world.extension<engine::PhysicsWorld>();
    engine::NavMesh* mesh = scene.world.extension<engine::NavWorld>().mesh();
    ASSERT_TRUE(mesh);
    for (const Level_Info& level : scene.mission().Levels_Info) {
        const Vec3 start = level.Player_StartPosition->transform().position();
        const std::string where = level.Player_StartPosition->path();
        const auto floor = ground_under(physics, start);
        ASSERT_TRUE(floor) << where << " stands on nothing";
        EXPECT_NEAR(*floor, start.y, 0.08f) << where;
        EXPECT_EQ(crowding(physics, start, 0.45f, &scene.at("Player/PlayerController")), std::vector<std::string>{})
            << where << " starts the player inside something";
        const auto on_mesh = mesh->sample_position(start, 1.0f);
        EXPECT_TRUE(on_mesh) << where << " is off the navigation mesh";
    }
}

// Every level: the player faces the start's heading with body and view alike, so the stick
// pushed forward runs (running needs the body's own forward motion).
TEST(GamePlacement, EveryLevelStartsFacingItsHeadingAndAForwardPushRuns) {
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        GameScene scene(index);
        scene.without_levels();
        scene.driver.step(5);
        engine::GameObject& body = scene.at("Player/PlayerController");
        const Level_Info& level = scene.mission().Levels_Info[static_cast<size_t>(index)];
        const Vec3 heading = level.Player_StartPosition->transform().forward();
        const Vec3 view = scene.at("Player/PlayerController/Head/Main_Camera").transform().forward();
        EXPECT_GT(glm::dot(body.transform().forward(), heading), 0.999f);
        EXPECT_GT(glm::dot(glm::normalize(Vec3(view.x, 0, view.z)), heading), 0.999f);
        bool ran = false;
        for (int i = 0; i < 60 && !ran; ++i) {
            Joystick::Instance->newPos = Vec3(0, 100, 0);
            scene.driver.step();
            ran = body.get_component<playercontroller>()->running;
        }
        EXPECT_TRUE(ran);
    }
}

// A path on the mesh from `from` to `to` that gets there.
bool reaches(engine::NavMesh& mesh, const Vec3& from, const Vec3& to) {
    engine::NavPath path;
    return mesh.find_path(from, to, path) && path.status == engine::NavPathStatus::Complete &&
           glm::distance(path.corners.back(), to) < 1.0f;
}

// A tower platform (5 m up) whose ladder stands within reach: how the player gets to a soldier there.
bool on_a_tower(GameScene& scene, const Vec3& at) {
    if (std::abs(at.y - 5) > 0.1f) return false;
    for (const char* area : {"Map/Storage", "Map/Base"}) {
        engine::GameObject& group = scene.at(area);
        for (size_t i = 0; i < group.child_count(); ++i) {
            const engine::GameObject* ladder = group.child(i).find_child("Ladder_Bottom");
            if (!ladder) continue;
            const Vec3 foot = ladder->transform().position();
            if (glm::distance(Vec3(foot.x, 0, foot.z), Vec3(at.x, 0, at.z)) < 4) return true;
        }
    }
    return false;
}

// Soldiers of every populated level, those of the waves included: on the mesh (or, stationary, on a
// floor), inside nothing, with a clear patrol leg, and able to reach their cover point; every one
// of them reachable by the player from the level's start (a stationary one up a tower by its
// ladder), and none close to the start. Every pickup lies on the way, reachable too.
TEST(GamePlacement, SoldiersStandClearAndReachTheirCoverPointsAndThePlayerReachesEveryone) {
    for (int index : test::kPopulatedLevels) {
        SCOPED_TRACE("level index " + std::to_string(index));
        GameScene scene(index);
        scene.driver.step();
        auto& physics = scene.world.extension<engine::PhysicsWorld>();
        engine::NavMesh* mesh = scene.world.extension<engine::NavWorld>().mesh();
        ASSERT_TRUE(mesh);
        const std::string root = "Levels/Level_" + std::to_string(index + 1);
        const Vec3 start = scene.at(root + "/Start").transform().position();
        for (Enemy_Controller* s : scene.soldiers_of(root)) {
            const Vec3 at = s->game_object().transform().position();
            const std::string who = s->game_object().path();
            const auto floor = ground_under(physics, at);
            ASSERT_TRUE(floor) << who << " stands on nothing";
            EXPECT_NEAR(*floor, at.y, 0.08f) << who;
            EXPECT_EQ(crowding(physics, at, 0.3f, &s->game_object()), std::vector<std::string>{})
                << who << " stands inside something";
            EXPECT_GT(glm::distance(at, start), 20) << who << " waits too close to the start";
            if (s->Walk) {
                // A patrol walks straight ahead for its leg and back, through nothing and on the ground.
                const Vec3 ahead = s->game_object().transform().forward();
                for (float d = 0.5f; d <= s->Walk_Time + 0.01f; d += 0.5f) {
                    const Vec3 p = at + ahead * d;
                    const auto under = ground_under(physics, p);
                    EXPECT_TRUE(under && std::abs(*under - at.y) < 0.08f) << who << " patrols off the ground at " << d;
                    EXPECT_EQ(crowding(physics, p, 0.3f, &s->game_object()), std::vector<std::string>{})
                        << who << " patrols through something " << d << " m ahead";
                }
            }
            if (s->StopMovement_Chk) {
                EXPECT_TRUE(reaches(*mesh, start, at) || on_a_tower(scene, at)) << who << " is out of reach";
                continue;
            }
            const auto on_mesh = mesh->sample_position(at, 0.6f);
            ASSERT_TRUE(on_mesh) << who << " is off the navigation mesh";
            EXPECT_TRUE(reaches(*mesh, start, on_mesh->position)) << who << " is out of the player's reach";
            if (s->Destination) {
                EXPECT_TRUE(reaches(*mesh, at, s->Destination->transform().position()))
                    << who << " cannot reach its cover point";
            }
        }
        engine::GameObject& level = scene.at(root);
        for (size_t i = 0; i < level.child_count(); ++i) {
            engine::GameObject& p = level.child(i);
            if (p.name() == "Tank") {
                // A ground vehicle stands on the mesh where the player can walk up to it.
                const auto on_mesh = mesh->sample_position(p.transform().position(), 1.0f);
                ASSERT_TRUE(on_mesh) << p.path() << " is off the navigation mesh";
                EXPECT_TRUE(reaches(*mesh, start, on_mesh->position)) << p.path() << " is out of reach";
                EXPECT_GT(glm::distance(p.transform().position(), start), 30) << p.path() << " is too close to the start";
            }
            if (p.name().rfind("Pickup_", 0) != 0) continue;
            const Vec3 at = p.transform().position();
            const auto floor = ground_under(physics, at);
            ASSERT_TRUE(floor) << p.path() << " lies on nothing";
            EXPECT_NEAR(*floor, at.y, 0.08f) << p.path();
            const auto on_mesh = mesh->sample_position(at, 0.6f);
            ASSERT_TRUE(on_mesh) << p.path() << " is off the navigation mesh";
            EXPECT_TRUE(reaches(*mesh, start, on_mesh->position)) << p.path() << " is out of reach";
        }
    }
}

// The player pushing the stick forward from a spot, facing a heading, until the feet reach a height.
struct Climb {
    const char* name;
    Vec3 from;
    float heading;  // degrees, 0 north (+Z), 90 east
    float height;
};

void PrintTo(const Climb& c, std::ostream* os) {
    *os << c.name;
}

float walk_up(GameScene& scene, const Vec3& from, float heading, float height, int frames) {
    scene.without_levels();
    engine::GameObject& rig = scene.at("Player/PlayerController");
    rig.transform().set_position(from);
    rig.child(0).transform().set_rotation(engine::quat_from_euler({0, heading, 0}));
    scene.driver.step(5);
    const auto* body = rig.get_component<engine::CharacterController>();
    float best = -1;
    for (int i = 0; i < frames; ++i) {
        Joystick::Instance->newPos = Vec3(0, 100, 0);
        scene.driver.step();
        if (body->is_grounded()) best = std::max(best, rig.transform().position().y);
        if (best >= height - 0.05f) break;
    }
    return best;
}

class GameClimb : public ::testing::TestWithParam<Climb> {};

TEST_P(GameClimb, ThePlayerGetsUp) {
    GameScene scene(0);
    const Climb& c = GetParam();
    EXPECT_NEAR(walk_up(scene, c.from, c.heading, c.height, 20 * 60), c.height, 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Map, GameClimb,
                         ::testing::Values(Climb{"dock_ramp", {-19, 0, -37}, -90, 1.2f},
                                           Climb{"dock_steps", {-56, 0, -37}, 90, 1.2f},
                                           Climb{"yard_steps_onto_a_container", {20, 0, -34}, 180, 2.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every watch tower: from two metres out in front of its ladder, facing it, up onto the platform.
TEST(GameClimbTowers, EveryWatchTowerCanBeClimbedByItsLadder) {
    GameScene probe(0);
    std::vector<std::string> towers;
    for (const char* area : {"Map/Storage", "Map/Base"}) {
        engine::GameObject& group = probe.at(area);
        for (size_t i = 0; i < group.child_count(); ++i) {
            if (group.child(i).find_child("Ladder_Volume")) towers.push_back(group.child(i).path());
        }
    }
    ASSERT_EQ(towers.size(), 5u);
    for (const std::string& tower : towers) {
        GameScene scene(0);
        const engine::Transform& volume = scene.at(tower + "/Ladder_Volume").transform();
        const Vec3 foot = scene.at(tower + "/Ladder_Bottom").transform().position();
        // The volume faces away from the ladder; the player faces into it.
        const Vec3 out = volume.forward();
        const float heading = glm::degrees(std::atan2(-out.x, -out.z));
        const float top = walk_up(scene, foot + out * 2.0f, heading, 5, 20 * 60);
        EXPECT_NEAR(top, 5, 0.06f) << tower;
    }
}

// Space (or the pad's A) held on open ground: a hop of about a metre, once per jump interval.
TEST(GameJump, ThePlayerHopsAboutAMetreAndNotOntoAContainer) {
    GameScene scene(0);
    scene.without_levels();
    engine::GameObject& rig = scene.at("Player/PlayerController");
    rig.transform().set_position({-52, 0, -55});
    scene.driver.step(120);  // past the first jump's wait
    const float ground = rig.transform().position().y;
    engine::Input::of(scene.world).inject_button("Jump", true);
    float top = ground;
    int takeoffs = 0;
    bool was_grounded = true;
    const auto* body = rig.get_component<engine::CharacterController>();
    for (int i = 0; i < 3 * 60; ++i) {
        scene.driver.step();
        top = std::max(top, rig.transform().position().y);
        if (was_grounded && !body->is_grounded()) ++takeoffs;
        was_grounded = body->is_grounded();
    }
    engine::Input::of(scene.world).inject_button("Jump", false);
    EXPECT_GT(top - ground, 0.7f);
    EXPECT_LT(top - ground, 1.3f);
    // Held for three seconds: one jump, a second only 1.5 s after landing.
    EXPECT_EQ(takeoffs, 2);
}

}  // namespace
