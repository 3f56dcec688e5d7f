// The shared weapon frame on the plain magazine firearm: fire paced by the fire
// clip, the reload arithmetic and its timing, the hip / aim / run poses with both
// fields of view, the empty weapon, the inventory's messages and the hand-offs.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/mission/keys.h"
#include "weapon_scene.h"

using namespace test;

namespace {

// Holds fire for `seconds` and counts the rounds that left the clip.
int shots_while_holding(WeaponScene& s, genericShooter& gun, float seconds) {
    const int before = gun.currentammo;
    s.hud->Fire_Weapon();
    // Adding 0.5 rounds to the nearest whole frame. A bare cast could lose one when the float
    // division lands just under it, so 2 s at 0.02 s a frame stays 100 steps.
    s.steps(static_cast<int>(seconds / kFrame + 0.5f));
    s.hud->Stop_Fire_Weapon();
    return before - gun.currentammo;
}

}  // namespace

// Clip length divided by speed gives the cycle: 0.22 / 1.1 and 0.1 / 0.5 both come to 0.2 s and
// ten shots in 2 s, while 0.4 / 1.0 gives five. Two different clips with the same quotient show
// that the ratio sets the pace, not the length alone.
TEST(FirearmFrame, HoldingFireShootsOncePerFireClipLengthAtItsSpeed) {
    struct Case {
        float clip_length, speed;
        int shots_in_two_seconds;  // 2 s / (length / speed), the first shot at once
    };
    for (const Case c : {Case{0.22f, 1.1f, 10}, Case{0.4f, 1.0f, 5}, Case{0.1f, 0.5f, 10}}) {
        WeaponScene s;
        genericShooter& gun = s.arm(c.clip_length);
        gun.fireAnimSpeed = c.speed;
        // A hundred rounds outlast the ten shots expected at most, so no reload breaks into the
        // count.
        gun.currentammo = gun.clipSize = 100;
        s.target(20);
        const int shots = shots_while_holding(s, gun, 2.0f);
        // A frame of 0.02 s can add one frame to each cycle, so allow one shot fewer.
        EXPECT_LE(shots, c.shots_in_two_seconds) << c.clip_length << " at " << c.speed;
        EXPECT_GE(shots, c.shots_in_two_seconds - 1) << c.clip_length << " at " << c.speed;
    }
}

TEST(FirearmFrame, AWeaponWithoutItsFireClipCannotFire) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    // The fire clip's length paces the shots, so without one there is no cycle to time. The weapon
    // must then spend nothing and hit nothing, rather than fire on every frame.
    gun.fireAnim = {};
    DamageProbe& wall = s.target(10);
    EXPECT_EQ(shots_while_holding(s, gun, 0.5f), 0);
    EXPECT_TRUE(wall.taken.empty());
}

// The clip ends up with the smaller of its size and the spare rounds, and the spare count falls by
// that same number. With 15 of 20 left and 100 spare, a full 20 are taken and 80 remain; with only
// 3 spare, the clip drops from 15 to 3.
TEST(FirearmFrame, AReloadRefillsFromTheSpareRoundsAndWhatWasLeftInTheClipIsLost) {
    struct Case {
        int clip_size, left, spare;
        int clip_after, spare_after;
    };
    for (const Case c : {Case{20, 15, 100, 20, 80}, Case{20, 15, 3, 3, 0}, Case{30, 0, 45, 30, 15},
                         Case{7, 1, 7, 7, 0}}) {
        WeaponScene s;
        genericShooter& gun = s.arm(0.2f, 1.0f);
        gun.clipSize = c.clip_size;
        gun.currentammo = c.left;
        gun.ammo = c.spare;
        s.hud->Relaod_Weapon();
        s.steps(2);
        EXPECT_TRUE(gun.isreloading);
        EXPECT_FALSE(s.hud->Reload) << "the request is taken when the reload starts";
        EXPECT_FALSE(s.inventory->canswitch);
        // With the first two frames this makes 28 × 0.02 = 0.56 s of a 1 s reload clip: late
        // enough for the refill, too early for the end. The rounds are therefore in the clip while
        // the weapon is still reloading.
        s.steps(26);  // past half the clip: the refill
        EXPECT_EQ(gun.currentammo, c.clip_after);
        EXPECT_EQ(gun.ammo, c.spare_after);
        // The inventory keeps its own spare count for the slot, which has to match the gun's after
        // the refill.
        EXPECT_EQ(s.inventory->WeaponsAmmo[0], c.spare_after);
        EXPECT_TRUE(gun.isreloading);
        // Now 54 frames, or 1.08 s, have passed, so the reload clip is over and switching is
        // allowed again.
        s.steps(26);
        EXPECT_FALSE(gun.isreloading);
        EXPECT_TRUE(s.inventory->canswitch);
    }
}

