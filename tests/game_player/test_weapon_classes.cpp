// How each weapon class differs from the shared frame: working cycles, shell-by-shell and
// chamber reloads, belts and barrels, projectiles, fuel, the saw's blade, the swinging weapons,
// the shield and the weapon on the desktop's own buttons.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "game/player/weapons/auto_shooter.h"
#include "game/player/weapons/barrel_weapons.h"
#include "game/player/weapons/cycled_weapons.h"
#include "game/player/weapons/flamethrower.h"
#include "game/player/weapons/melee_weapons.h"
#include "game/player/weapons/projectile_weapons.h"
#include "weapon_scene.h"

using namespace test;

namespace {

// Returns the rounds spent while fire is held, read as the drop in the clip, so the clip must be
// large enough that no reload happens meanwhile. Adding 0.5 before the cast rounds to the nearest
// frame: at 0.02 s a frame, 2 s becomes 100 steps even if the division lands just below.
int hold_fire(WeaponScene& s, float seconds) {
    const int before = s.slot->get_component<genericShooter>()->currentammo;
    s.hud->Fire_Weapon();
    s.steps(static_cast<int>(seconds / kFrame + 0.5f));
    s.hud->Stop_Fire_Weapon();
    return before - s.slot->get_component<genericShooter>()->currentammo;
}

// Hangs a named part under the weapon's slot. Parts that the weapon is expected to switch on are
// made inactive, so that finding them active later proves the weapon did it.
GameObject& child(WeaponScene& s, const char* name, bool active = true) {
    GameObject& o = s.object(name, Vec3(0), s.slot);
    o.set_active(active);
    return o;
}

}  // namespace

TEST(WeaponClasses, APumpOrBoltCycleMustEndBeforeTheNextShotAndCarriesTheCaseOut) {
    struct Case {
        const char* name;
        int shots_in_two_seconds;  // a cycle of 0.1 s of fire clip and 0.4 s of pump or bolt
    };
    for (const Case c : {Case{"blaster", 4}, Case{"shotgun", 4}, Case{"sniper", 4}}) {
        WeaponScene s;
        genericShooter* gun = nullptr;
        auto cycle = make_clip("cycle", 0.4f);
        if (std::string(c.name) == "sniper") {
            auto& w = s.arm<sniper>(0.1f);
            w.ejectshellAnim = cycle;
            gun = &w;
        } else if (std::string(c.name) == "shotgun") {
            auto& w = s.arm<shotgun>(0.1f);
            w.pumpAnim = cycle;
            gun = &w;
        } else {
            auto& w = s.arm<blaster>(0.1f);
            w.pumpAnim = cycle;
            gun = &w;
        }
        s.clips->clips.push_back(cycle);
        gun->fireAnimSpeed = 1;
        gun->currentammo = gun->clipSize = 50;
        gun->shell = make_template("case");
        gun->shellPos = &child(s, "Shell_Pos");
        s.target(20);
        // A cycle of 0.1 s + 0.4 s gives four shots in 2 s; three are accepted because a stage can
        // run over by part of a frame. A gun that ignored the pump or bolt would repeat every 0.1
        // s and break the upper bound.
        const int shots = hold_fire(s, 2.0f);
        EXPECT_GE(shots, c.shots_in_two_seconds - 1) << c.name;
        EXPECT_LE(shots, c.shots_in_two_seconds) << c.name;
        // 30 frames are 0.6 s, longer than a full cycle, so a shot fired just before the release
        // has thrown its case before the cases are counted.
        s.steps(30);
        EXPECT_EQ(s.count_named("case"), shots) << c.name << ": one case a cycle";
    }
}

