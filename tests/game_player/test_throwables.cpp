// The player's explosives once they leave the hands: the grenade hand and its
// count, the grenade's fuse and alert, the fire bomb, the remote bomb and the
// rocket with its direct hit.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/template.h"
#include "game/mission/keys.h"
#include "game/player/throwables/projectiles.h"
#include "game/player/throwables/throwgrenade.h"
#include "tests/game_player/player_scene.h"

namespace test {
namespace {

// Stands in for a vehicle's or a helicopter's component: takes the rocket's damage and the integer "Damage".
class FakeArmour : public engine::Component {
  public:
    // Each call is appended, so a test can tell how many messages came, with what amount, and
    // which of the two methods received them.
    std::vector<int32_t> rockets, hits;
    void Rocket_Damage(int32_t amount) { rockets.push_back(amount); }
    void Damage(int32_t amount) { hits.push_back(amount); }
    // Registers the two methods by name, which is how a message finds its receiver.
    static void reflect(engine::TypeBuilder<FakeArmour>& t) {
        t.method("Rocket_Damage", &FakeArmour::Rocket_Damage).method("Damage", &FakeArmour::Damage);
    }
};

// The fixture is itself a player scene, so each test starts with a new world and calls its methods
// directly. kept holds the templates for as long as the test runs.
struct Throwables : PlayerScene, ::testing::Test {
    std::vector<std::shared_ptr<engine::Template>> kept;

    Throwables() { engine::Registry::instance().add<FakeArmour>("FakeArmour"); }

