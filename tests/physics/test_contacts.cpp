/*
 * Checks which contact callbacks the physics sends, to whom and how often. Most tests put a
 * recording component on an object, run a number of steps and compare the recorded texts with the
 * list expected, so a doubled or a missing callback fails. Triggers come first, then collisions
 * with their contact data, then pairs and layers told to ignore each other, and last callbacks
 * that destroy, throw or are switched off. The component must be attached before the contact, as
 * it keeps only what it receives itself.
 */
#include <stdexcept>

#include "engine/core/log.h"
#include "support.h"

using namespace test;
using engine::ForceMode;

namespace {

ContactLog& log_on(GameObject& o) {
    return o.add_component<ContactLog>();
}

std::vector<std::string> without_stays(const std::vector<std::string>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        // rfind at position 0 can only match at the start, so this drops entries that begin with
        // stay:. Their number depends on the steps spent inside, while enter and exit come in a
        // fixed order.
        if (e.rfind("stay:", 0) != 0) out.push_back(e);
    }
    return out;
}

// A volume two units deep across the path of anything moving along +z.
struct Volume : Scene {
    // Members are initialised in order of declaration: the box must come before the log that is
    // attached to its object. The box spans z 4 to 6 and y 0 to 2.
    BoxCollider& volume = box("volume", Vec3(0, 1, 5), Vec3(4, 2, 2));
    ContactLog& volume_log = log_on(volume.game_object());
    Volume() {
        volume.set_trigger(true);
        ground();
    }
};

TEST(Triggers, CharacterCapsuleEntersStaysAndLeaves) {
    Volume scene;
    CharacterController& player = scene.character("player", Vec3(0, 0, 0));
    player.game_object().set_tag("Player");
    ContactLog& player_log = log_on(player.game_object());
    int inside_steps = 0;
    for (int i = 0; i < 100; ++i) {
        player.move(Vec3(0, -0.01f, 0.1f));
        scene.steps();
        const float z = player.transform().position().z;
        // The capsule's radius of 0.5 widens the volume to 3.5 to 6.5. At 0.1 per step that is
        // about 30 steps; the count may differ by 2, since the steps of entering and leaving need
        // not report a stay.
        if (z > 4 - 0.5f && z < 6 + 0.5f) ++inside_steps;
    }
    EXPECT_EQ(without_stays(scene.volume_log.events),
              (std::vector<std::string>{"enter:player", "exit:player"}));
    EXPECT_EQ(without_stays(player_log.events), (std::vector<std::string>{"enter:volume", "exit:volume"}));
    EXPECT_NEAR(scene.volume_log.count("stay:player"), inside_steps, 2);
    EXPECT_GT(inside_steps, 20);
}

TEST(Triggers, FallingBodyEntersAndLeaves) {
    Volume scene;
    scene.ball("crate", Vec3(0, 6, 5), 0.3f);
    scene.steps(150);
    // The crate comes in through the top at y = 2 and rests with its centre at 0.3, still inside,
    // so no exit is due.
    EXPECT_EQ(without_stays(scene.volume_log.events), (std::vector<std::string>{"enter:crate"}))
        << "it comes to rest on the floor inside the volume";
    EXPECT_GT(scene.volume_log.count("stay:crate"), 10);
}

TEST(Triggers, SwitchingTheOccupantOffIsALeaving) {
    Volume scene;
    CharacterController& player = scene.character("player", Vec3(0, 0, 5));
    scene.steps(3);
    // Nothing moves here, so the exit can only come from the switching off, and the later enter
    // from switching it on again.
    player.set_enabled(false);
    scene.steps(3);
    EXPECT_EQ(without_stays(scene.volume_log.events),
              (std::vector<std::string>{"enter:player", "exit:player"}));
    player.set_enabled(true);
    scene.steps();
    EXPECT_EQ(without_stays(scene.volume_log.events).back(), "enter:player");
}

