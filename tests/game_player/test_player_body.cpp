/*
 * Runs a built player through fixed frames and checks its health, movement, crouch, death and the
 * alarm it raises. Tests lay the ground, build the player, wire in extra parts such as a label,
 * sounds, a mission or enemies, then act and read the result. Damage changes hitpoints inside the
 * call, whereas the label, the motion, the capsule and the failure sequence are read after a
 * further step. Worn armour and the level number reach the code through the scene's prefs, and the
 * stick and buttons through its input, so these are set before the step that should see them.
 */
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/mission/keys.h"
#include "player_scene.h"

using namespace test;

namespace {

// A whole second of a quiet tone, so a clip counts as playing for a while.
engine::Asset<engine::AudioClip> tone(const std::string& name) {
    // 8000 samples at a rate of 8000 make the one second. The name is also returned as the asset's
    // path, which is what the hurt cry test compares to tell clips apart.
    auto clip = std::make_shared<const engine::AudioClip>(name, 1, 8000, std::vector<int16_t>(8000, 1000));
    return {name, clip};
}

// One hit on a player with 100 health. The expected health is 100 minus the hit divided by the
// armour's factor, and only the values 13, 14 and 15 have one; other values leave the hit whole.
struct ArmourCase {
    const char* name;
    int32_t ar;  // -1: key absent
    float hit;
    float health_after;
    const char* log_line;  // nullptr: none of the armour lines
};

// Found by the test framework through the argument's type, so a failure shows the case's name
// instead of the raw bytes of the struct.
void PrintTo(const ArmourCase& c, std::ostream* os) {
    *os << c.name;
}

class Armour : public ::testing::TestWithParam<ArmourCase> {};

TEST_P(Armour, DividesEachHitByTheWornArmour) {
    const ArmourCase& c = GetParam();
    PlayerScene scene;
    scene.ground();
    scene.build();
    // The probe sits on the camera and keeps each kick it receives, so the test can check both the
    // size of the kick and that one hit gives exactly one.
    auto& probe = scene.camera->add_component<RecoilProbe>();
    // A negative value leaves the key unwritten, which tests the missing key itself and not a
    // stored number.
    if (c.ar >= 0) scene.prefs.set_int(keys::AR, c.ar);
    scene.steps(1);

    // Capturing starts after the first step, so only lines logged by the hit can match.
    engine::log::Capture log;
    scene.pc->Damage(c.hit);
    EXPECT_NEAR(scene.pc->hitpoints, c.health_after, 0.01f);
    // The view kicks with the hit as it came, before armour.
    ASSERT_EQ(probe.kicks.size(), 1u);
    EXPECT_FLOAT_EQ(probe.kicks[0], c.hit);
    // Checks the three lines both ways: the expected one must appear and the other two must not.
    // With a null log_line the comparison is false for each, so none may appear.
    for (const char* line : {"I am in 1", "I am in 2", "I am in 3"}) {
        EXPECT_EQ(log.contains(line), c.log_line && std::string(c.log_line) == line) << line;
    }
}

// The factors are 1.3, 1.4 and 1.5: 12 / 1.3 = 9.23 leaves 90.77, 12 / 1.4 = 8.57 leaves 91.43,
// and 12 / 1.5 = 8 leaves 92. The values 12 and 16 sit just outside the range and show that a
// neighbour is not rounded to the nearest armour.
INSTANTIATE_TEST_SUITE_P(Player, Armour,
                         ::testing::Values(ArmourCase{"none_absent_key", -1, 12, 88, nullptr},
                                           ArmourCase{"first", 13, 12, 90.77f, "I am in 1"},
                                           ArmourCase{"second", 14, 12, 91.43f, "I am in 2"},
                                           ArmourCase{"third", 15, 12, 92, "I am in 3"},
                                           ArmourCase{"third_small_hit", 15, 10, 93.33f, "I am in 3"},
                                           ArmourCase{"unknown_below", 12, 10, 90, nullptr},
                                           ArmourCase{"unknown_above", 16, 10, 90, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The label shows a tenth of the health as a whole number, so a full 100 reads 10. It is refreshed
// by a step, not by writing hitpoints.
TEST(PlayerDamage, HealthHasNoFloorAndTheLabelRoundsHalvesToEven) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    auto& label = scene.object("Health").add_component<engine::Text>();
    scene.pc->healthtext = &label;
    scene.steps(1);
    EXPECT_EQ(label.text, "10");

    struct Shown {
        float health;
        const char* text;
    };
    // 55 gives 5.5 and goes up to the even 6, while 45 gives 4.5 and goes down to the even 4. -3
    // gives -0.3, which must print as 0 without a minus sign, and -260 shows that negative health
    // is not clamped in the label.
    for (const Shown& s : {Shown{55, "6"}, Shown{45, "4"}, Shown{64, "6"}, Shown{4, "0"}, Shown{-3, "0"},
                           Shown{-260, "-26"}}) {
        scene.pc->hitpoints = s.health;
        scene.steps(1);
        EXPECT_EQ(label.text, s.text) << "health " << s.health;
    }
    // Two hits of 25 from 10 pass through -15 to -40: a hit that lands on a player already below
    // zero still subtracts in full.
    scene.pc->hitpoints = 10;
    scene.pc->Damage(25);
    scene.pc->Damage(25);
    EXPECT_FLOAT_EQ(scene.pc->hitpoints, -40);
}

TEST(PlayerDamage, HurtCriesNeverRepeatTheLastOne) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    // Two sources are attached so that the cries can be told from the movement sounds; the checks
    // read only the one given as myAudioSource2.
    auto& movement = scene.player->add_component<engine::AudioSource>();
    auto& hurt = scene.player->add_component<engine::AudioSource>();
    scene.pc->myAudioSource = &movement;
    scene.pc->myAudioSource2 = &hurt;
    scene.pc->hurtsounds = {tone("cry0"), tone("cry1"), tone("cry2")};
    scene.steps(1);

    std::string previous;
    // Twelve hits on three clips make a repeat very likely if the choice were free. The clip just
    // played is kept in slot 0, so comparing slot 0 with the source checks the order that keeps it
    // from being picked next. On the first hit previous is empty and only the later hits test the
    // repeat.
    for (int i = 0; i < 12; ++i) {
        scene.pc->Damage(1);
        ASSERT_TRUE(hurt.clip) << "hit " << i;
        EXPECT_NE(hurt.clip.path, previous) << "hit " << i;
        EXPECT_EQ(scene.pc->hurtsounds[0].path, hurt.clip.path) << "the cry just played waits in slot 0";
        EXPECT_GE(hurt.pitch, 0.9f);
        EXPECT_LE(hurt.pitch, 1.0f);
        previous = hurt.clip.path;
    }
    // Below zero the cries stop; the hits still count.
    scene.pc->hitpoints = -1;
    // The source still holds the last cry of the loop, so it is emptied first; otherwise a cry
    // that was rightly skipped would look like one that was played.
    hurt.clip = {};
    scene.pc->Damage(1);
    EXPECT_FALSE(hurt.clip);
    EXPECT_FLOAT_EQ(scene.pc->hitpoints, -2);
}

// With a single clip there is no other to switch to, so the shortage is logged on the first step.
// The capture therefore has to exist before that step. The hit afterwards must still cost its 5
// points.
TEST(PlayerDamage, TooFewHurtSoundsIsReportedAndHitsStillLand) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    auto& hurt = scene.player->add_component<engine::AudioSource>();
    scene.pc->myAudioSource2 = &hurt;
    scene.pc->hurtsounds = {tone("only")};
    engine::log::Capture log;
    scene.steps(1);
    EXPECT_TRUE(
        log.contains("PlayerController (playercontroller): hurtsounds holds 1 clips; at least 2 are needed"));
    scene.pc->Damage(5);
    EXPECT_FLOAT_EQ(scene.pc->hitpoints, 95);
}

// A drop from the given height. lost is the health expected to be gone after landing, and ar
// follows the same rule as in ArmourCase: negative means no key.
struct FallCase {
    const char* name;
    float height;
    float falldamage;
    int32_t ar;
    float lost;
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class FallDamage : public ::testing::TestWithParam<FallCase> {};

// With 20 units/s² of gravity and one step per 0.02 s, a drop of 63 units takes
// 2.5 s and one of 38 units a little under 2 s.
TEST_P(FallDamage, HurtsOnlyAfterTwoSecondsInTheAir) {
    const FallCase& c = GetParam();
    PlayerScene scene;
    scene.ground();
    scene.build(Vec3(0, c.height, 0));
    scene.pc->falldamage = c.falldamage;
    if (c.ar >= 0) scene.prefs.set_int(keys::AR, c.ar);
    scene.steps(1);
    // These two checks guard the setup: the player must start in the air and near time zero, or
    // the fall would not last as long as the case assumes.
    ASSERT_FALSE(scene.cc->is_grounded());
    ASSERT_TRUE(scene.world.time().time < 0.1);
    // Stops on the first grounded frame, so the loss is read right at the landing. The limit of
    // 400 steps, 8 s, ends the test if the player never lands.
    for (int i = 0; i < 400 && !scene.cc->is_grounded(); ++i) scene.steps(1);
    ASSERT_TRUE(scene.cc->is_grounded());
    EXPECT_NEAR(100 - scene.pc->hitpoints, c.lost, 0.5f);
    // A further 30 steps on the ground show that airTime went back to zero and that the same fall
    // is not charged again.
    scene.steps(30);
    EXPECT_FLOAT_EQ(scene.pc->airTime, 0);
    EXPECT_NEAR(100 - scene.pc->hitpoints, c.lost, 0.5f) << "one landing, one hurt";
}

// The short drop lasts about 1.95 s and costs nothing. The long one costs 20, which armour 15 cuts
// to 20 / 1.5 = 13.33, so falls go through the same division as hits. A falldamage of 0 makes even
// the long drop free.
INSTANTIATE_TEST_SUITE_P(Player, FallDamage,
                         ::testing::Values(FallCase{"short_drop", 38, 4, -1, 0},
                                           FallCase{"long_drop", 63, 4, -1, 20},
                                           FallCase{"long_drop_in_armour", 63, 4, 15, 13.33f},
                                           FallCase{"long_drop_unset_factor", 63, 0, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerJump, NeedsOneAndAHalfSecondsOnTheGroundBetweenJumps) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.input.inject_button("Jump", true);

    // Takeoffs and landings are the frames where the grounded state flips. It starts as false, so
    // the first contact with the ground is landings[0] and the landing that ends jump i is
    // landings[i + 1].
    std::vector<double> takeoffs, landings;
    bool grounded = false;
    for (int i = 0; i < 400; ++i) {
        scene.steps(1);
        const bool now = scene.cc->is_grounded();
        if (grounded && !now) takeoffs.push_back(scene.world.time().time);
        if (!grounded && now) landings.push_back(scene.world.time().time);
        grounded = now;
    }
    // Held all along: 8 s hold a jump every 1.5 s of ground plus the time in the air.
    ASSERT_GE(takeoffs.size(), 3u);
    // The first waits for the scene-start gate (1.2 s) and for 1.5 s after the first, airborne, frame.
    EXPECT_NEAR(takeoffs[0], 1.5 + kFrame, 2.5 * kFrame);
    // landings[i] is the landing just before takeoffs[i], so the difference is the time spent on
    // the ground. The first takeoff is left out because it has its own wait, checked above.
    for (size_t i = 1; i < takeoffs.size(); ++i) {
        ASSERT_LT(i, landings.size());
        EXPECT_NEAR(takeoffs[i] - landings[i], 1.5, 2.5 * kFrame) << "jump " << i;
    }
    // A jump of 2 units/s against 20 units/s² lasts about 0.2 s.
    EXPECT_NEAR(landings[1] - takeoffs[0], 0.2, 3 * kFrame);
}

TEST(PlayerMove, StickDirectionNotSizeSetsTheSpeedAndRunningNeedsAFullPushForward) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.steps(5);
    struct Push {
        float x, y;
        float speed;
        bool running;
    };
    // A slight push walks at full walking speed; more than 30 pixels up, moving forward, runs.
    for (const Push& p : {Push{0, 5, 4, false}, Push{0, 100, 8, true}, Push{0, 30, 4, false},
                          Push{100, 0, 4, false}, Push{0, -100, 4, false}}) {
        // Each push starts from a released stick and ten frames of rest, so speed or running left
        // over from the previous push cannot pass for the new one.
        scene.hold_stick(0, 0);
        scene.steps(10);
        scene.hold_stick(p.x, p.y);
        scene.steps(15);
        EXPECT_EQ(scene.pc->running, p.running) << p.x << "," << p.y;
        EXPECT_NEAR(glm::length(scene.cc->velocity()), p.speed, 0.05f) << p.x << "," << p.y;
    }
    // Not responding to input: the stick moves nothing.
    scene.pc->respondstoInput = false;
    // A push of 100 would run if input were obeyed, so a speed of zero can only come from the
    // flag.
    scene.hold_stick(0, 100);
    scene.steps(5);
    EXPECT_NEAR(glm::length(scene.cc->velocity()), 0, 0.01f);
}

// The inventory gives the stick back to the player every frame while its grid is shut.
TEST(PlayerMove, TheInventoryKeepsThePlayerAnsweringTheStick) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.add_inventory({"SMG"});
    scene.steps(5);
    // The flag is cleared by hand and must be true again after ten frames, with the player moving;
    // without the inventory the same push gives no movement.
    scene.pc->respondstoInput = false;
    scene.hold_stick(0, 100);
    scene.steps(10);
    EXPECT_TRUE(scene.pc->respondstoInput);
    EXPECT_GT(glm::length(scene.cc->velocity()), 3.9f);
}

TEST(PlayerMove, WalksAlongTheCamerasHeading) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.steps(5);
    // The body turned a quarter to the right: forward on the stick walks along +x.
    scene.player->transform().set_rotation(engine::quat_from_euler({0, 90, 0}));
    const Vec3 start = scene.feet();
    // 10 pixels is below the running limit, so the player walks at 4 units/s, and 25 frames are
    // 0.5 s: 2 units along x and next to none along z.
    scene.hold_stick(0, 10);
    scene.steps(25);
    const Vec3 moved = scene.feet() - start;
    EXPECT_NEAR(moved.x, 2, 0.1f);
    EXPECT_NEAR(moved.z, 0, 0.02f);
}