TEST(FirearmFrame, AReloadRequestWithAFullClipOrNoSpareRoundsWaitsAndChangesNothing) {
    for (const bool full : {true, false}) {
        WeaponScene s;
        genericShooter& gun = s.arm();
        // Each pass leaves just one obstacle: a full clip with 50 rounds spare, or a clip of 5
        // with none spare.
        gun.ammo = full ? 50 : 0;
        gun.currentammo = full ? gun.clipSize : 5;
        s.hud->Relaod_Weapon();
        s.steps(60);
        EXPECT_FALSE(gun.isreloading);
        EXPECT_EQ(gun.currentammo, full ? gun.clipSize : 5);
        EXPECT_TRUE(s.hud->Reload) << "the request stays until a reload can start";
    }
}

// The last round of a clip starts a reload without any request from the HUD, but the shot's own
// clip has to play out first.
TEST(FirearmFrame, TheShotThatEmptiesTheClipReloadsOnlyAfterItsFireClip) {
    WeaponScene s;
    genericShooter& gun = s.arm(0.3f, 1.0f);
    gun.fireAnimSpeed = 1;
    gun.currentammo = 1;
    gun.ammo = 40;
    s.hud->Fire_Weapon();
    s.steps(1);
    // Fire is released after the single shot, so the reload that follows cannot depend on the
    // trigger being held.
    s.hud->Stop_Fire_Weapon();
    EXPECT_EQ(gun.currentammo, 0);
    EXPECT_FALSE(gun.isreloading);
    // Counting starts at 1 because the frame that fired the shot belongs to the 0.3 s.
    int frames = 1;
    // The limit of 100 frames ends the loop if no reload ever starts; the upper bound below then
    // fails, as 2 s is far over 0.34 s.
    while (!gun.isreloading && frames < 100) {
        s.steps(1);
        ++frames;
    }
    // 0.3 s of fire clip: the reload starts on the first frame after it.
    EXPECT_GE(frames * kFrame, 0.3f - 1e-4f);
    // Two frames of slack allow for rounding in the summed frame times: the start may fall on
    // frame 15, 16 or 17.
    EXPECT_LE(frames * kFrame, 0.3f + 2 * kFrame);
    s.steps(60);
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_EQ(gun.ammo, 20);
}