TEST(Triggers, NothingForStaticThingsOrTheBodyATriggerRides) {
    Scene scene;
    scene.box("wall", Vec3(0), Vec3(1));
    BoxCollider& zone = scene.box("zone", Vec3(0), Vec3(3));
    zone.set_trigger(true);
    ContactLog& zone_log = log_on(zone.game_object());
    RigidBody& car = scene.ball("car", Vec3(10, 0, 0));
    car.set_use_gravity(false);
    BoxCollider& sensor =
        scene.object("sensor", Vec3(10, 0, 0), &car.game_object()).add_component<BoxCollider>();
    sensor.set_size(Vec3(3));
    sensor.set_trigger(true);
    ContactLog& sensor_log = log_on(sensor.game_object());
    scene.steps(3);
    EXPECT_EQ(zone_log.events, std::vector<std::string>{});
    EXPECT_EQ(sensor_log.events, std::vector<std::string>{});
    // Driven onto the wall: the sensor notices the wall and the zone; the zone notices the car and the
    // sensor.
    car.transform().set_position(Vec3(0.5f, 0, 0));
    scene.steps();
    // The order of several enters within one step is not part of the check, so both lists are
    // sorted first.
    std::sort(zone_log.events.begin(), zone_log.events.end());
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter:car", "enter:sensor"}));
    std::sort(sensor_log.events.begin(), sensor_log.events.end());
    EXPECT_EQ(sensor_log.events, (std::vector<std::string>{"enter:wall", "enter:zone"}));
}

TEST(Collisions, EnterOnceOnBothSidesWithContactsAndImpactVelocity) {
    Scene scene;
    ContactLog& ground_log = log_on(scene.ground().game_object());
    RigidBody& ball = scene.ball("ball", Vec3(2, 3, 0));
    ContactLog& ball_log = log_on(ball.game_object());
    scene.steps(200);
    ASSERT_EQ(ball_log.events, (std::vector<std::string>{"collision:ground"}));
    ASSERT_EQ(ground_log.events, (std::vector<std::string>{"collision:ball"}));

    const engine::Collision& hit = ball_log.collisions[0];
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.collider->game_object().name(), "ground");
    ASSERT_FALSE(hit.contacts.empty());
    for (const engine::ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.1);
        EXPECT_NEAR(p.point.x, 2, 0.05);
        EXPECT_NEAR(p.normal.y, 1, 1e-3) << "pushes the ball up";
        EXPECT_EQ(&p.this_collider->game_object(), &ball.game_object());
        EXPECT_EQ(p.other_collider, hit.collider);
    }
    // About 2.5 m of fall: close to 7 m/s downward, relative to a ground that does not move.
    EXPECT_NEAR(hit.relative_velocity.y, -std::sqrt(2 * 9.81f * 2.5f), 0.4);

    // The ground gets the same contact from its own side: the ball's body as the other one, and
    // the normal and the relative velocity turned round.
    const engine::Collision& felt = ground_log.collisions[0];
    EXPECT_EQ(felt.rigidbody, &ball);
    EXPECT_NEAR(felt.contacts[0].normal.y, -1, 1e-3);
    EXPECT_NEAR(felt.relative_velocity.y, -hit.relative_velocity.y, 1e-4);
}

TEST(Collisions, DeliveredAfterTheStepAndBeforeUpdate) {
    Scene scene;
    scene.ground();
    RigidBody& ball = scene.ball("ball", Vec3(0, 0.6f, 0));
    ContactLog& log = log_on(ball.game_object());
    log.record_updates = true;
    scene.steps(20);
    auto it = std::find(log.events.begin(), log.events.end(), "collision:ground");
    ASSERT_NE(it, log.events.end());
    ASSERT_NE(it + 1, log.events.end());
    EXPECT_EQ(*(it + 1), "update");
}