TEST(PlayerCrouch, TheHudToggleShrinksTheCapsuleEasesTheCameraAndForbidsRunning) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.steps(5);
    ASSERT_NEAR(scene.camera->transform().local_position().y, 1.75f, 1e-4f);

    // The toggle only changes the HUD's flag; the capsule changes in the following step. The
    // centre drops to half the new height, which keeps the capsule's foot where it was.
    scene.hud->Crouch();
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.cc->height(), 1);
    EXPECT_EQ(scene.cc->center(), Vec3(0, 0.5f, 0));
    EXPECT_FALSE(scene.pc->canrun);
    EXPECT_FALSE(scene.pc->canclimb);
    // Each frame closes 4 × frame time of what is left of the gap to 0.9.
    float expected = 1.75f + (0.9f - 1.75f) * 4 * kFrame;
    EXPECT_NEAR(scene.camera->transform().local_position().y, expected, 1e-4f);
    // The same recurrence is followed for ten more frames. The first frame goes from 1.75 to
    // 1.682, and since each move is a share of what is left, the camera slows down as it nears
    // 0.9.
    for (int i = 0; i < 10; ++i) {
        scene.steps(1);
        expected += (0.9f - expected) * 4 * kFrame;
    }
    EXPECT_NEAR(scene.camera->transform().local_position().y, expected, 1e-4f);

    // A push that would run when upright gives the crouched speed of 1 unit/s.
    scene.hold_stick(0, 100);
    scene.steps(20);
    EXPECT_FALSE(scene.pc->running);
    EXPECT_NEAR(glm::length(scene.cc->velocity()), 1, 0.05f);

    // Off again: up at once, with no test of the ceiling.
    scene.box("ceiling", scene.feet() + Vec3(0, 1.6f, 0), Vec3(4, 0.2f, 4), 1);
    scene.hold_stick(0, 0);
    scene.hud->Crouch();
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.cc->height(), 2);
    EXPECT_TRUE(scene.pc->canrun);
}