TEST(FirearmFrame, AimingNarrowsBothViewsTightensTheSpreadAndSoftensTheKickAndReleasingRestoresThem) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    s.steps(5);
    EXPECT_FLOAT_EQ(gun.inaccuracy, gun.spreadNormal);
    // The gun's spread has to reach the resolver as well, since that is where the rays are cast.
    EXPECT_FLOAT_EQ(s.resolver->inaccuracy, 0.08f);
    EXPECT_FLOAT_EQ(gun.recoil, 5);
    EXPECT_TRUE(s.inventory->AIM ? s.inventory->AIM->active_self() : true);

    s.hud->Aim_Weapon();
    // Closing 2 × 0.02 = 4% of the gap each frame leaves about 0.00004 of it after 250 frames.
    // Eased values come near their target without quite landing on it, hence the tolerances on the
    // views and the position, while spread and recoil are compared as exact settings.
    s.steps(250);  // 5 s of easing at 2 × frame time
    EXPECT_FLOAT_EQ(gun.inaccuracy, 0.02f);
    EXPECT_FLOAT_EQ(gun.recoil, 1);
    EXPECT_NEAR(s.main_view->field_of_view, 45, 0.05);
    EXPECT_NEAR(s.weapon_view->field_of_view, 20, 0.05);
    EXPECT_NEAR(glm::distance(s.slot->transform().local_position(), gun.aimposition), 0, 1e-4);

    s.hud->Aim_Weapon();  // the toggle lets go
    s.steps(250);
    EXPECT_FLOAT_EQ(gun.inaccuracy, 0.08f);
    EXPECT_FLOAT_EQ(gun.recoil, 5);
    EXPECT_NEAR(s.main_view->field_of_view, 65, 0.05);
    EXPECT_NEAR(s.weapon_view->field_of_view, 32, 0.05);
    EXPECT_NEAR(glm::distance(s.slot->transform().local_position(), gun.normalposition), 0, 1e-4);
}

TEST(FirearmFrame, TheCrosshairShowsAtTheHipAndHidesWhileAimingRunningOrReloading) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    GameObject& cross = s.object("Crosshair");
    s.inventory->AIM = &cross;
    s.steps(2);
    EXPECT_TRUE(cross.active_self());
    s.hud->Aim_Weapon();
    s.steps(250);
    EXPECT_FALSE(cross.active_self());
    s.hud->Aim_Weapon();
    s.steps(250);
    EXPECT_TRUE(cross.active_self());
    // A full clip would leave the reload request waiting, so some rounds are taken out first.
    gun.currentammo = 3;
    s.hud->Relaod_Weapon();
    s.steps(2);
    EXPECT_FALSE(cross.active_self());
}

TEST(FirearmFrame, RunningTiltsTheWeaponAndBlocksFireAndAim) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    gun.runposition = Vec3(0.2f, -0.3f, 0.2f);
    DamageProbe& wall = s.target(30);
    s.hold_stick(0, 100);
    s.steps(30);
    // Everything below is about running, so the test stops here if the stick did not bring it
    // about.
    ASSERT_TRUE(s.pc->running);
    // Fire and aim are both requested and never withdrawn. The fire request has to survive the
    // run, because the last check relies on it.
    s.hud->Fire_Weapon();
    s.hud->Aim_Weapon();
    s.steps(100);
    EXPECT_TRUE(s.pc->running);
    EXPECT_TRUE(wall.taken.empty());
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_NEAR(s.main_view->field_of_view, 65, 0.05) << "no aim while running";
    EXPECT_NEAR(s.slot->transform().local_euler_angles().x, 20, 0.5);
    s.hold_stick(0, 0);
    s.steps(60);
    EXPECT_FALSE(s.pc->running);
    // No new press is made after the stick is let go, so these rounds come from the request given
    // during the run.
    EXPECT_LT(gun.currentammo, 20) << "fire goes on once the player stops running";
}

TEST(FirearmFrame, ADryWeaponClicksOnceAtATimeAndReloadsAgainAfterPickingUpRounds) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    auto& voice = s.slot->add_component<engine::AudioSource>();
    gun.myAudioSource = &voice;
    // 4410 mono samples at 44100 Hz make 0.1 s of silence, short against the 0.4 s that fire is
    // held.
    gun.emptySound = {"test/empty", std::make_shared<engine::AudioClip>("empty", 1, 44100, std::vector<int16_t>(4410))};
    gun.currentammo = 0;
    gun.ammo = 0;
    // The inventory's count is emptied along with the gun's. It was given 200 rounds when the
    // weapon came up, and a pick-up of 30 on top of those would not hand the gun 30.
    s.inventory->UpdateCurrentWeaponAmmo(0);
    s.hud->Fire_Weapon();
    s.steps(20);
    EXPECT_FALSE(gun.canfire);
    EXPECT_FALSE(gun.canreload);
    EXPECT_LE(voice.one_shot_count(), 1u);
    s.hud->Stop_Fire_Weapon();

    s.inventory->PickAmmo(0, 30);  // the inventory passes the new spare count on as "pickAmmo"
    EXPECT_EQ(gun.ammo, 30);
    // No reload is requested: the empty clip fills itself once there are spare rounds, taking 20
    // of the 30.
    s.steps(80);
    EXPECT_EQ(gun.currentammo, 20);
    EXPECT_EQ(gun.ammo, 10);
}

