// The launcher, the fire bomb and the remote bomb on the weapon frame: their
// rounds are saved counts, read at every use and written at the moment the
// item is used; empty, they stay carried and click.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "game/mission/keys.h"
#include "game/player/throwables/molotov.h"
#include "game/player/throwables/projectiles.h"
#include "game/player/throwables/remoter.h"
#include "game/player/throwables/rpg.h"
#include "weapon_scene.h"

using namespace test;

namespace {

// A small thrown body, as the fire-bomb template has it.
std::shared_ptr<engine::Template> body_template(const std::string& name) {
    auto t = std::make_shared<engine::Template>(name);
    t->root().add_component<engine::SphereCollider>().set_radius(0.05f);
    t->root().add_component<engine::RigidBody>().set_mass(0.6f);
    return t;
}

engine::Asset<engine::Template> thrown_body(const std::string& name) {
    return {"test/" + name, body_template(name)};
}

void tap_fire(WeaponScene& s) {
    s.hud->Fire_Weapon();
    s.steps(1);
    s.hud->Stop_Fire_Weapon();
}

int saved(WeaponScene& s, const char* key) { return s.prefs.get_int(key, -1); }

RPG& launcher(WeaponScene& s) {
    RPG& w = s.arm<RPG>(0.3f, 1.0f);
    return w;
}

void dress_launcher(WeaponScene& s, RPG& w) {
    w.projectile = make_template("Flying_Rocket");
    w.rocket = &s.object("Rocket_In_Tube", Vec3(0), s.slot);
    w.projectilePos = &s.object("Launch_Point", Vec3(0, 0, 1), s.slot);
}

}  // namespace

TEST(Launcher, StartsFromTheSavedCountAsATable) {
    struct Case {
        int saved;  // -1: never written
        int in_tube, spare;
    };
    // One saved rocket counts as one in the tube and one to reload: the reload then finds the store
    // empty and loads nothing.
    for (const Case c : {Case{-1, 1, 1}, Case{0, 0, 0}, Case{1, 1, 1}, Case{3, 1, 2}}) {
        SCOPED_TRACE(c.saved);
        WeaponScene s;
        if (c.saved >= 0) s.prefs.set_int(keys::RPG_Count, c.saved);
        RPG& w = launcher(s);
        EXPECT_EQ(w.currentammo, c.in_tube);
        EXPECT_EQ(w.ammo, c.spare);
    }
}

TEST(Launcher, WithNoSavedCountItFiresTwoRocketsWritingEachAsItLeaves) {
    WeaponScene s;
    RPG& w = launcher(s);
    dress_launcher(s, w);
    s.steps(2);
    EXPECT_TRUE(w.rocket->active_self());
    tap_fire(s);
    EXPECT_EQ(saved(s, keys::RPG_Count), 1);
    EXPECT_EQ(s.count_named("Flying_Rocket"), 1);
    EXPECT_FALSE(w.rocket->active_self());
    // The reload puts the next rocket in the tube.
    s.steps(80);
    EXPECT_TRUE(w.rocket->active_self());
    EXPECT_EQ(w.currentammo, 1);
    tap_fire(s);
    EXPECT_EQ(saved(s, keys::RPG_Count), 0);
    EXPECT_EQ(s.count_named("Flying_Rocket"), 2);
    // Empty: fire clicks, writes nothing and launches nothing; the launcher stays carried.
    s.steps(80);
    s.hud->Fire_Weapon();
    s.steps(30);
    s.hud->Stop_Fire_Weapon();
    EXPECT_EQ(saved(s, keys::RPG_Count), 0);
    EXPECT_EQ(s.count_named("Flying_Rocket"), 2);
    EXPECT_FALSE(w.rocket->active_self());
    EXPECT_TRUE(s.slot->active_self());  // still in the hands
}

// The tube sits below the eyes and its pose tilts it down; the rocket still leaves toward what the
// crosshair is on, here a wall 20 m ahead, not along the tube into the ground.
TEST(Launcher, ARocketLeavesTowardWhatTheCrosshairIsOn) {
    WeaponScene s;
    RPG& w = launcher(s);
    dress_launcher(s, w);
    w.projectilePos->transform().set_local_position(Vec3(0.25f, -0.35f, 0.6f));
    w.projectilePos->transform().set_local_rotation(glm::angleAxis(glm::radians(12.0f), Vec3(1, 0, 0)));
    const Vec3 eye = s.camera->transform().position();
    s.box("Wall", eye + s.camera->transform().forward() * 20.0f, Vec3(10, 10, 0.5f));
    s.steps(2);
    tap_fire(s);
    GameObject* rocket = s.world.find("Flying_Rocket");
    ASSERT_NE(rocket, nullptr);
    const Vec3 from = rocket->transform().position();
    const Vec3 want = glm::normalize(eye + s.camera->transform().forward() * 20.0f - from);
    EXPECT_GT(glm::dot(rocket->transform().forward(), want), 0.9999f);
}