TEST(Collisions, ReachTheBodyObjectOfAColliderOnAChild) {
    Scene scene;
    scene.ground();
    RigidBody& tank = scene.ball("tank", Vec3(0, 3, 0));
    ContactLog& tank_log = log_on(tank.game_object());
    GameObject& track = scene.object("track", Vec3(0, 2.3f, 0), &tank.game_object());
    // The track's underside is at 2.3 - 0.2 = 2.1 and the ball's at 2.5, so the child touches the
    // ground first, and both objects must hear of it once.
    track.add_component<BoxCollider>().set_size(Vec3(1, 0.4f, 1));
    ContactLog& track_log = log_on(track);
    scene.steps(200);
    EXPECT_EQ(tank_log.events, (std::vector<std::string>{"collision:ground"}));
    EXPECT_EQ(track_log.events, (std::vector<std::string>{"collision:ground"}));
    EXPECT_EQ(&track_log.collisions[0].contacts[0].this_collider->game_object(), &track);
}

TEST(Collisions, DynamicBodyHittingTheCharacterCapsule) {
    Scene scene;
    CharacterController& player = scene.character("PlayerController", Vec3(0, 0, 0));
    RigidBody& bullet = scene.ball("bullet", Vec3(0, 1, -5), 0.05f, 0.1f);
    bullet.set_use_gravity(false);
    ContactLog& bullet_log = log_on(bullet.game_object());
    // 2500 * 0.02 / 0.1 = 500 m/s, or 10 m in a step: from z = -5 the bullet could land at 5
    // without ever overlapping the capsule, which is only 1 wide.
    bullet.add_force(Vec3(0, 0, 2500), ForceMode::Force);  // 500 m/s after one step: it must not pass through
    scene.steps(10);
    ASSERT_EQ(bullet_log.events, (std::vector<std::string>{"collision:PlayerController"}));
    EXPECT_EQ(bullet_log.collisions[0].collider, &player);
}

TEST(Collisions, IgnoredPairPassesThroughUntilNoLongerIgnored) {
    Scene scene;
    BoxCollider& owner = scene.box("owner", Vec3(0, 0, 2), Vec3(2));
    RigidBody& shell = scene.ball("shell", Vec3(0, 0, 0), 0.2f);
    shell.set_use_gravity(false);
    Collider& shell_collider = *shell.game_object().get_component<SphereCollider>();
    ContactLog& shell_log = log_on(shell.game_object());
    scene.physics.ignore_collision(shell_collider, owner);
    // Asked with the two swapped: the ignoring holds for the pair, whichever is named first.
    EXPECT_TRUE(scene.physics.collision_ignored(owner, shell_collider));
    shell.set_velocity(Vec3(0, 0, 5));
    // 60 steps at 5 m/s are 6 m, right through the box, which spans z 1 to 3. On the way back the
    // shell must meet the far face, with its centre at about 3.2.
    scene.steps(60);
    EXPECT_EQ(shell_log.events, std::vector<std::string>{});
    EXPECT_NEAR(shell.velocity().z, 5, 1e-3);
    EXPECT_GT(shell.transform().position().z, 5);

    scene.physics.ignore_collision(shell_collider, owner, false);
    shell.set_velocity(Vec3(0, 0, -5));
    scene.steps(60);
    EXPECT_EQ(shell_log.events, (std::vector<std::string>{"collision:owner"}));
    EXPECT_GT(shell.transform().position().z, 2.5f);
}

// A gun that ignores each of its shells in turn: the shells that are gone do not pile up.
TEST(Collisions, IgnoredPairsWithCollidersThatAreGoneDoNotAccumulate) {
    Scene scene;
    BoxCollider& gun = scene.box("gun", Vec3(0, 0, 2), Vec3(1));
    for (int i = 0; i < 50; ++i) {
        RigidBody& shell = scene.ball("shell", Vec3(0, 0, 0), 0.1f);
        scene.physics.ignore_collision(gun, *shell.game_object().get_component<SphereCollider>());
        scene.world.destroy(shell.game_object());
        scene.steps(1);
    }
    // Each shell is gone after its step, yet the pair of the last one may remain; without clearing
    // up there would be 50.
    EXPECT_LE(gun.ignored_pairs(), 1u);
}

