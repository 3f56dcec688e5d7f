// The hit resolver: rays within the spread against the layer mask, the float
// damage sent up from the hit collider, the push, the tracer, and the impact
// chosen by the hit object's tag and parented to it.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "weapon_scene.h"

using namespace test;

// Damage and impact are decided separately: "flesh" and "Player" receive the damage but get no
// impact, while the other tags listed get exactly one.
TEST(HitResolution, TheImpactFollowsTheTagOfWhatWasHitAndStaysOnIt) {
    struct Case {
        const char* tag;
        const char* impact;  // nullptr: none
    };
    for (const Case c : {Case{"Untagged", "impactnormal"}, Case{"concrete", "impactconcrete"},
                         Case{"nodecal", "impactnodecal"}, Case{"metal", "impactmetal"},
                         Case{"wood", "impactwood"}, Case{"water", "impactwater"}, Case{"glass", "impactglass"},
                         Case{"Enemy", "impactblood"}, Case{"flesh", nullptr}, Case{"Player", nullptr}}) {
        WeaponScene s;
        // Without spread the ray runs straight ahead, which makes the hit point exact enough to
        // check.
        s.resolver->inaccuracy = 0;
        DamageProbe& wall = s.target(10, c.tag);
        s.steps(1);
        s.resolver->firebullet();
        ASSERT_EQ(wall.taken.size(), 1u) << c.tag << ": the message goes whatever the tag";
        EXPECT_FLOAT_EQ(wall.taken[0], 50);
        int impacts = 0;
        // Summing over every impact name also catches a wrong impact left beside the right one.
        for (const char* name : kImpactNames) impacts += s.count_named(name);
        if (!c.impact) {
            EXPECT_EQ(impacts, 0) << c.tag;
            continue;
        }
        EXPECT_EQ(impacts, 1) << c.tag;
        // Searching below the wall, not in the whole world, is what proves the parenting.
        GameObject* impact = wall.game_object().find_child(c.impact);
        ASSERT_NE(impact, nullptr) << c.tag << ": parented to what it hit";
        // On the face toward the shooter, its up axis along the surface normal.
        EXPECT_NEAR(impact->transform().position().z, 9.75f, 1e-3) << c.tag;
        // The wall's near face looks back along -Z, so a dot product of 1 means the up axis points
        // straight out of it. The face lies at 9.75 because the wall is centred at 10 and reaches
        // 0.25 toward the shooter.
        EXPECT_NEAR(glm::dot(impact->transform().up(), Vec3(0, 0, -1)), 1, 1e-4) << c.tag;
    }
}

TEST(HitResolution, DamageGoesUpFromTheHitColliderToItsAncestors) {
    WeaponScene s;
    s.resolver->inaccuracy = 0;
    GameObject& soldier = s.object("Soldier", Vec3(0, 0, 8));
    DamageProbe& body = soldier.add_component<DamageProbe>();
    GameObject& chest = s.object("Chest", Vec3(0, 1.75f, 8), &soldier);
    // Only the chest has a collider. The soldier above it can learn of the hit solely through the
    // message climbing the hierarchy, and each of the two gets it once.
    chest.add_component<engine::BoxCollider>().set_size(Vec3(0.6f));
    DamageProbe& part = chest.add_component<DamageProbe>();
    // A value other than the 50 seen in the other tests shows that the damage comes from this
    // field.
    s.resolver->damage = 35;
    s.steps(1);
    s.resolver->firebullet();
    ASSERT_EQ(part.taken.size(), 1u);
    ASSERT_EQ(body.taken.size(), 1u);
    EXPECT_FLOAT_EQ(body.taken[0], 35);
}

TEST(HitResolution, ProjectileCountRaysEachWithItsOwnSpreadMessageTracerAndImpact) {
    WeaponScene s;
    s.resolver->projectilecount = 7;
    s.resolver->inaccuracy = 0.05f;
    DamageProbe& wall = s.target(5);
    s.steps(1);
    s.resolver->fire();
    EXPECT_EQ(wall.taken.size(), 7u);
    EXPECT_EQ(s.count_named("tracer"), 7);
    EXPECT_EQ(s.count_named("impactnormal"), 7);
    // Each ray has its own spread: the impacts are not all in one place.
    std::vector<GameObject*> impacts;
    s.world.visit_active([&](GameObject& o) {
        if (o.name() == "impactnormal") impacts.push_back(&o);
    });
    float spread = 0;
    for (GameObject* i : impacts)
        spread = std::max(spread, glm::distance(i->transform().position(), impacts[0]->transform().position()));
    // Seven identical rays would leave every impact in one spot and a distance of 0.
    EXPECT_GT(spread, 0.01f);
    // At 5 m a spread of 0.05 moves a hit up to 0.25 m to either side, so 0.5 m across. The factor
    // 1.5 covers the diagonal (about 1.41), giving a limit of 0.75 m.
    EXPECT_LT(spread, 2 * 5 * 0.05f * 1.5f);

    s.resolver->projectilecount = 0;
    s.resolver->fire();
    EXPECT_EQ(wall.taken.size(), 7u) << "no ray below one";
}