TEST(Launcher, ARocketTakenFromTheStoreElsewhereIsNotFired) {
    WeaponScene s;
    s.prefs.set_int(keys::RPG_Count, 1);
    RPG& w = launcher(s);
    dress_launcher(s, w);
    // The other launcher shares the count: it is gone before this one fires.
    s.prefs.set_int(keys::RPG_Count, 0);
    tap_fire(s);
    s.steps(5);
    EXPECT_EQ(s.count_named("Flying_Rocket"), 0);
    EXPECT_EQ(saved(s, keys::RPG_Count), 0);
}

namespace {

molotov& fire_bomb(WeaponScene& s, int count) {
    if (count >= 0) s.prefs.set_int(keys::M_Count, count);
    molotov& w = s.arm<molotov>(1.0f, 0.6f);
    w.projectile = thrown_body("Fire_Bomb");
    w.idleAnim = make_clip("idle", 1.0f);
    w.emptyAnim = make_clip("empty", 0.3f);
    w.handmolotov = &s.object("Bottle", Vec3(0), s.slot);
    w.lighterparticles = &s.object("Lighter", Vec3(0), s.slot);
    w.bottleparticles = &s.object("Rag", Vec3(0), s.slot);
    w.lighterparticles->set_active(false);
    w.bottleparticles->set_active(false);
    s.steps(5);
    return w;
}

}  // namespace

TEST(FireBomb, TheBottleLeavesTwoThirdsIntoTheThrowAndTheCountFallsOnceItHasLeft) {
    WeaponScene s;
    molotov& w = fire_bomb(s, 2);
    tap_fire(s);
    s.steps(10);
    EXPECT_TRUE(w.lighterparticles->active_self());  // the rag is lit first
    s.steps(25);                                      // 0.7 s: past 0.64 of the 1 s clip
    EXPECT_EQ(s.count_named("Fire_Bomb"), 1);
    EXPECT_FALSE(w.handmolotov->active_self());
    EXPECT_EQ(saved(s, keys::M_Count), 2);  // not yet: the bottle is still on its way out
    s.steps(20);
    EXPECT_EQ(saved(s, keys::M_Count), 1);
    EXPECT_TRUE(w.handmolotov->active_self());
    // The next bottle comes up, and it goes too; then the weapon is empty but stays carried.
    s.steps(40);
    EXPECT_EQ(w.currentammo, 1);
    tap_fire(s);
    s.steps(80);
    EXPECT_EQ(saved(s, keys::M_Count), 0);
    EXPECT_FALSE(w.canfire);
    EXPECT_TRUE(s.slot->active_self());  // still in the hands
}

// The HUD shows the bottle in the hand and the bottles beside it: two saved bottles read "1 / 1",
// and after one throw "1 / 0".
TEST(FireBomb, TheSpareCountIsTheBottlesBesideTheOneInTheHand) {
    struct Case {
        int saved;
        int in_hand, spare;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 1, 2}}) {
        SCOPED_TRACE(c.saved);
        WeaponScene s;
        molotov& w = fire_bomb(s, c.saved);
        EXPECT_EQ(w.currentammo, c.in_hand);
        EXPECT_EQ(s.inventory->currentammo, c.in_hand);
        EXPECT_EQ(w.ammo, c.spare);
        EXPECT_EQ(s.inventory->WeaponsAmmo[0], c.spare);
    }
    WeaponScene s;
    molotov& w = fire_bomb(s, 2);
    tap_fire(s);
    s.steps(100);  // thrown, and the next bottle up
    EXPECT_EQ(saved(s, keys::M_Count), 1);
    EXPECT_EQ(s.inventory->currentammo, 1);
    EXPECT_EQ(w.ammo, 0);
    EXPECT_EQ(s.inventory->WeaponsAmmo[0], 0);
}