TEST(Collisions, IgnoredPairAlsoLetsTheCharacterThrough) {
    Scene scene;
    scene.ground();
    CharacterController& player = scene.character("player", Vec3(0, 0, 0));
    BoxCollider& crate = scene.box("crate", Vec3(0, 1, 3), Vec3(2));
    scene.physics.ignore_collision(player, crate);
    // No world step runs in this loop, so the ignored pair must be honoured by move() itself. 60
    // moves of 0.1 lead to z = 6, through the crate between 2 and 4.
    for (int i = 0; i < 60; ++i) player.move(Vec3(0, -0.1f, 0.1f));
    EXPECT_GT(player.transform().position().z, 5.9f);
}

TEST(Collisions, LayerMatrixKeepsLayersApartButNotFromQueries) {
    Scene scene;
    scene.ground();
    RigidBody& ghost = scene.ball("ghost", Vec3(0, 2, 0));
    ghost.game_object().set_layer(8);
    RigidBody& rock = scene.ball("rock", Vec3(3, 2, 0));
    scene.physics.ignore_layer_collision(8, 0);
    EXPECT_TRUE(scene.physics.layer_collision_ignored(0, 8));
    scene.steps(100);
    EXPECT_LT(ghost.transform().position().y, -5) << "fell through";
    EXPECT_NEAR(rock.transform().position().y, 0.5f, 0.05f);
    auto hit = scene.physics.raycast(Vec3(10, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object->name(), "ground");

    // Moved to a layer that collides, it is caught again.
    ghost.game_object().set_layer(1);
    ghost.transform().set_position(Vec3(0, 2, 0));
    scene.steps(100);
    EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.05f);
}

// Destroys its own object the moment it touches something.
class SelfDestruct : public engine::Component {
  public:
    // The object is destroyed while its own callbacks are being delivered, so the delivery has to
    // stop for the components after this one.
    void on_collision_enter(const engine::Collision&) override { world().destroy(game_object()); }
};

// Counts into the test's own variable, which outlives the object.
class Tally : public engine::Component {
  public:
    // Must be set before the first contact; the callback does not check for null.
    int* count = nullptr;
    void on_collision_enter(const engine::Collision&) override { ++*count; }
};

class Throws : public engine::Component {
  public:
    void on_collision_enter(const engine::Collision&) override { throw std::runtime_error("boom"); }
};

TEST(Collisions, NoMoreCallbacksOnceAnObjectIsDestroyedInOne) {
    Scene scene;
    scene.ground();
    RigidBody& rocket = scene.ball("rocket", Vec3(0, 0.6f, 0));
    // Added before the counter; the test relies on callbacks arriving in that order, or the
    // counter would run once first.
    rocket.game_object().add_component<SelfDestruct>();
    int after = 0;
    rocket.game_object().add_component<Tally>().count = &after;
    scene.steps(20);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene.world.find("rocket"), nullptr);
}

TEST(Collisions, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    engine::log::set_console(false);
    engine::log::Capture log;
    Scene scene;
    scene.ground();
    RigidBody& ball = scene.ball("ball", Vec3(0, 0.6f, 0));
    // Added before the log, so a stop at the exception would leave the log empty.
    ball.game_object().add_component<Throws>();
    ContactLog& after = log_on(ball.game_object());
    scene.steps(20);
    EXPECT_EQ(after.events, (std::vector<std::string>{"collision:ground"}));
    EXPECT_TRUE(log.contains("ball (Throws) on_collision_enter: boom"))
        << ::testing::PrintToString(log.lines());
    engine::log::set_console(true);
}

TEST(Collisions, DisabledComponentsHearNothing) {
    Scene scene;
    scene.ground();
    RigidBody& ball = scene.ball("ball", Vec3(0, 0.6f, 0));
    ContactLog& off = log_on(ball.game_object());
    off.set_enabled(false);
    scene.steps(20);
    // The same drop reaches the ground in the tests above, so an empty list means the contact was
    // held back, not that it never came.
    EXPECT_EQ(off.events, std::vector<std::string>{});
}

}  // namespace