TEST(PlayerCrouch, TheCrouchButtonTestsForRoomAndLastsOneFrame) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    scene.hud->Crouch();
    scene.steps(5);
    ASSERT_FLOAT_EQ(scene.cc->height(), 1);

    // A roof 2 units up, within the 2.2 of the test: the button leaves the crouch on.
    auto& roof = scene.box("roof", Vec3(0, 2.1f, 0), Vec3(4, 0.2f, 4), 1);
    // The roof's underside is at 2.0, clear of the crouched height of 1 but inside the distance
    // tested, so pressing the button changes nothing. It is released for a frame so that the next
    // press is a new one.
    scene.input.inject_button("Crouch", true);
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.cc->height(), 1);
    scene.input.inject_button("Crouch", false);
    scene.steps(1);

    // Open sky: it stands up for the frame it is pressed, then the toggle rules again.
    roof.game_object().set_active(false);
    scene.input.inject_button("Crouch", true);
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.cc->height(), 2);
    // The button is still held here, yet the crouch returns: only the press itself makes the
    // player stand, and the HUD toggle is still on.
    scene.steps(1);
    EXPECT_FLOAT_EQ(scene.cc->height(), 1);
    scene.input.inject_button("Crouch", false);
}

// The mission controller's failure fade needs a fader and the parts it hides.
Game_Controller& mission(PlayerScene& scene, int32_t level) {
    // The level is stored before the controller is added, and Levels_Info is later sized to level
    // + 1 so that the index exists. Each entry shares the same root and start.
    scene.prefs.set_int(keys::L_No, level);
    scene.world.begin_batch();
    GameObject& map = scene.object("Map");
    GameObject& root = scene.object("Level");
    GameObject& start = scene.object("Start");
    GameObject& fader = scene.object("Fader");
    fader.add_component<engine::Image>();
    fader.add_component<engine::Animator>();
    auto& gc = scene.object("Game_Controller").add_component<Game_Controller>();
    gc.Player = scene.player;
    gc.Player_Controller = scene.player;
    gc.Map = &map;
    gc.Fader = &fader;
    gc.Player_Guns_onOver = &scene.object("Guns");
    gc.Ui_toOver = &scene.object("Ui");
    gc.Player_Ui_Element = &scene.object("Ui2");
    gc.Level_Failed_Panel = &scene.object("Failed");
    gc.Level_Complete_Panel = &scene.object("Complete");
    gc.Levels_Info.resize(static_cast<size_t>(level) + 1);
    for (auto& info : gc.Levels_Info) {
        info.Level = &root;
        info.Player_StartPosition = &start;
    }
    scene.world.end_batch();
    return gc;
}