TEST(FireBomb, AtZeroNothingIsThrownAndNothingWritten) {
    WeaponScene s;
    molotov& w = fire_bomb(s, 0);
    s.hud->Fire_Weapon();
    s.steps(60);
    s.hud->Stop_Fire_Weapon();
    EXPECT_EQ(s.count_named("Fire_Bomb"), 0);
    EXPECT_EQ(saved(s, keys::M_Count), 0);
    EXPECT_FALSE(w.canfire);
}

namespace {

remoter& remote(WeaponScene& s, int count) {
    s.prefs.set_int(keys::C40_Count, count);
    remoter& w = s.arm<remoter>(0.4f, 0.4f);
    w.reloadAnim = w.readyAnim;
    w.placeAnim = make_clip("place", 0.6f);
    auto bomb = body_template("Charge");
    bomb->root().add_component<remotebomb>().explosion = make_template("Blast");
    w.bombprefab = {"test/Charge", bomb};
    w.handbomb = &s.object("Hand_Bomb", Vec3(0), s.slot);
    w.bombposition = &s.object("Bomb_Position", Vec3(0, 0, 0.5f), s.slot);
    w.mask.bits = ~(1u << 8);
    GameObject& button = s.object("Switch");
    button.add_component<engine::Button>();
    w.switchButton = &button;
    s.steps(2);
    return w;
}

bool switch_taps(const remoter& w) { return w.switchButton->get_component<engine::Button>()->interactable; }

}  // namespace

TEST(RemoteBomb, PlacedOnTheWallAheadThenDetonatedAndOnlyThenCounted) {
    WeaponScene s;
    engine::BoxCollider& wall = s.box("Wall", Vec3(0, 1.75f, 1.6f), Vec3(4, 4, 0.2f), 2);
    remoter& w = remote(s, 2);
    tap_fire(s);
    EXPECT_FALSE(switch_taps(w));  // no switching while a charge waits
    s.steps(40);
    ASSERT_TRUE(w.bombready);
    GameObject* charge = w.bombInstance.get();
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->parent(), &wall.game_object());
    EXPECT_EQ(charge->get_component<engine::RigidBody>(), nullptr);  // stuck, not falling
    EXPECT_NEAR(charge->transform().position().z, 1.5f, 0.02f);
    EXPECT_EQ(saved(s, keys::C40_Count), 2);  // placing writes nothing
    engine::Ref<GameObject> placed(charge);
    tap_fire(s);
    EXPECT_EQ(saved(s, keys::C40_Count), 1);
    s.steps(38);
    EXPECT_TRUE(placed);  // 0.8 s after the command
    s.steps(4);
    EXPECT_FALSE(placed);
    EXPECT_EQ(s.count_named("Blast"), 1);
    s.steps(30);
    EXPECT_TRUE(switch_taps(w));
    EXPECT_TRUE(s.slot->active_self());  // still in the hands
}

TEST(RemoteBomb, WithNothingAheadItFallsFreeAndStillGoesOff) {
    WeaponScene s;
    remoter& w = remote(s, 3);
    tap_fire(s);
    s.steps(40);
    GameObject* charge = w.bombInstance.get();
    ASSERT_NE(charge, nullptr);
    EXPECT_NE(charge->get_component<engine::RigidBody>(), nullptr);
    EXPECT_EQ(charge->parent(), nullptr);
    engine::Ref<GameObject> placed(charge);
    tap_fire(s);
    s.steps(45);
    EXPECT_FALSE(placed);
    EXPECT_EQ(s.count_named("Blast"), 1);
}

TEST(RemoteBomb, TheLastDetonationDropsTheSlotAndABringUpForgetsAPlacedCharge) {
    WeaponScene s;
    remoter& w = remote(s, 1);
    tap_fire(s);
    s.steps(40);
    ASSERT_TRUE(w.bombready);
    // Put away and brought up again: the charge lies there but the detonator no longer knows it.
    w.doNormal();
    EXPECT_FALSE(w.bombready);
    EXPECT_TRUE(switch_taps(w));
    s.steps(10);
    tap_fire(s);  // places a second charge instead of setting the first off
    s.steps(40);
    EXPECT_EQ(s.count_named("Charge"), 2);
    tap_fire(s);
    s.steps(60);
    EXPECT_EQ(saved(s, keys::C40_Count), 0);
    EXPECT_EQ(s.count_named("Charge"), 1);
    EXPECT_FALSE(s.inventory->HaveWeapons[0].value);  // the next switch skips it
}