TEST(WeaponClasses, TheShotgunReloadsShellByShellAndLosesNoRounds) {
    struct Case {
        int left, spare, clip_after, spare_after;
    };
    // The rows are an ample spare, a spare that runs out and a nearly full clip. From 2 and 10 the
    // gun takes the four missing shells, giving 6 and 6; from 2 and 3 it can take just three,
    // giving 5 and 0; from 5 and 40 it takes one.
    for (const Case c : {Case{2, 10, 6, 6}, Case{2, 3, 5, 0}, Case{5, 40, 6, 39}}) {
        WeaponScene s;
        auto& gun = s.arm<shotgun>(0.1f, 0.5f);
        gun.toreloadAnim = make_clip("toreload", 0.3f);
        gun.lastreloadAnim = make_clip("lastreload", 0.3f);
        s.clips->clips.push_back(gun.toreloadAnim);
        s.clips->clips.push_back(gun.lastreloadAnim);
        gun.handshell = &child(s, "Hand_Shell", false);
        gun.clipSize = 6;
        gun.currentammo = c.left;
        gun.ammo = c.spare;
        s.hud->Relaod_Weapon();
        // 44 frames are 0.88 s: past the 0.3 s opening clip and one 0.5 s shell, but short of the
        // second shell at 1.3 s.
        s.steps(16 + 25 + 3);  // the to-reload clip and one shell clip
        EXPECT_EQ(gun.currentammo, c.left + 1) << "one shell at a time";
        // Another 3.6 s covers the longest row, which still needs three shells of 0.5 s and the
        // 0.3 s closing clip.
        s.steps(6 * 25 + 30);
        EXPECT_FALSE(gun.isreloading);
        EXPECT_EQ(gun.currentammo, c.clip_after);
        EXPECT_EQ(gun.ammo, c.spare_after);
        EXPECT_EQ(gun.currentammo + gun.ammo, c.left + c.spare) << "no round lost";
    }
}

TEST(WeaponClasses, TheRevolverAndTheShieldCastOneRayAShotWhateverTheCountSays) {
    for (const bool revolver_gun : {true, false}) {
        WeaponScene s;
        genericShooter& gun = revolver_gun ? static_cast<genericShooter&>(s.arm<revolver>())
                                           : static_cast<genericShooter&>(s.arm<shield>());
        // The probe notes each hit separately, so a weapon that passed this count on unchanged
        // would leave six entries on the wall instead of one.
        gun.projectilecount = 6;
        s.slot->broadcast_message("doNormal");  // hands the count to the resolver
        s.steps(10);
        DamageProbe& wall = s.target(10);
        // Fire is held for a single frame so that one shot is taken, which makes the number of
        // hits equal to the number of rays.
        s.hud->Fire_Weapon();
        s.steps(1);
        s.hud->Stop_Fire_Weapon();
        EXPECT_EQ(wall.taken.size(), 1u) << (revolver_gun ? "revolver" : "shield");
    }
}

TEST(WeaponClasses, TheRevolverLoadsChamberByChamberShowingEachRound) {
    WeaponScene s;
    auto& gun = s.arm<revolver>(0.1f);
    gun.toreloadAnim = make_clip("open", 0.2f);
    gun.lastreloadAnim = make_clip("close", 0.2f);
    const engine::Asset<engine::AnimationClip> chamber = make_clip("chamber", 0.2f);
    // The six chamber fields share one clip, so each chamber takes 0.2 s, or 10 frames, and adding
    // the clip to the player once, through reloadB1Anim, serves them all.
    for (auto* f : {&gun.reloadB1Anim, &gun.reloadB2Anim, &gun.reloadB3Anim, &gun.reloadB4Anim, &gun.reloadB5Anim,
                    &gun.reloadB6Anim})
        *f = chamber;
    for (auto* clip : {&gun.toreloadAnim, &gun.lastreloadAnim, &gun.reloadB1Anim}) s.clips->clips.push_back(*clip);
    GameObject* rounds[6];
    engine::Ref<GameObject>* fields[] = {&gun.bullet1, &gun.bullet2, &gun.bullet3,
                                         &gun.bullet4, &gun.bullet5, &gun.bullet6};
    for (int i = 0; i < 6; ++i) *fields[i] = rounds[i] = &child(s, ("Round_" + std::to_string(i)).c_str());
    gun.clipSize = 6;
    gun.currentammo = 2;
    gun.ammo = 30;
    s.steps(2);
    EXPECT_TRUE(rounds[1]->active_self());
    EXPECT_FALSE(rounds[2]->active_self()) << "the chambers show what the cylinder holds";
    s.hud->Relaod_Weapon();
    // Two rounds were already in the cylinder, yet after two chambers the third round is still
    // hidden: loading starts again from the first chamber instead of carrying on from the rounds
    // left.
    s.steps(12 + 10 + 10 + 2);  // opened, then two chambers loaded
    EXPECT_TRUE(rounds[0]->active_self());
    EXPECT_TRUE(rounds[1]->active_self());
    EXPECT_FALSE(rounds[2]->active_self());
    // 1.2 s covers the four remaining chambers and the closing clip, 1.0 s together. The reload
    // draws a full six from the spare, 30 down to 24, so the two rounds left in the cylinder are
    // not carried over as the shotgun's are.
    s.steps(60);
    EXPECT_FALSE(gun.isreloading);
    EXPECT_EQ(gun.currentammo, 6);
    EXPECT_EQ(gun.ammo, 24);
    for (GameObject* r : rounds) EXPECT_TRUE(r->active_self());
}