    // An empty template: its instances do nothing and serve only to be found by name where an
    // explosion or a broken model was spawned.
    engine::Asset<engine::Template> marker_template(const std::string& name) {
        auto t = std::make_shared<engine::Template>(name);
        kept.push_back(t);
        return {"templates/" + name + ".json", t};
    }
    // A small ball with a body and `Comp`, as the projectile templates make them.
    template <class Comp>
    engine::Asset<engine::Template> ball(const std::string& name, bool gravity = true) {
        auto t = std::make_shared<engine::Template>(name);
        t->root().add_component<engine::SphereCollider>().set_radius(0.08f);
        auto& body = t->root().add_component<engine::RigidBody>();
        body.set_mass(0.4f);
        body.set_use_gravity(gravity);
        t->root().add_component<Comp>();
        kept.push_back(t);
        return {"templates/" + name + ".json", t};
    }
    // The fallback of -1 separates a key that was never written from a stored count of 0.
    int count(const char* key) const { return prefs.get_int(key, -1); }
};

TEST_F(Throwables, AThrowTakesAGrenadeFromTheStoreAtOnceAndLetsItGoAfterTheDelay) {
    ground();
    build();
    GameObject& hand = object("Grenade_Hand", Vec3(0.3f, 1.5f, 0.4f), player);
    auto& thrower = hand.add_component<throwgrenade>();
    thrower.projectile = ball<grenade>("Hand_Grenade");
    prefs.set_int(keys::Grenades_Count, 2);
    steps();
    hand.send_message("throwstuff");
    EXPECT_EQ(count(keys::Grenades_Count), 1);  // written when the throw starts
    EXPECT_EQ(thrower.player.get(), player);    // found by the rig's own name
    // 45 frames are 0.9 s and the following 10 bring it to 1.1 s, so the release is pinned between
    // the two. The count has already dropped by then, which shows it is tied to the start of the
    // throw and not to the release.
    steps(45);
    EXPECT_EQ(world.find("Hand_Grenade"), nullptr);  // still in the hand
    steps(10);
    GameObject* flying = world.find("Hand_Grenade");
    ASSERT_NE(flying, nullptr);
    steps(3);
    // One push forward and up in the hand's axes: (0, 50, 200) over a step on 0.4 kg.
    const Vec3 v = flying->get_component<engine::RigidBody>()->velocity();
    // 200 / 0.4 is 500 units/s², and over one step of 0.02 s that gives 10 units/s. A push
    // repeated on later steps would show here as a multiple of it.
    EXPECT_NEAR(v.z, 200 / 0.4f * kFrame, 0.5f);
    EXPECT_GT(v.y, 0);
    // The last grenade goes; with none left nothing is thrown and nothing written.
    hand.send_message("throwstuff");
    EXPECT_EQ(count(keys::Grenades_Count), 0);
    // Waits until no grenade is left in the world, so that one found after the last message could
    // only come from that message.
    steps(200);  // both have gone off
    ASSERT_EQ(world.find("Hand_Grenade"), nullptr);
    hand.send_message("throwstuff");
    // 60 frames are 1.2 s, longer than the delay before release, so a grenade wrongly thrown would
    // have appeared by now.
    steps(60);
    EXPECT_EQ(count(keys::Grenades_Count), 0);
    EXPECT_EQ(world.find("Hand_Grenade"), nullptr);
}

TEST_F(Throwables, AGrenadeGoesOffAfterItsWaitAndAlertsEverySoldier) {
    ground();
    std::vector<FakeSoldier*> soldiers;
    for (float x : {5.0f, 40.0f}) {
        GameObject& s = object("Enemy", Vec3(x, 0, 0));
        s.set_tag("Enemy");
        soldiers.push_back(&s.add_component<FakeSoldier>());
    }
    GameObject& g = object("Hand_Grenade", Vec3(0, 0.1f, 0));
    auto& fuse = g.add_component<grenade>();
    fuse.explosion = marker_template("Blast");
    // The Ref turns false once the object is destroyed, so it can be asked after the grenade is
    // gone, when the plain reference g can no longer be used.
    engine::Ref<GameObject> alive(&g);
    // 99 frames are 1.98 s and two more make 2.02 s, which places the fuse at 2 s. The far soldier
    // is checked before it runs out, to show that the alert comes with the explosion.
    steps(99);
    EXPECT_TRUE(alive);
    EXPECT_EQ(soldiers[1]->alerts, 0);
    steps(2);
    EXPECT_FALSE(alive);
    for (FakeSoldier* s : soldiers) EXPECT_EQ(s->alerts, 1);  // near or far
    GameObject* blast = world.find("Blast");
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(glm::length(blast->transform().position() - Vec3(0, 0.1f, 0)), 0, 1e-4);
}

TEST_F(Throwables, TheRocketsDirectHitDealsRocketDamageAndNamesItsBlast) {
    ground();
    struct Row {
        const char* target;
        std::vector<int32_t> rockets;
        const char* blast;
    };
    // The three targets have the same collider and the same FakeArmour, so only the object's name
    // decides between damage with a named blast and a plain Blast with no damage.
    const Row rows[] = {{"Tank", {800}, "Tank_Explode"}, {"Heli", {800}, "Heli_Explode"}, {"Wall", {}, "Blast"}};
    const auto launcher = ball<rocket>("Rocket", false);
    const auto blast = marker_template("Blast");
    // Set on the template's own component, so that each rocket made from it carries the explosion.
    launcher->root().get_component<rocket>()->explosion = blast;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        GameObject& target = object(row.target, Vec3(0, 1, 12));
        target.add_component<engine::BoxCollider>().set_size(Vec3(3, 3, 1));
        auto& armour = target.add_component<FakeArmour>();
        engine::Ref<GameObject> flying(&world.instantiate(launcher->root(), Vec3(0, 1, 0), engine::Quat(1, 0, 0, 0)));
        // Runs until the rocket is gone, with 60 frames as the limit for one that never hits.
        for (int i = 0; i < 60 && flying; ++i) steps();
        EXPECT_FALSE(flying);
        EXPECT_EQ(armour.rockets, row.rockets);
        GameObject* left = world.find(row.blast);
        ASSERT_NE(left, nullptr);
        // The target's front face is at 11.5, so a blast short of 12 appeared on the side the
        // rocket came from.
        EXPECT_LT(left->transform().position().z, 12);
        EXPECT_TRUE(armour.hits.empty());  // the rocket itself sends no plain "Damage"
        // The blast and the target are removed before the next row, so its search cannot find
        // leftovers and its rocket has a clear path.
        world.destroy(*left);
        world.destroy(target);
        steps();
    }
}

TEST_F(Throwables, ARocketThatHitsNothingIsGoneAfterFiveSecondsAndAShellIsNotPushed) {
    auto launcher = ball<rocket>("Rocket", false);
    engine::Ref<GameObject> flying(&world.instantiate(launcher->root(), Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0)));
    steps(10);
    EXPECT_GT(flying->get_component<engine::RigidBody>()->velocity().z, 1);
    // 10 + 240 frames are 5.0 s, where the rocket is still there; 11 more take it past the limit.
    steps(240);
    EXPECT_TRUE(flying);
    steps(11);
    EXPECT_FALSE(flying);
    GameObject& shell = world.instantiate(launcher->root(), Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
    // Renamed after it is made but before its first step, because the rocket looks at its name
    // when it would push itself. The template has no gravity, so the forward speed stays at
    // exactly 0.
    shell.set_name("Tank_Bullet");
    steps(10);
    EXPECT_EQ(shell.get_component<engine::RigidBody>()->velocity().z, 0);
}

TEST_F(Throwables, AFireBombBreaksIntoFireOnItsFirstContact) {
    ground();
    auto bomb = ball<molotovcocktail>("Fire_Bomb");
    auto* cocktail = bomb->root().get_component<molotovcocktail>();
    cocktail->explosion = marker_template("Fire");
    cocktail->brokenmodel = marker_template("Broken_Bottle");
    engine::Ref<GameObject> falling(&world.instantiate(bomb->root(), Vec3(0, 2, 0), engine::Quat(1, 0, 0, 0)));
    // Ends as soon as the bottle breaks, at most 2 s later. The fire must then lie near the
    // ground, not at the height of 2 where the bottle started.
    for (int i = 0; i < 100 && falling; ++i) steps();
    EXPECT_FALSE(falling);
    ASSERT_NE(world.find("Fire"), nullptr);
    ASSERT_NE(world.find("Broken_Bottle"), nullptr);
    EXPECT_LT(world.find("Fire")->transform().position().y, 0.3f);
}

TEST_F(Throwables, ARemoteBombGoesOffItsWaitAfterTheCommandAndOnlyOnce) {
    GameObject& b = object("Remote_Bomb", Vec3(3, 0, 3));
    auto& bomb = b.add_component<remotebomb>();
    bomb.explosion = marker_template("Blast");
    engine::Ref<GameObject> alive(&b);
    steps(100);
    EXPECT_TRUE(alive);  // waits for the detonator
    bomb.detonate();
    steps(20);
    // The second command comes halfway through the wait. At 39 frames the bomb is still there and
    // at 41 it is gone, so the wait of 0.8 s runs from the first command and is not restarted.
    bomb.detonate();
    steps(19);
    EXPECT_TRUE(alive);
    steps(2);
    EXPECT_FALSE(alive);
    int blasts = 0;
    // Counts by visiting the objects, since finding one by name would not reveal a second blast.
    world.visit_active([&](GameObject& o) { blasts += o.name() == "Blast"; });
    EXPECT_EQ(blasts, 1);
}

}  // namespace
}  // namespace test