TEST(FirearmFrame, TheInventorysMessagesHideReadyAndCountTheWeapon) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    EXPECT_EQ(s.inventory->WeaponsAmmo[0], 200) << "the first bring-up hands over the spare rounds";
    s.steps(2);
    EXPECT_EQ(s.inventory->currentammo, 20);
    s.slot->broadcast_message("doRetract");
    EXPECT_TRUE(s.clips->is_playing("hide"));
    // Fire is blocked by hand so that the check after "doNormal" shows the message itself allowing
    // it again.
    gun.canfire = false;
    s.slot->broadcast_message("doNormal");
    EXPECT_TRUE(s.clips->is_playing("ready"));
    EXPECT_TRUE(gun.canfire);
    EXPECT_EQ(s.inventory->WeaponsAmmo[0], 200) << "the spare rounds are handed over once";
}

TEST(FirearmFrame, MeleeLowersTheWeaponStrikesThroughTheMeleeObjectAndBringsItBack) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    DamageProbe& close = s.target(2.5f, "Enemy", "Close");
    s.hud->Mele_Attack();
    s.steps(1);
    s.hud->Stop_Mele_Attack();
    EXPECT_TRUE(gun.retract);
    EXPECT_FALSE(gun.canfire);
    EXPECT_TRUE(s.melee->active_self());
    // This reaches frame 13, or 0.26 s, just past the moment of the strike.
    s.steps(12);  // the strike lands 0.2 s in
    ASSERT_EQ(close.taken.size(), 1u);
    EXPECT_FLOAT_EQ(close.taken[0], 50);
    EXPECT_EQ(s.count_named("impactblood"), 1);
    s.steps(20);  // the melee object's clip of 0.5 s
    EXPECT_FALSE(gun.retract);
    EXPECT_FALSE(s.melee->active_self());
    EXPECT_EQ(gun.currentammo, 20) << "a strike spends no rounds";

    // Out of reach (3 m), the strike hits nothing.
    WeaponScene far;
    far.arm();
    DamageProbe& away = far.target(3.5f, "Enemy");
    far.hud->Mele_Attack();
    far.steps(40);
    EXPECT_TRUE(away.taken.empty());
}

TEST(FirearmFrame, TheGrenadeHandOffNeedsAGrenadeAndOneSecondBetweenThrows) {
    WeaponScene s;
    genericShooter& gun = s.arm();
    auto& probe = *s.grenade_hand->get_component<ThrowProbe>();
    s.hud->Grenade_Throw = true;
    s.steps(5);
    EXPECT_EQ(probe.throws, 0) << "no grenades saved";
    EXPECT_FALSE(s.grenade_hand->active_self());

    // With two grenades saved, only the time since the last throw can still hold the flag back.
    s.prefs.set_int(keys::Grenades_Count, 2);
    // None in the level's first second either (the last throw counts as at 0).
    for (int frames = 0; probe.throws == 0 && frames < 20; ++frames) s.steps(1);
    ASSERT_EQ(probe.throws, 1);
    EXPECT_GT(s.world.time().time_since_level_load(), 0.999);
    EXPECT_LT(s.world.time().time_since_level_load(), 1.05);
    EXPECT_TRUE(s.grenade_hand->active_self());
    EXPECT_TRUE(gun.retract);
    // The inventory stamps the throw with the level's clock, and the next throw is measured from
    // that stamp.
    EXPECT_NEAR(s.inventory->lastGrenade, s.world.time().time_since_level_load(), 0.03);
    s.steps(41);  // the hand's clip of 0.8 s
    EXPECT_FALSE(s.grenade_hand->active_self());
    EXPECT_FALSE(gun.retract);
    EXPECT_TRUE(gun.canfire);
    EXPECT_FALSE(s.hud->Grenade_Throw) << "the flag is cleared when the throw ends";

    // Asked again at once: within a second of the last throw it waits.
    s.hud->Grenade_Throw = true;
    // 41 + 5 frames put the clock about 0.92 s after the throw, so the request waits. The 20
    // frames after that bring it to about 1.32 s, past the one-second gap, and the same request
    // goes through.
    s.steps(5);
    EXPECT_EQ(probe.throws, 1);
    s.steps(20);
    EXPECT_EQ(probe.throws, 2);
}