TEST(WeaponClasses, TheMachineGunsBeltShowsTheClipUpToEightAndItReloadsInTwoStages) {
    WeaponScene s;
    auto& gun = s.arm<machinegun>(0.1f, 0.6f);
    gun.reload2Anim = make_clip("reload2", 0.8f);
    s.clips->clips.push_back(gun.reload2Anim);
    std::vector<GameObject*> belt;
    engine::Ref<GameObject>* fields[] = {&gun.bullet1, &gun.bullet2, &gun.bullet3, &gun.bullet4,
                                         &gun.bullet5, &gun.bullet6, &gun.bullet7, &gun.bullet8};
    for (auto* f : fields) {
        belt.push_back(&child(s, "Belt_Round"));
        *f = belt.back();
    }
    auto shown = [&] {
        int n = 0;
        for (GameObject* r : belt) n += r->active_self();
        return n;
    };
    // The count is written straight into the field, and one frame is enough for the belt to follow
    // it: 5 rounds show five parts, while 60 show all eight.
    gun.currentammo = 5;
    s.steps(1);
    EXPECT_EQ(shown(), 5);
    gun.currentammo = 60;
    s.steps(1);
    EXPECT_EQ(shown(), 8);

    gun.currentammo = 3;
    gun.ammo = 100;
    s.hud->Relaod_Weapon();
    // 46 frames are 0.92 s. The second clip starts at about 0.6 s and lasts 0.8 s, so its halfway
    // point, at about 1.0 s, is still ahead.
    s.steps(31 + 15);  // the first clip (0.6 s) and a little of the second
    EXPECT_EQ(gun.currentammo, 3) << "the refill comes halfway through the second clip";
    // Now 1.12 s have passed, so the refill is done, but the second clip runs to about 1.4 s and
    // the gun must still count as reloading. The 25 frames after that reach 1.62 s.
    s.steps(10);
    EXPECT_EQ(gun.currentammo, gun.clipSize);
    EXPECT_TRUE(gun.isreloading);
    s.steps(25);
    EXPECT_FALSE(gun.isreloading);
}

TEST(WeaponClasses, TheMinigunFiresOnlyOnceItsBarrelsSpinAtFiveHundred) {
    WeaponScene s;
    auto& gun = s.arm<minigun>(0.1f);
    gun.currentammo = gun.clipSize = 200;
    gun.barrels = &child(s, "Barrels");
    gun.barrelspeed = 0;
    s.target(20);
    s.hud->Fire_Weapon();
    // Stays at -1 if no shot comes within the 100 frames (2 s). The time check below then sees
    // -0.02 s and fails, so a gun that does not fire at all cannot pass.
    int first_shot = -1;
    for (int frame = 0; frame < 100 && first_shot < 0; ++frame) {
        s.steps(1);
        if (gun.currentammo < 200) first_shot = frame;
    }
    // 600 × (1 − e^(−2t)) passes 500 at t = ln(6) / 2, about 0.9 s.
    EXPECT_NEAR(first_shot * kFrame, 0.9f, 0.1f);
    EXPECT_GE(gun.barrelspeed, 500);
    EXPECT_GT(glm::angle(s.slot->find_child("Barrels")->transform().local_rotation()), 0.01f);
    // The angle is reported between 0 and 360 degrees, so a tilt of -9 reads as 351.
    EXPECT_NEAR(s.slot->transform().local_euler_angles().x, 360 - 9, 1.0) << "its rest tilt";
}

