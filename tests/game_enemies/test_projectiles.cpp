/*
 * Fires a soldier's weapons in a live scene and checks what comes out: how many projectiles, where
 * they start and point, whom they hurt, what they report and how they end. The tests give a
 * soldier a projectile template, step once, then call Shoot_Effect directly, so firing does not
 * depend on the soldier's own behaviour. Bullets appear on about half the shots and rockets on
 * every one, which is why bullet tests go through a retrying helper. From there the driver's steps
 * move the projectiles, and damage is read from the fake player's list of hits.
 */
#include "game/mission/hit_reports.h"
#include "soldier_scene.h"

using engine::GameObject;
using engine::Vec3;
using test::Soldier;
using test::SoldierOptions;

namespace {

// The lists hold plain pointers to active objects, so use them before a step that may destroy a
// projectile; keep an engine::Ref to watch one across steps.
struct Projectiles : test::SoldierScene {
    std::vector<GameObject*> with(const std::function<bool(GameObject&)>& pick) {
        std::vector<GameObject*> found;
        world.visit_active([&](GameObject& o) {
            if (pick(o)) found.push_back(&o);
        });
        return found;
    }
    std::vector<GameObject*> bullets() {
        return with([](GameObject& o) { return o.get_component<Enemy_Bullet>() != nullptr; });
    }
    std::vector<GameObject*> rockets() {
        return with([](GameObject& o) { return o.get_component<Enemy_Rocket>() != nullptr; });
    }
    // Shoots until a bullet comes out (half the shots are flash and sound only).
    GameObject* fire_bullet(Soldier& s) {
        // No step runs between tries, so earlier bullets neither move nor expire and a larger
        // count can only mean a new one. At even odds, fifty misses in a row is practically
        // impossible.
        for (int i = 0; i < 50; ++i) {
            const size_t before = bullets().size();
            s->Shoot_Effect();
            auto now = bullets();
            if (now.size() > before) return now.back();
        }
        return nullptr;
    }
};

TEST_F(Projectiles, HalfTheShotsFireABulletAimedAtThePlayer) {
    Soldier s = soldier({.type = ET::Sniper});
    s->Bullet = bullet_template();
    driver.step();
    // All the shots fall within one frame, so each bullet is still at the muzzle when its position
    // is checked below.
    for (int i = 0; i < 200; ++i) s->Shoot_Effect();
    const auto fired = bullets();
    // At even odds 200 shots average 100 bullets with a deviation of about 7, so these bounds sit
    // some four deviations out and chance rarely breaks them.
    EXPECT_GT(fired.size(), 70u);
    EXPECT_LT(fired.size(), 130u);
    const Vec3 muzzle = s.flash->transform().position();
    const Vec3 to_aim = glm::normalize(aim->transform().position() - muzzle);
    for (GameObject* b : fired) {
        EXPECT_NEAR(glm::distance(b->transform().position(), muzzle), 0, 1e-4f);
        // A dot product above 0.9999 allows less than one degree between the bullet's heading and
        // the line to the aim point.
        EXPECT_GT(glm::dot(b->transform().forward(), to_aim), 0.9999f);
        EXPECT_FLOAT_EQ(b->get_component<Enemy_Bullet>()->Damage_Val, s->Damage_V);
    }
    // Every shot flashes, with or without a bullet; and the soldier stands to fire.
    EXPECT_TRUE(s.flash->is_playing());
    EXPECT_EQ(s.object->get_component<engine::BoxCollider>()->size(), Vec3(0.7f, 1.6f, 0.7f));
}

TEST_F(Projectiles, ABulletHurtsThePlayerOnceAndEnds) {
    Soldier s = soldier({.type = ET::Rifle});
    s->Bullet = bullet_template();
    driver.step();
    GameObject* b = fire_bullet(s);
    ASSERT_NE(b, nullptr);
    // The Ref turns empty when the bullet is destroyed, which the wait below relies on; the plain
    // pointer would dangle.
    engine::Ref<GameObject> bullet = b;
    driver.step();
    // Pushed along its own forward axis, toward the aim point; it started inside its soldier's box
    // and flew on regardless.
    ASSERT_TRUE(bullet);
    auto* body = bullet->get_component<engine::RigidBody>();
    EXPECT_GT(glm::dot(glm::normalize(body->velocity()), bullet->transform().forward()), 0.999f);
    // The expected speed works out at 100 units a second.
    EXPECT_NEAR(glm::length(body->velocity()), 2500 * 0.02f / 0.5f, 1);
    ASSERT_TRUE(run_until([&] { return bullet.empty(); }, 1));
    ASSERT_EQ(player_controller->hits.size(), 1u);
    EXPECT_FLOAT_EQ(player_controller->hits[0], s->Damage_V);
    // The hit is reported from the shooter's side, for the HUD's damage-direction mark.
    const std::vector<Vec3> reports = Hit_Reports::of(world).take();
    ASSERT_EQ(reports.size(), 1u);
    const Vec3 at = player_controller->game_object().transform().position();
    // Both directions are taken from the player, so only the bearing of the report matters, not
    // its distance; 0.95 allows about 18 degrees.
    EXPECT_GT(glm::dot(glm::normalize(reports[0] - at), glm::normalize(s.object->transform().position() - at)), 0.95f);
}

TEST_F(Projectiles, ABulletThatMeetsAnythingElseEndsHarmlessly) {
    Soldier s = soldier({.type = ET::Shotgun});
    s->Bullet = bullet_template();
    GameObject& wall = world.create_object("Wall");
    wall.transform().set_position({0, 1, 7});
    wall.add_component<engine::BoxCollider>().set_size({6, 4, 0.3f});
    driver.step();
    engine::Ref<GameObject> bullet = fire_bullet(s);
    ASSERT_TRUE(bullet);
    ASSERT_TRUE(run_until([&] { return bullet.empty(); }, 1));
    // Far short of a bullet's lifetime, so it was the wall that ended it and not the clock.
    EXPECT_LT(now(), 0.5);
    EXPECT_TRUE(player_controller->hits.empty());
}

TEST_F(Projectiles, WithoutAPlayerABulletFliesAlongTheWorldsForwardAxisForTwoSeconds) {
    Soldier s = soldier({.type = ET::Rifle});
    s->Bullet = bullet_template();
    driver.step();
    // Only the soldier's reference is cleared. The player stays in the scene, so the check for no
    // hits at the end still has something to catch.
    s->Player.reset();
    GameObject* b = fire_bullet(s);
    ASSERT_NE(b, nullptr);
    engine::Ref<GameObject> bullet = b;
    EXPECT_EQ(b->transform().forward(), engine::kForward);
    const double fired = now();
    ASSERT_TRUE(run_until([&] { return bullet.empty(); }, 3));
    EXPECT_NEAR(now() - fired, Enemy_Bullet::kLifetime, kFrame + 1e-6);
    EXPECT_TRUE(player_controller->hits.empty());
}

TEST_F(Projectiles, RocketSoldiersFireARocketEveryShot) {
    Soldier s = soldier({.type = ET::Rocket});
    s->Rocket = rocket_template();
    driver.step();
    for (int i = 0; i < 10; ++i) s->Shoot_Effect();
    const auto fired = rockets();
    ASSERT_EQ(fired.size(), 10u);
    const Vec3 from = s->Rocket_Pos->transform().position();
    const Vec3 to_aim = glm::normalize(aim->transform().position() - from);
    for (GameObject* r : fired) {
        EXPECT_NEAR(glm::distance(r->transform().position(), from), 0, 1e-4f);
        EXPECT_GT(glm::dot(r->transform().forward(), to_aim), 0.9999f);
    }
}

TEST_F(Projectiles, ARocketHitsThePlayer) {
    Soldier s = soldier({.type = ET::Rocket});
    s->Rocket = rocket_template();
    driver.step();
    s->Shoot_Effect();
    run_for(1);
    EXPECT_TRUE(rockets().empty());
    // Exactly one hit of 25: a direct hit does not also deliver a separate splash to the same
    // player.
    ASSERT_EQ(player_controller->hits.size(), 1u);
    EXPECT_FLOAT_EQ(player_controller->hits[0], 25);
}

TEST_F(Projectiles, RocketSplashFallsOffWithDistance) {
    Enemy_Rocket& rocket = world.create_object("R").add_component<Enemy_Rocket>();
    struct Case {
        float distance;
        float damage;
    };
    // The fall-off is linear to zero at 3 units: at 1.5 it is 25 * (1 - 1.5 / 3) = 12.5. Beyond
    // that it is held at 0; at 10 units the bare formula would go negative and heal.
    for (const Case& c : {Case{0, 25}, Case{1.5f, 12.5f}, Case{2.7f, 2.5f}, Case{3, 0}, Case{10, 0}}) {
        EXPECT_NEAR(rocket.splash_damage(c.distance), c.damage, 1e-4f) << c.distance;
    }
    // A burst in the floor 1.5 units from the player's body.
    GameObject& r = world.create_object("Rocket");
    r.transform().set_position({2, 0.9f, 0});
    auto& burst = r.add_component<Enemy_Rocket>();
    engine::Ref<GameObject> spent = &r;
    burst.Burst(nullptr);
    ASSERT_EQ(player_controller->hits.size(), 1u);
    // Damage changes by 25 / 3 per unit, so this tolerance is about 0.006 units of distance.
    EXPECT_NEAR(player_controller->hits[0], 12.5f, 0.05f);
    // A blast is reported from where it burst.
    EXPECT_EQ(Hit_Reports::of(world).take(), std::vector<Vec3>{Vec3(2, 0.9f, 0)});
    driver.step();
    EXPECT_TRUE(spent.empty());
}

TEST_F(Projectiles, SoldiersAreHeardOnlyWithSoundOn) {
    struct Case {
        const char* what;
        int32_t sound;  // -1: never set
        size_t shots;
    };
    const Case cases[] = {{"on", 1, 1}, {"off", 0, 0}, {"any other value", 2, 0}, {"never set: on", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs fresh{engine::Prefs::kInMemory};
        // For -1 the key stays absent, which tests the default and not a stored value.
        if (c.sound >= 0) fresh.set_int(keys::Sound, c.sound);
        world.set_prefs(&fresh);
        Soldier s = soldier({.type = ET::Sniper});
        for (Enemy_Behavior& e : s->Enemy_Type) e.Guns_audioClips = {test::tone("shot")};
        driver.step();
        s->Shoot_Effect();
        EXPECT_EQ(s.object->get_component<engine::AudioSource>()->one_shot_count(), c.shots);
        world.destroy(*s.object);
        driver.step();
        // The world holds a pointer to this case's local prefs, so the fixture's own must go back
        // before the local goes out of scope.
        world.set_prefs(&prefs);
    }
}

TEST_F(Projectiles, MissingProjectilesAreNamedInTheLog) {
    engine::log::Capture log;
    Soldier rifle = soldier({.type = ET::Rifle});
    Soldier rocket = soldier({.type = ET::Rocket});
    driver.step();
    // A rifle asks for its bullet on only about half its shots; ten tries leave roughly a 1 in
    // 1024 chance of no message. The rocket soldier needs just one.
    for (int i = 0; i < 10; ++i) rifle->Shoot_Effect();
    rocket->Shoot_Effect();
    EXPECT_TRUE(log.contains("Enemy: Enemy_Controller.Shoot_Effect: needs Bullet"));
    // The second soldier of the same name is told apart by its path.
    EXPECT_TRUE(log.contains(
        "Enemy[1]: Enemy_Controller.Shoot_Effect: a rocket soldier needs Rocket and Rocket_Pos"));
    rifle->ThrowGrenade();
    EXPECT_TRUE(log.contains("Enemy_Controller.ThrowGrenade needs GrenadeToThrow and Grenade"));
}

}  // namespace