TEST(FirearmFrame, PuttingTheWeaponAwayMidReloadLeavesItAbleToReloadAndThePlayerToSwitch) {
    WeaponScene s;
    genericShooter& gun = s.arm(0.2f, 1.0f);
    gun.currentammo = 2;
    s.hud->Relaod_Weapon();
    s.steps(5);
    ASSERT_TRUE(gun.isreloading);
    // The slot goes inactive 0.1 s into a 1 s reload, so the reload cannot run to its own end.
    // Switching must be released by the deactivation itself, since it is checked before another
    // frame runs.
    s.slot->set_active(false);
    EXPECT_TRUE(s.inventory->canswitch);
    s.slot->set_active(true);
    s.slot->broadcast_message("doNormal");
    s.hud->Relaod_Weapon();
    s.steps(80);
    // A reloading state left over from the interrupted reload would block this one, and the clip
    // would stay at 2.
    EXPECT_EQ(gun.currentammo, 20);
}

// What was bought in the armory shows in the level: the weapon named like the item takes its
// saved bonuses once, when it comes into the hands, and hits harder and further for them.
TEST(FirearmFrame, BoughtUpgradesMakeTheCarriedWeaponStronger) {
    struct Case {
        int levels;  // upgrades bought: each one clip +1, spare +1, range +2, damage +3
        bool hits_past_its_range;
    };
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.levels);
        WeaponScene s;
        s.prefs.set_int(keys::Weapon_Upgrade("SMG"), c.levels);
        s.prefs.set_int(keys::Weapon_BulletsPerClip("SMG"), c.levels);
        s.prefs.set_int(keys::Weapon_Ammo("SMG"), c.levels);
        s.prefs.set_int(keys::Weapon_Range("SMG"), 2 * c.levels);
        s.prefs.set_int(keys::Weapon_Damage("SMG"), 3 * c.levels);
        genericShooter& gun = s.arm();
        EXPECT_EQ(gun.clipSize, 20 + c.levels);
        EXPECT_EQ(gun.currentammo, 20 + c.levels);
        EXPECT_EQ(gun.ammo, 200 + c.levels);
        EXPECT_FLOAT_EQ(gun.range, 100.0f + 2 * c.levels);
        // The weapon in the hands hands its values to the hit resolver; its rays carry them.
        gun.inaccuracy = gun.spreadNormal = gun.spreadAim = 0;  // every ray straight ahead
        DamageProbe& near = s.target(20);
        s.steps(1);
        s.resolver->firebullet();
        ASSERT_EQ(near.taken.size(), 1u);
        EXPECT_FLOAT_EQ(near.taken[0], 50.0f + 3 * c.levels);
        near.game_object().set_active(false);
        // Just past the weapon's own range, within the range bought.
        DamageProbe& far = s.target(104, "Untagged", "Far");
        s.steps(1);
        s.resolver->firebullet();
        EXPECT_EQ(!far.taken.empty(), c.hits_past_its_range);
    }
}