TEST(WeaponClasses, TheThumpersLastRoundLeavesFromTheRightBarrelAndTheAkimboPairTakesTurns) {
    {
        WeaponScene s;
        auto& gun = s.arm<Thumper>(0.2f);
        gun.fireAnimSpeed = 1;
        gun.muzzleLeft = &child(s, "Left", false);
        gun.muzzleRight = &child(s, "Right", false);
        gun.currentammo = 2;
        // Without spare rounds the gun cannot refill itself after the last shot, so the count
        // stays at 0 for the checks.
        gun.ammo = 0;
        s.hud->Fire_Weapon();
        s.steps(1);
        EXPECT_EQ(gun.currentammo, 1);
        EXPECT_TRUE(gun.muzzleLeft->active_self());
        EXPECT_FALSE(gun.muzzleRight->active_self());
        // Fire is still held. The loop stops on the very frame the last round leaves, so the right
        // muzzle is looked at while its flash is still on.
        for (int i = 0; i < 20 && gun.currentammo > 0; ++i) s.steps(1);
        EXPECT_EQ(gun.currentammo, 0);
        EXPECT_TRUE(gun.muzzleRight->active_self()) << "the last round";
    }
    {
        WeaponScene s;
        auto& gun = s.arm<akimboShooter>(0.1f);
        gun.fireAnimSpeed = 1;
        gun.leftmuzzle = &child(s, "Left_Flash", false);
        gun.leftfireAnim = make_clip("fire_left", 0.1f);
        s.clips->clips.push_back(gun.leftfireAnim);
        std::vector<bool> left;
        s.hud->Fire_Weapon();
        for (int i = 0; i < 40; ++i) {
            const int before = gun.currentammo;
            s.steps(1);
            // A drop in the clip marks the frame of a shot. Looking at the left clip in that same
            // frame tells which hand fired it.
            if (gun.currentammo < before) left.push_back(s.clips->is_playing("fire_left"));
        }
        ASSERT_GE(left.size(), 4u);
        // Shot 0 comes from the right hand, shot 1 from the left, and so on, so odd shots must be
        // left ones. Asking for at least four shots makes sure the change of hands is seen in both
        // directions.
        for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], i % 2 == 1) << "shot " << i;
    }
}

TEST(WeaponClasses, ProjectileWeaponsLaunchTheirProjectileAndOnlyTheSluggerEjectsCases) {
    for (const bool slug : {false, true}) {
        WeaponScene s;
        pulser& gun = slug ? static_cast<pulser&>(s.arm<slugger>()) : s.arm<pulser>();
        // This template is a bare root with no component that deals damage, so damage on the wall
        // could come only from a ray. Its name is what count_named looks for among the active
        // objects.
        gun.projectile = make_template("bolt");
        gun.projectilePos = &child(s, "Bolt_Pos");
        gun.shell = make_template("case");
        gun.shellPos = &child(s, "Shell_Pos");
        DamageProbe& wall = s.target(10);
        s.hud->Fire_Weapon();
        s.steps(1);
        s.hud->Stop_Fire_Weapon();
        s.steps(5);
        EXPECT_EQ(s.count_named("bolt"), 1);
        EXPECT_TRUE(wall.taken.empty()) << "no ray";
        EXPECT_EQ(s.count_named("case"), slug ? 1 : 0);
    }
}

TEST(WeaponClasses, TheCrossbowsArrowIsGoneAfterTheShotUntilTheReload) {
    WeaponScene s;
    auto& gun = s.arm<crossbow>(0.2f, 0.6f);
    gun.projectile = make_template("bolt");
    gun.projectilePos = &child(s, "Bolt_Pos");
    gun.arrow = &child(s, "Nocked");
    // A clip of one is emptied by the shot, so the reload begins without a call to Relaod_Weapon,
    // drawing on the spare rounds. The 50 frames below, 1 s, cover the 0.2 s fire clip and the 0.6
    // s reload.
    gun.currentammo = gun.clipSize = 1;
    gun.ammo = 5;
    s.hud->Fire_Weapon();
    s.steps(1);
    s.hud->Stop_Fire_Weapon();
    EXPECT_FALSE(gun.arrow->active_self());
    s.steps(50);
    EXPECT_EQ(gun.currentammo, 1);
    EXPECT_TRUE(gun.arrow->active_self());
}