TEST(HitResolution, ARayStopsAtItsRangeAndPassesWhatTheMaskLeavesOut) {
    WeaponScene s;
    s.resolver->inaccuracy = 0;
    DamageProbe& far_wall = s.target(30);
    // The wall stands at 30 m, ten beyond the range, and would be hit otherwise.
    s.resolver->range = 20;
    s.steps(1);
    s.resolver->firebullet();
    EXPECT_TRUE(far_wall.taken.empty());
    EXPECT_EQ(s.count_named("tracer"), 0) << "a miss draws nothing";
    EXPECT_EQ(s.count_named("impactnormal"), 0);

    // The range is widened again so that the mask alone decides what the next ray meets.
    s.resolver->range = 100;
    engine::BoxCollider& glass = s.box("Pane", Vec3(0, 1.75f, 10), Vec3(2, 2, 0.1f), 3);
    DamageProbe& pane = glass.game_object().add_component<DamageProbe>();
    // Clearing bit 3 drops the pane's layer and keeps the others. The pane stands at 10 m, in
    // front of the wall, so a hit on the wall means that the ray went through it.
    s.resolver->mask.bits &= ~(1u << 3);
    s.steps(1);
    s.resolver->firebullet();
    EXPECT_TRUE(pane.taken.empty());
    EXPECT_EQ(far_wall.taken.size(), 1u);
}

TEST(HitResolution, TheTracerRunsFromTheMuzzleToTheHitAndABodyIsPushedForward) {
    WeaponScene s;
    s.resolver->inaccuracy = 0;
    // The muzzle sits off the line of the ray, so a tracer starting at the ray's origin would fail
    // the check.
    GameObject& muzzle = s.object("Muzzle", Vec3(0.2f, 1.6f, 0.5f));
    s.resolver->currentmuzzle = &muzzle;
    GameObject& crate = s.object("Crate", Vec3(0, 1.75f, 6));
    crate.add_component<engine::BoxCollider>().set_size(Vec3(1));
    auto& body = crate.add_component<engine::RigidBody>();
    // Without gravity the crate stays at the height of the ray until the shot.
    body.set_use_gravity(false);
    s.steps(1);
    s.resolver->firebullet();
    engine::LineRenderer* line = nullptr;
    s.world.visit_active([&](GameObject& o) {
        if (o.name() == "tracer") line = o.get_component<engine::LineRenderer>();
    });
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->position_count(), 2);
    EXPECT_NEAR(glm::distance(line->positions[0], muzzle.transform().position()), 0, 1e-4);
    // The crate is a 1 m cube centred at 6, so its near face is at 5.5.
    EXPECT_NEAR(line->positions[1].z, 5.5f, 1e-3);
    // The push shows up as velocity only once the physics has stepped.
    s.steps(2);
    EXPECT_GT(body.velocity().z, 0.5f);
}

TEST(HitResolution, AStrikeReachesThreeMetresWithFiftyAndLeavesTheMeleeImpactOnAnythingButAnEnemy) {
    for (const char* tag : {"Enemy", "wood"}) {
        WeaponScene s;
        s.resolver->damage = 999;  // a strike ignores the gun's values
        DamageProbe& near = s.target(2.8f, tag);
        s.steps(1);
        s.resolver->fireMelee();
        ASSERT_EQ(near.taken.size(), 1u);
        EXPECT_FLOAT_EQ(near.taken[0], 50);
        // A strike on wood leaves the melee impact in place of the wood one that a bullet would
        // leave; an enemy bleeds either way.
        EXPECT_EQ(s.count_named(std::string(tag) == "Enemy" ? "impactblood" : "impactmelee"), 1) << tag;
        EXPECT_EQ(s.count_named("tracer"), 0);
    }
}