TEST(PlayerDeath, AHitToZeroStartsTheFailureSequenceInTheNextFrame) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    Game_Controller& gc = mission(scene, 0);
    scene.steps(2);
    // 60 leaves 40 health, which must not start the sequence. The next 40 brings it to exactly 0,
    // and that counts as dead.
    scene.pc->Damage(60);
    scene.steps(1);
    EXPECT_FALSE(gc.is_invoking("Game_Failed"));
    scene.pc->Damage(40);
    EXPECT_FALSE(gc.is_invoking("Game_Failed")) << "not from the hit itself";
    scene.steps(1);
    EXPECT_TRUE(gc.is_invoking("Game_Failed"));
    // 3 s later the failure panel, once, however many frames the player lay dead.
    scene.steps(155);
    // 155 frames are 3.1 s, just past the delay.
    EXPECT_TRUE(gc.GF_Chk);
    EXPECT_TRUE(gc.Level_Failed_Panel->active_self());
}

// The soldiers count the alerts they receive. The vehicle carries the same tag but no FakeSoldier.
struct Soldiers {
    std::vector<FakeSoldier*> all;
    GameObject* vehicle = nullptr;
};

Soldiers place_enemies(PlayerScene& scene, const std::vector<Vec3>& where) {
    Soldiers s;
    for (size_t i = 0; i < where.size(); ++i) {
        GameObject& o = scene.object("Enemy", where[i]);
        o.set_tag("Enemy");
        s.all.push_back(&o.add_component<FakeSoldier>());
    }
    // A tank is an enemy too but never notices the player by itself.
    s.vehicle = &scene.object("Tank", Vec3(0, 0, 3));
    s.vehicle->set_tag("Enemy");
    return s;
}