TEST(WeaponClasses, AnArrowSticksInWhatItHitsAndHurtsItOnce) {
    WeaponScene s;
    DamageProbe& wall = s.target(6);
    GameObject& shaft = s.object("Arrow", Vec3(0, 1.75f, 2));
    shaft.add_component<engine::SphereCollider>().set_radius(0.05f);
    auto& body = shaft.add_component<engine::RigidBody>();
    body.set_use_gravity(false);
    auto& a = shaft.add_component<arrow>();
    a.damage = 70;
    // The wall is 0.5 m thick and centred at 6 m, so its near face, where the arrow must stop, is
    // at 5.75 m. From 2 m at 30 m/s that takes about 0.125 s; the rest of the 0.6 s gives a second
    // hit time to show up.
    body.set_velocity(Vec3(0, 0, 30));
    s.steps(30);
    ASSERT_EQ(wall.taken.size(), 1u);
    EXPECT_FLOAT_EQ(wall.taken[0], 70);
    EXPECT_EQ(shaft.parent(), &wall.game_object()) << "stuck in it";
    EXPECT_EQ(shaft.get_component<engine::RigidBody>(), nullptr);
    EXPECT_NEAR(shaft.transform().position().z, 5.75f, 0.1f);
}

TEST(WeaponClasses, TheFlamethrowerBurnsFuelAtFiveASecondAndItsFlamesHurtWhatTheyTouch) {
    WeaponScene s;
    auto& gun = s.arm<flamethrower>();
    GameObject& nozzle = child(s, "Flames");
    auto& flames = nozzle.add_component<engine::ParticleSystem>();
    // Emission starts at zero, so the rate of 50 checked later must come from the gun. A speed of
    // 12 m/s over a 1 s life carries the flames 12 m, well past the target at 4 m.
    flames.emission_rate = 0;
    flames.start_speed = {12, 12};
    flames.start_lifetime = {1, 1};
    flames.shape_angle = 2;
    flames.collision = true;
    nozzle.add_component<flamedamage>();
    nozzle.transform().set_local_position(Vec3(0));
    gun.flames = {&flames};
    gun.currentammo = gun.clipSize = 100;
    gun.ammo = 0;
    DamageProbe& wall = s.target(4, "Enemy");
    s.hud->Fire_Weapon();
    s.steps(50);  // one second
    EXPECT_FLOAT_EQ(flames.emission_rate, 50);
    EXPECT_NEAR(gun.currentammo, 95, 1);
    // Flames need about 0.3 s to cover the 3.75 m to the wall, so at 50 a second some 34 can
    // arrive within the second. Asking for 20 leaves room for spread.
    ASSERT_GE(wall.taken.size(), 20u) << "the flames reach the target";
    for (float d : wall.taken) EXPECT_FLOAT_EQ(d, 5);
    s.hud->Stop_Fire_Weapon();
    s.steps(2);
    EXPECT_FLOAT_EQ(flames.emission_rate, 0);
    const int left = gun.currentammo;
    s.steps(50);
    EXPECT_EQ(gun.currentammo, left) << "no fuel without fire";
}

TEST(WeaponClasses, TheChainsawsBladeHurtsFivePerSecondOnlyWhileFireIsHeld) {
    WeaponScene s;
    auto& saw = s.arm<chainsaw>();
    GameObject& blade = child(s, "Blade");
    blade.transform().set_local_position(Vec3(0, 0, 1));
    auto& box = blade.add_component<engine::BoxCollider>();
    box.set_size(Vec3(0.3f, 0.3f, 1));
    box.set_trigger(true);
    blade.add_component<engine::RigidBody>().set_kinematic(true);
    saw.bladecollider = &blade.add_component<triggerdamage>();
    GameObject& victim = s.object("Victim", Vec3(0, 1.75f, 1));
    victim.add_component<engine::BoxCollider>().set_size(Vec3(0.4f));
    DamageProbe& hurt = victim.add_component<DamageProbe>();
    // The victim stands where the blade already reaches, so half a second without damage shows
    // that contact alone does not hurt.
    s.steps(25);
    EXPECT_TRUE(hurt.taken.empty()) << "idle";
    s.hud->Fire_Weapon();
    s.steps(50);
    // The damage arrives in slices, so their sum is compared rather than their number: one second
    // of contact must add up to about 5.
    float total = 0;
    for (float d : hurt.taken) total += d;
    EXPECT_NEAR(total, 5, 0.5);
    EXPECT_EQ(saw.currentammo, 20) << "no ammunition";
    s.hud->Stop_Fire_Weapon();
    s.steps(2);
    // The hits are counted two frames after the release, so that damage from the frame in which
    // fire ends is not mistaken for damage without fire.
    const size_t hits = hurt.taken.size();
    s.steps(25);
    EXPECT_EQ(hurt.taken.size(), hits);
}

