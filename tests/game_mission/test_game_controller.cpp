#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Stands in for a soldier: counts as an enemy, remembers what it saw at its first activation.
class FakeSoldier : public engine::Component {
public:
    int32_t lvl_at_awake = -1;
    bool alerted = false;
    void awake() override {
        if (Game_Controller::Instance) lvl_at_awake = Game_Controller::Instance->Lvl;
    }
    void Alert_Enemy() { alerted = true; }
    static void reflect(engine::TypeBuilder<FakeSoldier>& t) { t.method("Alert_Enemy", &FakeSoldier::Alert_Enemy); }
};

// A game scene in miniature: map, player rig, a fader, panels and a table of levels.
struct MissionScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::HeadlessDriver driver{world, 0.05f};
    GameObject* map = nullptr;
    GameObject* player = nullptr;
    GameObject* fader = nullptr;
    GameObject* complete_panel = nullptr;
    GameObject* failed_panel = nullptr;
    std::vector<GameObject*> levels;
    std::vector<std::vector<FakeSoldier*>> soldiers;         // per level, the initial ones
    std::vector<std::vector<std::vector<FakeSoldier*>>> waves;  // per level, per wave
    Game_Controller* controller = nullptr;

    MissionScene() {
        world.set_prefs(&prefs);
        Game_Controller::Instance.reset();
    }
    ~MissionScene() { Game_Controller::Instance.reset(); }

    FakeSoldier* soldier(GameObject& parent, const std::string& name) {
        GameObject& o = world.create_object(name, &parent);
        o.set_tag("Enemy");
        return &o.add_component<FakeSoldier>();
    }

    // Level i has initial[i] soldiers and waves of the given sizes.
    void build(const std::vector<int>& initial, const std::vector<std::vector<int>>& wave_sizes) {
        world.begin_batch();
        map = &world.create_object("Map");
        map->set_active(false);
        player = &world.create_object("PlayerController");
        player->set_active(false);
        world.create_object("Yaw", player);
        fader = &world.create_object("Fader");
        fader->add_component<engine::Image>().raycast_target = false;
        fader->add_component<engine::Animator>();
        complete_panel = &world.create_object("Complete");
        complete_panel->set_active(false);
        failed_panel = &world.create_object("Failed");
        failed_panel->set_active(false);
        GameObject& guns = world.create_object("Guns");
        GameObject& hud = world.create_object("HUD");
        GameObject& hud2 = world.create_object("HUD2");

        GameObject& holder = world.create_object("Game_Controller");
        holder.set_active(false);
        controller = &holder.add_component<Game_Controller>();
        controller->Player = player;
        controller->Player_Controller = player;
        controller->Map = map;
        controller->Fader = fader;
        controller->Player_Guns_onOver = &guns;
        controller->Ui_toOver = &hud;
        controller->Player_Ui_Element = &hud2;
        controller->Level_Complete_Panel = complete_panel;
        controller->Level_Failed_Panel = failed_panel;
        for (size_t i = 0; i < initial.size(); ++i) {
            GameObject& root = world.create_object("Level" + std::to_string(i));
            root.set_active(false);
            levels.push_back(&root);
            GameObject& start = world.create_object("Start" + std::to_string(i));
            start.transform().set_position({float(i), 0, 10});
            start.transform().set_euler_angles({0, 90, 0});
            Level_Info info{&root, &start, {}};
            soldiers.emplace_back();
            for (int s = 0; s < initial[i]; ++s) soldiers[i].push_back(soldier(root, "Enemy"));
            waves.emplace_back();
            for (size_t w = 0; i < wave_sizes.size() && w < wave_sizes[i].size(); ++w) {
                Level_Details details;
                waves[i].emplace_back();
                for (int s = 0; s < wave_sizes[i][w]; ++s) {
                    FakeSoldier* f = soldier(root, "WaveEnemy");
                    f->game_object().set_active(false);
                    details.Waves.emplace_back(&f->game_object());
                    waves[i][w].push_back(f);
                }
                info.Waves_Count.push_back(details);
            }
            controller->Levels_Info.push_back(info);
        }
        world.end_batch();
    }

    void start_level(int index) {
        prefs.set_int(keys::L_No, index);
        controller->game_object().set_active(true);
    }
    // Kills one soldier the way a dying soldier does: untagged, then reported.
    void kill(FakeSoldier* s) {
        s->game_object().set_tag("Untagged");
        controller->Kill_Count();
    }
    void run(double seconds) { driver.run_for(seconds); }
    bool faded_in() const { return fader->get_component<engine::Image>()->raycast_target; }
};

struct Mission : ::testing::Test, MissionScene {};