TEST(PlayerAlert, ComingNearOneSoldierWakesEverySoldierOnce) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    Soldiers s = place_enemies(scene, {Vec3(0, 0, 10.5f), Vec3(40, 0, 0)});
    scene.steps(5);
    EXPECT_EQ(s.all[0]->alerts, 0) << "10.5 units away, and the tank at 3 does not count";
    EXPECT_TRUE(scene.pc->Enemy_Dis_Check);

    // Moving from 10.5 to 9.9 units crosses the alert distance of 10. Enemy_Dis_Check then turns
    // false, which stops the later frames from alerting again.
    s.all[0]->transform().set_position(Vec3(0, 0, 9.9f));
    scene.steps(1);
    EXPECT_EQ(s.all[0]->alerts, 1);
    EXPECT_EQ(s.all[1]->alerts, 1) << "the far one wakes too";
    EXPECT_FALSE(scene.pc->Enemy_Dis_Check);

    // Once alerted, proximity does nothing more.
    scene.steps(20);
    EXPECT_EQ(s.all[0]->alerts, 1);
}

// Two of the three soldiers are within range in the same frame, and each of them alerts the whole
// group, so the count is 2 even for the one 30 units away. The second step adds nothing because
// the check is off by then.
TEST(PlayerAlert, EachSoldierInRangeTriggersTheWholeActivation) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    Soldiers s = place_enemies(scene, {Vec3(3, 0, 0), Vec3(-3, 0, 0), Vec3(0, 0, 30)});
    scene.steps(2);
    for (FakeSoldier* soldier : s.all) EXPECT_EQ(soldier->alerts, 2);
}

TEST(PlayerAlert, ASceneThatStartsAlertedNeverChecks) {
    PlayerScene scene;
    scene.ground();
    scene.build();
    // Cleared before the first step, so a soldier 1 unit away is never measured.
    scene.pc->Enemy_Dis_Check = false;
    Soldiers s = place_enemies(scene, {Vec3(1, 0, 0)});
    scene.steps(5);
    EXPECT_EQ(s.all[0]->alerts, 0);
}

}  // namespace