TEST(WeaponClasses, SwingingWeaponsStrikeAMomentIntoTheSwingAndTheKnifeChangesHandsWithAim) {
    for (const char* kind : {"knife", "baseballbat", "flashlight"}) {
        WeaponScene s;
        swingWeapon* w = nullptr;
        const auto swing = make_clip("swing", 0.6f);
        if (std::string(kind) == "knife") {
            auto& k = s.arm<knife>();
            k.fireAnimsA = k.fireAnimsB = {swing};
            w = &k;
        } else if (std::string(kind) == "baseballbat") {
            auto& b = s.arm<baseballbat>();
            b.fireAnimsA = {swing};
            w = &b;
        } else {
            auto& f = s.arm<flashlight>();
            f.fireAnims = {swing};
            f.idleAnim = make_clip("idle", 2.0f);
            s.clips->clips.push_back(f.idleAnim);
            w = &f;
        }
        s.clips->clips.push_back(swing);
        DamageProbe& close = s.target(2, "Enemy");
        s.hud->Fire_Weapon();
        s.steps(1);
        s.hud->Stop_Fire_Weapon();
        // With the frame of the press this makes 14 frames, 0.28 s, just short of the strike at
        // 0.3 s. The three frames that follow reach 0.34 s, just past it.
        s.steps(13);
        EXPECT_TRUE(close.taken.empty()) << kind << ": not before 0.3 s";
        s.steps(3);
        ASSERT_EQ(close.taken.size(), 1u) << kind;
        EXPECT_FLOAT_EQ(close.taken[0], 50);
        EXPECT_EQ(s.inventory->WeaponsAmmo[0], -1) << kind << ": no ammunition to show";
        if (auto* k = dynamic_cast<knife*>(w)) {
            EXPECT_TRUE(k->isA);
            // Lets the 0.6 s swing finish first, so that the aim input meets an idle knife.
            s.steps(30);
            s.hud->Aim_Weapon();
            s.steps(3);
            EXPECT_FALSE(k->isA);
            EXPECT_NEAR(s.main_view->field_of_view, 65, 0.5) << "no aim pose";
        }
    }
}

TEST(WeaponClasses, TheShieldGuardsWithTheAimInputInsteadOfAiming) {
    WeaponScene s;
    auto& guard = s.arm<shield>();
    guard.guardAnim = make_clip("guard", 0.2f);
    guard.unguardAnim = make_clip("unguard", 0.2f);
    s.clips->clips.push_back(guard.guardAnim);
    s.clips->clips.push_back(guard.unguardAnim);
    s.hud->Aim_Weapon();
    s.steps(1);
    EXPECT_TRUE(guard.isguarding);
    EXPECT_TRUE(s.clips->is_playing("guard"));
    // Two seconds would give a zoom ample time to show, so a view still at the scene's 65 degrees
    // and an unchanged spread mean that aiming did not start.
    s.steps(100);
    EXPECT_NEAR(s.main_view->field_of_view, 65, 0.5);
    EXPECT_FLOAT_EQ(guard.inaccuracy, guard.spreadNormal);
    // The aim call works as a toggle here: the second one lowers the shield.
    s.hud->Aim_Weapon();
    s.steps(1);
    EXPECT_FALSE(guard.isguarding);
    EXPECT_TRUE(s.clips->is_playing("unguard"));
}

TEST(WeaponClasses, TheAutoShooterAnswersTheNamedButtonsNotTheHud) {
    WeaponScene s;
    auto& gun = s.arm<AutoShooter>(0.1f);
    DamageProbe& wall = s.target(10);
    s.hud->Fire_Weapon();
    s.steps(10);
    EXPECT_TRUE(wall.taken.empty());
    // The HUD's fire is let go before Fire1 is pressed, so the hits that follow can be credited to
    // the named button.
    s.hud->Stop_Fire_Weapon();
    s.input.inject_button("Fire1", true);
    s.steps(10);
    EXPECT_FALSE(wall.taken.empty());
    EXPECT_LT(gun.currentammo, 20);
}