TEST_F(Mission, LevelStartActivatesInOrderPlacesThePlayerAndCountsEnemies) {
    build({1, 3}, {});
    start_level(1);
    EXPECT_EQ(Game_Controller::Instance.get(), controller);
    EXPECT_EQ(controller->Lvl, 1);
    EXPECT_TRUE(map->active_self());
    EXPECT_TRUE(player->active_self());
    EXPECT_FALSE(levels[0]->active_self());
    EXPECT_TRUE(levels[1]->active_self());
    for (FakeSoldier* s : soldiers[1]) EXPECT_EQ(s->lvl_at_awake, 1);  // the controller was ready first
    EXPECT_EQ(controller->Total_No_ofEnemies, 3);
    EXPECT_NEAR(player->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(player->child(0).transform().euler_angles().y, 90, 1e-3);
}

TEST_F(Mission, CompletionFadesFourSecondsAfterTheLastKillAndPaysAtEightWithTheUnlockAtTheKill) {
    build({2}, {});
    start_level(0);
    kill(soldiers[0][0]);
    run(5);
    EXPECT_FALSE(faded_in());  // one of two: nothing pending
    kill(soldiers[0][1]);
    EXPECT_EQ(prefs.get_int(keys::Unlocked_Levels), 1);  // saved at the kill
    run(3.9);
    EXPECT_FALSE(faded_in());
    run(0.2);
    EXPECT_TRUE(faded_in());
    EXPECT_FALSE(complete_panel->active_self());
    run(3.8);
    EXPECT_FALSE(complete_panel->active_self());
    run(0.2);
    EXPECT_TRUE(complete_panel->active_self());
    EXPECT_EQ(prefs.get_int(keys::Cash), 1500 + 1000);
    EXPECT_EQ(world.time().time_scale, 0);
    EXPECT_TRUE(controller->GC_Chk);

    // Later reports schedule the fade again, but the panel and the pay happen once.
    world.set_time_scale(1);
    controller->Kill_Count();
    run(9);
    EXPECT_EQ(prefs.get_int(keys::Cash), 2500);
}

TEST_F(Mission, WavesReleaseFourAndAHalfSecondsAfterTheTotalIsReached) {
    build({2}, {{{2, 1}}});
    start_level(0);
    kill(soldiers[0][0]);
    kill(soldiers[0][1]);
    EXPECT_EQ(controller->WC, 1);
    run(4.4);
    EXPECT_FALSE(waves[0][0][0]->game_object().active_self());
    run(0.2);
    EXPECT_TRUE(waves[0][0][0]->game_object().active_self());
    EXPECT_TRUE(waves[0][0][0]->alerted);
    EXPECT_EQ(controller->Total_No_ofEnemies, 4);
    EXPECT_FALSE(waves[0][1][0]->game_object().active_self());
    EXPECT_EQ(prefs.get_int(keys::Unlocked_Levels), 0);

    kill(waves[0][0][0]);
    kill(waves[0][0][1]);
    run(5);
    EXPECT_TRUE(waves[0][1][0]->game_object().active_self());
    EXPECT_EQ(controller->Total_No_ofEnemies, 5);
    kill(waves[0][1][0]);
    EXPECT_EQ(controller->WC, 3);  // past the last wave: completion
    EXPECT_EQ(prefs.get_int(keys::Unlocked_Levels), 1);
    run(8.1);
    EXPECT_TRUE(complete_panel->active_self());
}

// A release counts every active object tagged "Enemy" then, not only the wave: a destroyed
// enemy that keeps its tag (as a downed helicopter does) is counted again.
TEST_F(Mission, AReleaseCountsEveryTaggedEnemyStillActive) {
    build({2}, {{{1}}});
    start_level(0);
    kill(soldiers[0][0]);
    controller->Kill_Count();  // the second reports its death but keeps its tag
    run(4.6);
    ASSERT_TRUE(waves[0][0][0]->game_object().active_self());
    EXPECT_EQ(controller->Total_No_ofEnemies, 2 + 1 + 1);
}

TEST_F(Mission, AKillDuringTheCountdownSchedulesAnotherReleaseOfTheSameLaterWave) {
    build({1}, {{{1, 2}}});
    start_level(0);
    kill(soldiers[0][0]);
    run(1);
    controller->Kill_Count();  // an enemy that was never counted
    EXPECT_EQ(controller->WC, 2);
    run(5);  // both releases, at 4.5 s and 5.5 s, have run
    // Both releases use WC as it is when they run: the second wave, counted twice.
    EXPECT_FALSE(waves[0][0][0]->game_object().active_self());
    EXPECT_TRUE(waves[0][1][0]->game_object().active_self());
    EXPECT_EQ(controller->Total_No_ofEnemies, 1 + 2 + 2);
}

TEST_F(Mission, PauseDelaysEverythingByItsLength) {
    build({1}, {{{1}}});
    start_level(0);
    kill(soldiers[0][0]);
    run(2);
    world.set_time_scale(0);
    run(10);
    world.set_time_scale(1);
    run(2.4);
    EXPECT_FALSE(waves[0][0][0]->game_object().active_self());
    run(0.2);
    EXPECT_TRUE(waves[0][0][0]->game_object().active_self());
}

TEST_F(Mission, FailureShowsThreeSecondsAfterTheFirstCallAndPaysOnce) {
    build({1, 1, 1, 1, 1}, {});
    start_level(4);
    engine::log::Capture capture;
    for (int i = 0; i < 40; ++i) {  // the player controller calls it every frame while dead
        controller->Level_Failed();
        driver.step();
    }
    // 40 frames of 0.05 s: 2 s, still fading.
    EXPECT_FALSE(failed_panel->active_self());
    EXPECT_FALSE(world.find_path("Guns")->active_self());
    EXPECT_EQ(fader->get_component<engine::Image>()->color, (engine::Color{1, 1, 1, 0}));
    EXPECT_EQ(fader->get_component<engine::Animator>()->speed, 2);
    for (int i = 0; i < 30; ++i) {
        controller->Level_Failed();
        driver.step();
    }
    EXPECT_TRUE(failed_panel->active_self());
    EXPECT_EQ(prefs.get_int(keys::Cash), 1500 + 2500);
    EXPECT_TRUE(capture.contains("1"));
    world.set_time_scale(1);
    run(5);
    EXPECT_EQ(prefs.get_int(keys::Cash), 4000);
}

TEST_F(Mission, WhicheverPanelComesFirstFreezesTheOther) {
    build({1}, {});
    start_level(0);
    kill(soldiers[0][0]);  // completion panel due at 8 s
    run(6);
    controller->Level_Failed();  // failure panel due at 9 s: completion first
    run(2.1);
    EXPECT_TRUE(complete_panel->active_self());
    run(10);
    EXPECT_FALSE(failed_panel->active_self());
    EXPECT_EQ(prefs.get_int(keys::Cash), 2500);

    // And the other way round: dying early in the fade shows the failure panel only.
    Game_Controller::Instance.reset();
    MissionScene other;
    other.build({1}, {});
    other.start_level(0);
    other.kill(other.soldiers[0][0]);
    other.run(1);
    other.controller->Level_Failed();
    other.run(3.1);
    EXPECT_TRUE(other.failed_panel->active_self());
    other.run(10);
    EXPECT_FALSE(other.complete_panel->active_self());
    EXPECT_EQ(other.prefs.get_int(keys::Unlocked_Levels), 1);  // the unlock made at the kill stays
}

TEST_F(Mission, UnlockAndRewardTables) {
    struct Case {
        int level, unlocked_before, unlocked_after, completion_cash;
    };
    const Case cases[] = {{0, 0, 1, 2500}, {1, 1, 2, 3500}, {3, 5, 5, 5500}, {4, 4, 5, 6500}, {8, 8, 9, 10500}};
    for (const Case& c : cases) {
        MissionScene m;
        m.build(std::vector<int>(9, 1), {});
        m.prefs.set_int(keys::Unlocked_Levels, c.unlocked_before);
        m.start_level(c.level);
        m.kill(m.soldiers[c.level][0]);
        m.run(8.1);
        EXPECT_EQ(m.prefs.get_int(keys::Unlocked_Levels), c.unlocked_after) << "level " << c.level;
        EXPECT_EQ(m.prefs.get_int(keys::Cash), c.completion_cash) << "level " << c.level;
    }
}

TEST_F(Mission, ALevelWithoutEnemiesCompletesAtTheFirstReport) {
    build({0}, {});
    start_level(0);
    EXPECT_EQ(controller->Total_No_ofEnemies, 0);
    controller->Kill_Count();
    run(8.1);
    EXPECT_TRUE(complete_panel->active_self());
}

// A saved "L_No" no level has plays the highest unlocked level (within the table), said once.
TEST(MissionSavedLevel, AnIndexOutsideTheTablePlaysTheHighestUnlockedLevel) {
    struct Case {
        int32_t saved, unlocked, plays;
    };
    const Case cases[] = {{10, 1, 1}, {-1, 2, 2}, {3, 9, 2}, {7, -4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("L_No " + std::to_string(c.saved) + ", Unlocked_Levels " + std::to_string(c.unlocked));
        MissionScene m;
        m.build({1, 2, 3}, {});
        m.prefs.set_int(keys::Unlocked_Levels, c.unlocked);
        engine::log::Capture capture;
        m.start_level(c.saved);
        m.run(1.0);
        EXPECT_EQ(m.controller->Lvl, c.plays);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.levels[i]->active_self(), i == c.plays) << "level " << i;
        EXPECT_EQ(m.controller->Total_No_ofEnemies, c.plays + 1);
        ASSERT_EQ(capture.lines().size(), 1u) << ::testing::PrintToString(capture.lines());
        EXPECT_NE(capture.lines()[0].find("the saved \"L_No\" " + std::to_string(c.saved) +
                                          " is not in Levels_Info (3 levels); playing level index " +
                                          std::to_string(c.plays)),
                  std::string::npos);
        // The level plays on from there: its kills complete it.
        for (FakeSoldier* s : m.soldiers[c.plays]) m.kill(s);
        m.run(8.1);
        EXPECT_TRUE(m.complete_panel->active_self());
    }
}

}  // namespace
