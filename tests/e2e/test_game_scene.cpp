// The real executable on the real game scene, driven by automation scripts: a
// level won by killing its soldiers and a level lost by the player's death, each
// checked in the trace (dumps, preference writes, log lines) and on screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"
#include "game_run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using namespace e2e;

// From the main menu into a level (1 to 10) by the taps a player makes: PLAY, the level's mission,
// the level, ARMORY and the weapons panel's PLAY. `when` times the first tap (`,"at":1.0`).
std::string into_level(int level, const std::string& when = "") {
    const std::string n = std::to_string(level);
    return R"({"do":"tap","path":"Canvas/Main_Panel/Play")" + when + R"(}
{"do":"tap","path":"Canvas/Mission_Panel/Mission_)" + (level <= 5 ? "1" : "2") + R"("}
{"do":"tap","path":"Canvas/Level_Panel/Level_Screen/Level_)" + n + R"("}
{"do":"tap","path":"Canvas/Level_Panel/Level_Screen/Description/Armory"}
{"do":"tap","path":"Canvas/Weapons_Panel/Start"}
)";
}

// A new player's first run through the armory's tutorial, tap by tap from the weapons panel: buy and
// equip "SMG", then "M-1911", buy a grenade, buy and equip the first medical kit, and PLAY, which the
// tutorial lights at its last step.
const std::string kTutorial = R"({"do":"tap","path":"Canvas/Weapons_Panel/Tabs/Primary_Weapon"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Message/Box/OK"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Panels/Panel_1/Item_8"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Message/Box/OK"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Panels/Panel_6/Item_31"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Count"}
{"do":"tap","path":"Canvas/Weapons_Panel/Message/Box/OK"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Message/Box/OK"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Start"}
)";

TEST(GameScene, KillingLevelOnesTwoSoldiersCompletesItEightSecondsLaterWithItsCashAndTheUnlock) {
    const GameRun run = run_game("complete", R"(
{"do":"dump","component":"Game_Controller","at":0.5}
{"do":"call","path":"Levels/Level_1/Enemy","method":"Damage","arg":1000.0}
{"do":"call","path":"Levels/Level_1/Enemy[1]","method":"Damage","arg":1000.0}
{"do":"dump","component":"Game_Controller","after":0.05}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":7.5}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":0.6}
{"do":"dump","component":"Game_Controller"}
{"do":"screenshot","file":"@OUT@/complete.png"}
{"do":"quit"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 5u) << run.output;

    // Level index 0 started with its two soldiers counted.
    const json& start = component(dumps[0], "Game_Controller")["fields"];
    EXPECT_EQ(start["Lvl"], 0);
    EXPECT_EQ(start["Total_No_ofEnemies"], 2);
    EXPECT_EQ(start["Total_EKilled"], 0);
    // Both deaths reported once each; the next level is open at the last kill itself.
    EXPECT_EQ(component(dumps[1], "Game_Controller")["fields"]["Total_EKilled"], 2);
    const std::vector<json> unlocks = run.writes("Unlocked_Levels");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]["value"], 1);
    EXPECT_LT(unlocks[0]["t"].get<double>(), 0.6);
    // The panel: not yet 7.5 s after the kills, shown by 8.1 s.
    EXPECT_FALSE(dumps[2]["active"].get<bool>());
    EXPECT_TRUE(dumps[3]["active"].get<bool>());
    EXPECT_TRUE(component(dumps[4], "Game_Controller")["fields"]["GC_Chk"].get<bool>());
    // The reward of level 1 on a fresh store: the default 1500 plus 1000, paid once.
    const std::vector<json> cash = run.writes("Cash");
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["value"], 2500);

    // The level faded to black and the panel's gold rule is drawn over it.
    engine::Texture shot = engine::load_image(run.dir / "complete.png");
    const Pixel rule = at(shot, 640, 482), corner = at(shot, 60, 600);
    EXPECT_GT(rule.r, 180);
    EXPECT_GT(rule.g, 140);
    EXPECT_LT(rule.b, 110);
    EXPECT_LT(corner.r + corner.g + corner.b, 30) << "the fade to black covers the level";
    fs::remove_all(run.dir);
}

TEST(GameScene, ThePlayersDeathFailsTheLevelThreeSecondsLaterWithTheSmallerReward) {
    const GameRun run = run_game("failed", R"(
{"do":"call","component":"playercontroller","method":"Damage","arg":1000.0,"at":0.5}
{"do":"dump","path":"Canvas/Level_Failed_Panel","after":2.8}
{"do":"dump","path":"Canvas/Level_Failed_Panel","after":0.4}
{"do":"dump","component":"Game_Controller"}
{"do":"dump","path":"Canvas/HUD/Controls"}
{"do":"dump","path":"Player/PlayerController/Head/Main_Camera/Weapon_Root"}
{"do":"dump","path":"Levels/Level_1/Enemy"}
{"do":"screenshot","file":"@OUT@/failed.png","after":0.5}
{"do":"quit"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 6u) << run.output;
    EXPECT_FALSE(dumps[0]["active"].get<bool>());
    EXPECT_TRUE(dumps[1]["active"].get<bool>());
    EXPECT_TRUE(component(dumps[2], "Game_Controller")["fields"]["GF_Chk"].get<bool>());
    EXPECT_TRUE(run.logged("1"));
    // The controls and the weapon view went away with the death; the soldiers stopped.
    EXPECT_FALSE(dumps[3]["active"].get<bool>());
    EXPECT_FALSE(dumps[4]["active"].get<bool>());
    EXPECT_FALSE(component(dumps[5], "Enemy_Controller")["enabled"].get<bool>());
    const std::vector<json> cash = run.writes("Cash");
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["value"], 2000);
    EXPECT_TRUE(run.writes("Unlocked_Levels").empty());

    // The blood-red picture stays up behind the panel, whose red rule is drawn over it.
    engine::Texture shot = engine::load_image(run.dir / "failed.png");
    const Pixel rule = at(shot, 640, 482), corner = at(shot, 60, 600);
    EXPECT_GT(rule.r, 180);
    EXPECT_LT(rule.g, 90);
    EXPECT_GT(corner.r, 50);
    EXPECT_LT(corner.g + corner.b, 30) << "the corner shows the blood screen, not the level";
    fs::remove_all(run.dir);
}

// Level 2, chosen in the menu: its two soldiers killed, the follow-up wave comes 4.5 s later already
// fighting; the wave killed too, the level completes with level 2's reward and, as the highest open
// level, opens level 3.
TEST(GameScene, LevelTwosWaveFollowsItsFirstTwoAndTheFourKillsCompleteIt) {
    const GameRun run = run_game("wave", into_level(2, R"(,"at":0.1)") + R"({"do":"call","path":"Levels/Level_2/Enemy","method":"Damage","arg":1000.0,"after":0.5}
{"do":"call","path":"Levels/Level_2/Enemy[1]","method":"Damage","arg":1000.0}
{"do":"dump","path":"Levels/Level_2/Enemy[2]","after":4.3}
{"do":"dump","path":"Levels/Level_2/Enemy[2]","after":0.4}
{"do":"call","path":"Levels/Level_2/Enemy[2]","method":"Damage","arg":1000.0}
{"do":"call","path":"Levels/Level_2/Enemy[3]","method":"Damage","arg":1000.0}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":8.1}
{"do":"dump","component":"Game_Controller"}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Unlocked_Levels","int":1}
{"do":"set_pref","key":"Cash","int":1500}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 4u) << run.output;
    EXPECT_FALSE(dumps[0]["active"].get<bool>()) << "the wave waits 4.5 s";
    ASSERT_TRUE(dumps[1]["active"].get<bool>());
    EXPECT_TRUE(component(dumps[1], "Enemy_Controller")["fields"]["Alert"].get<bool>());
    EXPECT_TRUE(dumps[2]["active"].get<bool>());
    const json& mission = component(dumps[3], "Game_Controller")["fields"];
    EXPECT_EQ(mission["Total_No_ofEnemies"], 4);
    EXPECT_EQ(mission["Total_EKilled"], 4);
    const std::vector<json> unlocked = run.writes("Unlocked_Levels");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0]["value"], 2);
    const std::vector<json> cash = run.writes("Cash");
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["value"], 1500 + 2000);
    fs::remove_all(run.dir);
}

std::vector<int> scene_loads(const GameRun& run) {
    std::vector<int> scenes;
    for (const json& line : run.trace) {
        if (line["type"] == "scene") scenes.push_back(line["index"]);
    }
    return scenes;
}

// A level left by each of its three ways, each by a tap on its button: lost and restarted, won and
// left for the next, paused and left for the first screen; then the scene each lands in is played.
TEST(GameScene, ALevelIsLeftByRestartNextAndHomeAndEachSceneItLandsInPlays) {
    const GameRun run = run_game("leave", R"(
{"do":"set_pref","key":"AR","int":14,"at":0.2}
{"do":"call","component":"playercontroller","method":"Damage","arg":1000.0,"after":0.3}
{"do":"tap","path":"Canvas/Level_Failed_Panel/Box/Restart","after":3.5}
{"do":"dump","component":"Game_Controller","after":0.5}
{"do":"dump","path":"Canvas/HUD/Controls"}
{"do":"call","path":"Levels/Level_1/Enemy","method":"Damage","arg":1000.0}
{"do":"call","path":"Levels/Level_1/Enemy[1]","method":"Damage","arg":1000.0}
{"do":"tap","path":"Canvas/Level_Complete_Panel/Box/Next","after":8.5}
{"do":"dump","component":"Game_Controller","after":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Pause"}
{"do":"tap","path":"Canvas/Paused_Panel/Box/Home","after":0.3}
{"do":"tap","path":"Canvas/Main_Panel/Play","after":0.5}
)" + kTutorial + R"({"do":"dump","component":"Game_Controller","after":0.5}
{"do":"dump","path":"Player/PlayerController"}
{"do":"stick","x":0,"y":80,"for":1.0}
{"do":"dump","path":"Player/PlayerController"}
{"do":"quit"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    // The first scene, then the game scene twice (restart, next), the menu, the game scene again.
    EXPECT_EQ(scene_loads(run), (std::vector<int>{1, 1, 1, 0, 1}));
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 6u) << run.output;

    // Restarted: level index 0 again, running, its controls back and nothing of the failure left.
    const json& restarted = component(dumps[0], "Game_Controller")["fields"];
    EXPECT_EQ(restarted["Lvl"], 0);
    EXPECT_FALSE(restarted["GF_Chk"].get<bool>());
    EXPECT_EQ(restarted["Total_No_ofEnemies"], 2);
    EXPECT_TRUE(dumps[1]["active"].get<bool>());
    // Next: the highest open level, index 1, opened by the win.
    EXPECT_EQ(component(dumps[2], "Game_Controller")["fields"]["Lvl"], 1);
    const std::vector<json> levels = run.writes("L_No");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]["value"], 1);
    // Home and back through the menu (still a first run: PLAY, then the weapons panel's PLAY): the
    // saved level again.
    EXPECT_EQ(component(dumps[3], "Game_Controller")["fields"]["Lvl"], 1);
    // The armour lasted one level: cleared on each way out.
    std::vector<json> armour = run.writes("AR");
    ASSERT_EQ(armour.size(), 4u);
    for (size_t i = 1; i < armour.size(); ++i) EXPECT_EQ(armour[i]["value"], 0);
    // The failure paid 500, the win 1000: the landed-in scenes keep time running. The menu of a
    // first run then sets its 5000.
    const std::vector<json> cash = run.writes("Cash");
    ASSERT_EQ(cash.size(), 7u);
    EXPECT_EQ(cash[1]["value"], 1500 + 500 + 1000);
    EXPECT_EQ(cash[2]["value"], 5000);
    EXPECT_EQ(cash[6]["value"], 5000 - 1500 - 800 - 300 - 1000) << "the tutorial's four purchases";
    // Played: the stick walks the player of the last scene forward.
    auto position = [](const json& dump) {
        const json& p = dump["position"];
        return std::vector<double>{p[0].get<double>(), p[2].get<double>()};
    };
    const std::vector<double> before = position(dumps[4]), after = position(dumps[5]);
    EXPECT_GT(std::hypot(after[0] - before[0], after[1] - before[1]), 2.0) << run.output;
    fs::remove_all(run.dir);
}

// Level 1 won by playing it: the SMG equipped in the armory, the player turns with drags on the
// look area, walks with the stick, aims and holds the fire button. No call reaches a soldier. The
// look sensitivities are saved at 0.5, the values the drags below were measured with. The first
// drag waits for the level to be in play, frame for frame: the scene of ten levels takes 11 frames
// to build after the tap.
TEST(GameScene, LevelOneIsWonWithTheSmgThroughRealInputsOnly) {
    const GameRun run = run_game("fight1", R"(
{"do":"set_pref","key":"Status: SMG","string":"Equipped","at":0.1}
{"do":"set_pref","key":"X_Val","float":0.5}
{"do":"set_pref","key":"Y_Val","float":0.5}
)" + into_level(1) + R"({"do":"look","dx":64.4,"dy":0,"for":0.5,"after":1.0667}
{"do":"look","dx":0,"dy":0,"for":0.6}
{"do":"stick","x":0,"y":25,"for":7.35}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo"}
{"do":"look","dx":-109.6,"dy":-4,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Aim"}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":3.5}
{"do":"dump","path":"Levels/Level_1/Enemy"}
{"do":"look","dx":-21.2,"dy":2.4,"for":0.5,"after":0.5}
{"do":"look","dx":0,"dy":0,"for":0.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":13}
{"do":"dump","path":"Levels/Level_1/Enemy[1]"}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo"}
{"do":"dump","component":"Game_Controller"}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":8.5}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 6u) << run.output;
    EXPECT_EQ(label(dumps[0]), "30 / 240") << "the SMG's clip and spare rounds";
    EXPECT_EQ(component(dumps[1], "Enemy_Controller")["fields"]["E_Health"], 0.0) << "the rifleman";
    EXPECT_EQ(component(dumps[2], "Enemy_Controller")["fields"]["E_Health"], 0.0) << "the shotgunner";
    EXPECT_EQ(dumps[2]["tag"], "Untagged");
    EXPECT_NE(label(dumps[3]), "30 / 240") << "rounds were spent";
    EXPECT_EQ(component(dumps[4], "Game_Controller")["fields"]["Total_EKilled"], 2);
    EXPECT_TRUE(dumps[5]["active"].get<bool>()) << "the completion panel";
    const std::vector<json> unlocks = run.writes("Unlocked_Levels");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]["value"], 1);
    fs::remove_all(run.dir);
}

// Level 2 won by playing it with the M44-SNIPER: a few steps out of the start's cover bring the tower
// sniper into view through the gap in its rail; aimed shots take him and then the rocket soldier at
// his sandbags; a walk north opens the gate's sandbags, where the wave's shotgunner takes cover, and
// the wave's rifleman is shot wherever he stops near the player. Only drags, the stick and the HUD's
// buttons: no call reaches a soldier. The walks and turns are measured (look sensitivities at 0.5,
// no touch aim assist, which would slow a drag over a soldier); each shot is aimed from the screen,
// dragging onto the soldier it shows nearest the crosshair (or his mark while he hides) and firing
// once the crosshair is on him, as a player does: where a soldier's navigation takes him differs
// between machines (their maths libraries round differently), so no measured drag finds him on all.
TEST(GameScene, LevelTwoIsWonWithTheM44SniperThroughRealInputsOnly) {
    const GameRun run = run_game("fight2", into_level(2, R"(,"at":0.1)") + R"({"do":"look","dx":0,"dy":0,"for":0.3,"after":1.05}
{"do":"look","dx":106.8,"dy":-1.2,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"stick","x":0,"y":25,"for":1.85,"after":0.5}
{"do":"look","dx":-97.1,"dy":10.8,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"tap","path":"Canvas/HUD/Controls/Aim","after":0.5}
{"do":"aim","for":20,"after":0.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"aim","for":20,"after":1.3}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Levels/Level_2/Enemy","after":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Aim"}
{"do":"look","dx":-1.1,"dy":-10.3,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"stick","x":0,"y":25,"for":1.2,"after":0.5}
{"do":"look","dx":11.0,"dy":0.8,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"stick","x":0,"y":25,"for":3.63,"after":0.5}
{"do":"look","dx":-117.5,"dy":-4.7,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"tap","path":"Canvas/HUD/Controls/Aim","after":0.5}
{"do":"aim","for":20,"after":0.3}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"aim","for":20,"after":1.3}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Levels/Level_2/Enemy[1]","after":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Aim"}
{"do":"tap","path":"Canvas/HUD/Controls/Reload"}
{"do":"look","dx":148.2,"dy":4.5,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"stick","x":0,"y":25,"for":1.79,"after":0.5}
{"do":"look","dx":-137.5,"dy":-1.8,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"tap","path":"Canvas/HUD/Controls/Aim","after":0.5}
{"do":"aim","for":20,"after":8.0}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"aim","for":20,"after":1.3}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Levels/Level_2/Enemy[3]","after":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Aim"}
{"do":"look","dx":266.2,"dy":-10.0,"for":0.5}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"tap","path":"Canvas/HUD/Controls/Aim","after":9.5}
{"do":"aim","for":20,"after":0.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"aim","for":20,"after":1.3}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Levels/Level_2/Enemy[2]","after":0.5}
{"do":"dump","component":"Game_Controller"}
{"do":"dump","path":"Player/PlayerController/Head/Main_Camera/Weapon_Root/M44-SNIPER"}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":8.5}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Unlocked_Levels","int":1}
{"do":"set_pref","key":"Cash","int":1500}
{"do":"set_pref","key":"Status: M44-SNIPER","string":"Equipped"}
{"do":"set_pref","key":"X_Val","float":0.5}
{"do":"set_pref","key":"Y_Val","float":0.5}
{"do":"set_pref","key":"Aim_Assist","int":0}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 7u) << run.output;
    // Every round went off with the crosshair settled on a soldier.
    int aims = 0;
    for (const json& line : run.trace) {
        if (line["type"] != "action" || line["do"] != "aim") continue;
        ++aims;
        EXPECT_TRUE(line["result"]["on_soldier"].get<bool>()) << "the aim of line " << line["line"];
    }
    EXPECT_EQ(aims, 8);
    const char* const soldiers[] = {"the tower sniper", "the rocket soldier", "the wave's shotgunner",
                                    "the wave's rifleman"};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(component(dumps[k], "Enemy_Controller")["fields"]["E_Health"], 0.0) << soldiers[k];
        EXPECT_TRUE(component(dumps[k], "Enemy_Controller")["fields"]["Death"].get<bool>()) << soldiers[k];
    }
    const json& mission = component(dumps[4], "Game_Controller")["fields"];
    EXPECT_EQ(mission["Total_No_ofEnemies"], 4);
    EXPECT_EQ(mission["Total_EKilled"], 4);
    EXPECT_FALSE(mission["GF_Chk"].get<bool>()) << "the player lived";
    EXPECT_TRUE(dumps[5]["active"].get<bool>()) << "the sniper rifle still in the hands";
    EXPECT_TRUE(dumps[6]["active"].get<bool>()) << "the completion panel";
    const std::vector<json> unlocks = run.writes("Unlocked_Levels");
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]["value"], 2);
    fs::remove_all(run.dir);
}

// A fresh install: PLAY leads to the weapons panel, whose PLAY ends the first run and starts level 1.
// Later, the level chosen in the menu is the one that starts.
TEST(GameScene, TheMenuStartsTheChosenLevel) {
    struct Case {
        const char* name;
        std::string script;
        const char* saved;
        int level;
    };
    const Case cases[] = {
        {"first-run", R"({"do":"tap","path":"Canvas/Main_Panel/Play","at":0.2}
)" + kTutorial + R"({"do":"dump","component":"Game_Controller","after":0.5}
{"do":"dump","component":"weaponselector"}
{"do":"quit"}
)", "", 0},
        {"chosen", into_level(7, R"(,"at":0.1)") + R"({"do":"dump","component":"Game_Controller","after":0.5}
{"do":"dump","component":"weaponselector"}
{"do":"quit"}
)", R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Unlocked_Levels","int":9}
)", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun run = run_game(std::string("menu-") + c.name, c.script, 0, c.saved);
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.faults(), std::vector<std::string>{});
        EXPECT_EQ(scene_loads(run), (std::vector<int>{0, 1}));
        const std::vector<json> dumps = run.dumps();
        ASSERT_EQ(dumps.size(), 2u);
        EXPECT_EQ(component(dumps[0], "Game_Controller")["fields"]["Lvl"], c.level);
        // The level carries exactly what the armory left equipped: after the tutorial the pistol
        // (slot 0) and the SMG (slot 1); nothing on a later run that bought nothing.
        std::vector<size_t> carried;
        const json& have = component(dumps[1], "weaponselector")["fields"]["HaveWeapons"];
        for (size_t i = 0; i < have.size(); ++i) {
            if (have[i].get<bool>()) carried.push_back(i);
        }
        EXPECT_EQ(carried, (c.level == 0 ? std::vector<size_t>{0, 1} : std::vector<size_t>{}));
        const std::vector<json> first_time = run.writes("FirstTime");
        ASSERT_EQ(first_time.size(), 1u);
        EXPECT_EQ(first_time[0]["value"], "false");
        // The first run's cash is written when the menu opens; a later run's menu leaves it alone.
        const std::vector<json> cash = run.writes("Cash");
        if (c.level == 0) {
            // 5000 when the menu opens, then the SMG, the M-1911, a grenade and the first kit.
            ASSERT_EQ(cash.size(), 5u);
            EXPECT_EQ(cash[0]["value"], 5000);
            EXPECT_EQ(cash[4]["value"], 5000 - 1500 - 800 - 300 - 1000);
            const std::vector<json> grenades = run.writes("Grenades_Count"), kit = run.writes("MD");
            ASSERT_EQ(grenades.size(), 1u);
            EXPECT_EQ(grenades[0]["value"], 3);
            ASSERT_FALSE(kit.empty());
            EXPECT_EQ(kit[0]["value"], 13);
        } else {
            EXPECT_TRUE(cash.empty());
        }
        fs::remove_all(run.dir);
    }
}

// The offline services through the real executable and real taps: advertisements removed
// through the store's dialog, granted once and told to the store; after a restart no banner or
// interstitial is set up, and the free cash video still pays.
TEST(GameScene, RemovingAdsThroughTheStoreHoldsAfterARestartAndTheVideoStillPays) {
    const GameRun bought = run_game("remove-ads", R"({"do":"tap","path":"Canvas/Main_Panel/Remove_Ads","at":1.0}
{"do":"dump","path":"Service_Sandbox/Store/Dialog/Product","after":0.1}
{"do":"tap","path":"Service_Sandbox/Store/Dialog/Buy"}
{"do":"wait","seconds":0.3}
{"do":"tap","path":"Canvas/Main_Panel/Settings"}
{"do":"tap","path":"Canvas/Settings_Panel/Back"}
{"do":"wait","seconds":0.3}
{"do":"quit"}
)", 0);
    ASSERT_EQ(bought.exit_code, 0) << bought.output;
    EXPECT_EQ(bought.faults(), std::vector<std::string>{});
    EXPECT_TRUE(bought.logged("sandbox: display.show_banner sandbox-small-banner"));
    ASSERT_EQ(bought.dumps().size(), 1u);
    EXPECT_EQ(label(bought.dumps()[0]), "remove_ads");
    EXPECT_TRUE(bought.logged("order SANDBOX.1 granted: remove_ads"));
    EXPECT_TRUE(bought.logged("sandbox: store.finish SANDBOX.1"));
    EXPECT_FALSE(bought.logged("sandbox: display.show_interstitial sandbox-interstitial"));
    EXPECT_FALSE(bought.logged("sandbox: video.show interstitial_video"));
    const std::vector<json> removed = bought.writes("RemoveAds");  // 0 at the first start, 1 when granted
    ASSERT_GE(removed.size(), 2u);
    EXPECT_EQ(removed.front()["value"], 0);
    EXPECT_EQ(removed.back()["value"], 1);

    const GameRun later = run_game("remove-ads", R"({"do":"tap","path":"Canvas/Main_Panel/Free_Cash","at":1.0}
{"do":"wait","seconds":5.5}
{"do":"tap","path":"Service_Sandbox/Fullscreen/Card/Close"}
{"do":"wait","seconds":0.3}
{"do":"quit"}
)", 0, "", false);
    ASSERT_EQ(later.exit_code, 0) << later.output;
    EXPECT_EQ(later.faults(), std::vector<std::string>{});
    for (const json& line : later.trace) {
        if (line["type"] != "log") continue;
        const std::string text = line["text"];
        EXPECT_FALSE(text.starts_with("sandbox: display.")) << text;
        EXPECT_FALSE(text.starts_with("order ")) << "nothing is delivered again: " << text;
    }
    EXPECT_TRUE(later.logged("Video ads initialization complete."));
    const std::vector<json> cash = later.writes("Cash");
    ASSERT_EQ(cash.size(), 2u);  // the first run's cash at the menu's start, then the reward
    EXPECT_EQ(cash[1]["value"], 5500);
    fs::remove_all(later.dir);
}

// A weapon bought with money from the armory's own buttons, through the store's dialog: granted
// once, shown bought at once; after a restart it is still bought (nothing delivered again),
// equipped with a tap and carried into the level.
TEST(GameScene, TheAk47BoughtWithTheStoreFromTheArmoryIsOwnedAfterARestart) {
    // The interstitial on the way into the weapons panel is closed as soon as it may be.
    const std::string to_the_rifle = R"({"do":"tap","path":"Canvas/Main_Panel/Play","at":1.0}
{"do":"tap","path":"Canvas/Mission_Panel/Mission_1"}
{"do":"tap","path":"Canvas/Level_Panel/Level_Screen/Level_1"}
{"do":"tap","path":"Canvas/Level_Panel/Level_Screen/Description/Armory"}
{"do":"wait","seconds":2.2}
{"do":"tap","path":"Service_Sandbox/Fullscreen/Card/Close"}
{"do":"tap","path":"Canvas/Weapons_Panel/Tabs/Elite"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Panels/Panel_8/Item_35"}
)";
    const GameRun bought = run_game("armory-store", to_the_rifle + R"({"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Money"}
{"do":"dump","path":"Service_Sandbox/Store/Dialog/Product","after":0.1}
{"do":"tap","path":"Service_Sandbox/Store/Dialog/Buy"}
{"do":"wait","seconds":0.3}
{"do":"dump","path":"Canvas/Weapons_Panel/Message/Box/Title"}
{"do":"dump","path":"Canvas/Weapons_Panel/Armory/Info/Status"}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
)");
    ASSERT_EQ(bought.exit_code, 0) << bought.output;
    EXPECT_EQ(bought.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = bought.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(label(dumps[0]), "AK-47 Assault Rifle");
    EXPECT_EQ(label(dumps[1]), "CONGRATULATIONS");
    EXPECT_EQ(label(dumps[2]), "Status : Available");
    EXPECT_TRUE(bought.logged("order SANDBOX.1 granted: weapon_2"));
    EXPECT_TRUE(bought.logged("sandbox: store.finish SANDBOX.1"));
    const std::vector<json> status = bought.writes("Status: AK-47 Assault Rifle");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0]["value"], "Purchased");

    const GameRun later = run_game("armory-store", to_the_rifle + R"({"do":"dump","path":"Canvas/Weapons_Panel/Armory/Info/Status"}
{"do":"tap","path":"Canvas/Weapons_Panel/Armory/Info/Buy_Equip"}
{"do":"tap","path":"Canvas/Weapons_Panel/Start"}
{"do":"dump","component":"weaponselector","after":0.5}
{"do":"quit"}
)", 0, "", false);
    ASSERT_EQ(later.exit_code, 0) << later.output;
    EXPECT_EQ(later.faults(), std::vector<std::string>{});
    for (const json& line : later.trace) {
        if (line["type"] != "log") continue;
        EXPECT_FALSE(line["text"].get<std::string>().starts_with("order ")) << line["text"];
    }
    const std::vector<json> seen = later.dumps();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(label(seen[0]), "Status : Available");
    // The rifle's slot in the level (27) is the one weapon carried.
    std::vector<size_t> carried;
    const json& have = component(seen[1], "weaponselector")["fields"]["HaveWeapons"];
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i].get<bool>()) carried.push_back(i);
    }
    EXPECT_EQ(carried, std::vector<size_t>{27});
    fs::remove_all(later.dir);
}

// A level started from the menu and won: the completion panel brings the small banner and an
// interstitial, as the pause does.
TEST(GameScene, TheEndOfALevelShowsABannerAndAnInterstitial) {
    const GameRun run = run_game("level-ads", into_level(1, R"(,"at":1.0)") + R"({"do":"call","path":"Levels/Level_1/Enemy","method":"Damage","arg":1000.0,"after":1.0}
{"do":"call","path":"Levels/Level_1/Enemy[1]","method":"Damage","arg":1000.0}
{"do":"wait","seconds":9.0}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    EXPECT_EQ(scene_loads(run), (std::vector<int>{0, 1}));
    // After the level's scene loaded: the banner, then the interstitial (the display one is loaded).
    bool in_level = false;
    std::vector<std::string> shown;
    for (const json& line : run.trace) {
        if (line["type"] == "scene" && line["index"] == 1) in_level = true;
        if (!in_level || line["type"] != "log") continue;
        const std::string text = line["text"];
        if (text.starts_with("sandbox: display.show") || text.starts_with("sandbox: video.show")) shown.push_back(text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"sandbox: display.show_banner sandbox-small-banner",
                                               "sandbox: display.show_interstitial sandbox-interstitial"}));
    fs::remove_all(run.dir);
}

// A level entered from the menu has the services' canvas (kept from the menu, drawn over every
// screen) before its own HUD: the tank's marker goes on the HUD, under the pause and end panels.
TEST(GameScene, AVehiclesMarkerIsOnTheHudNotOnTheServicesCanvas) {
    const GameRun run = run_game("vehicle-marker", into_level(5, R"(,"at":1.0)") + R"({"do":"dump","path":"Canvas/Tank: OTI icon","after":0.5}
{"do":"quit"}
)", 0, R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Unlocked_Levels","int":4}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    EXPECT_EQ(scene_loads(run), (std::vector<int>{0, 1}));
    EXPECT_EQ(run.dumps().size(), 1u);
    fs::remove_all(run.dir);
}

// YES of the exit confirmation ends the process cleanly at once: exit code 0, nothing of the
// script after it runs, and every key written before it is in the store when it opens again.
TEST(GameScene, TheExitConfirmationQuitsAndKeepsWhatWasSaved) {
    const GameRun run = run_game("quit", R"({"do":"tap","path":"Canvas/Main_Panel/Settings","at":0.1}
{"do":"tap","path":"Canvas/Settings_Panel/Box/Sound_On"}
{"do":"tap","path":"Canvas/Settings_Panel/Back"}
{"do":"tap","path":"Canvas/Main_Panel/Exit"}
{"do":"tap","path":"Canvas/Exit_Panel/Box/Yes"}
{"do":"wait","seconds":0.5}
{"do":"tap","path":"Canvas/No/Such/Control"}
)", 0);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    EXPECT_TRUE(run.logged("quit from the exit confirmation"));
    engine::Prefs saved((run.dir / "p.sqlite").string());
    EXPECT_EQ(saved.get_int("Sound", -1), 0);
    EXPECT_EQ(saved.get_int("Cash", -1), 5000);
    fs::remove_all(run.dir);
}

// The phone sends the app away in the middle of a level and brings it back: the level pauses
// into its pause panel with the sound stopped, nothing is written on the way out (what was
// written before is already in the file), the clock stands still while away, coming back
// leaves the game paused, low memory loses nothing the frame needs, and the system's quit
// ends the run cleanly.
TEST(GameScene, TheBackgroundPausesIntoThePausePanelAndTheSystemsQuitEndsCleanly) {
    const GameRun run = run_game("lifecycle", R"(
{"do":"set_pref","key":"Cash","int":777,"at":0.5}
{"do":"dump","path":"Canvas/Paused_Panel"}
{"do":"app","event":"background"}
{"do":"dump","path":"Canvas/Paused_Panel"}
{"do":"wait","seconds":1.0}
{"do":"app","event":"foreground"}
{"do":"dump","path":"Canvas/Paused_Panel"}
{"do":"app","event":"low_memory"}
{"do":"wait","seconds":0.2}
{"do":"screenshot","file":"@OUT@/back.png"}
{"do":"app","event":"terminate"}
{"do":"dump_prefs","after":0.5}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    std::vector<json> events;
    for (const json& line : run.trace) {
        if (line["type"] == "action" && line["do"] == "app") events.push_back(line);
    }
    ASSERT_EQ(events.size(), 4u) << run.output;
    const json& away = events[0]["result"];
    EXPECT_TRUE(away["background"].get<bool>());
    EXPECT_EQ(away["time_scale"], 0);
    EXPECT_TRUE(away["sound_suspended"].get<bool>());
    const json& back = events[1]["result"];
    EXPECT_FALSE(back["background"].get<bool>());
    EXPECT_EQ(back["time_scale"], 0) << "back into the pause panel, not into the fight";
    EXPECT_FALSE(back["sound_suspended"].get<bool>());
    EXPECT_DOUBLE_EQ(events[1]["t"].get<double>(), events[0]["t"].get<double>()) << "no game time passed away";
    EXPECT_GT(events[1]["frame"].get<int>(), events[0]["frame"].get<int>() + 30);

    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_FALSE(dumps[0]["active"].get<bool>());
    EXPECT_TRUE(dumps[1]["active"].get<bool>());
    EXPECT_TRUE(dumps[2]["active"].get<bool>());

    // Nothing written from the background on; the write before it is in the file already.
    bool away_yet = false;
    for (const json& line : run.trace) {
        away_yet |= line == events[0];
        if (line["type"] == "pref") {
            EXPECT_FALSE(away_yet) << line.dump();
        }
    }
    EXPECT_EQ(engine::Prefs((run.dir / "p.sqlite").string()).get_int("Cash"), 777);

    // The system's quit: the run stops at once, through the normal shutdown.
    EXPECT_TRUE(events[3]["result"]["quitting"].get<bool>());
    for (const json& line : run.trace) {
        EXPECT_NE(line.value("do", ""), "dump_prefs") << "ran after the quit";
    }
    EXPECT_TRUE(run.logged("app: terminating"));
    EXPECT_NE(run.output.find("ran "), std::string::npos) << run.output;

    // After low memory the paused level still draws whole: the pause panel's dark box over the
    // level, its title's rule and its green RESUME button.
    engine::Texture shot = engine::load_image(run.dir / "back.png");
    const Pixel box = at(shot, 420, 200), rule = at(shot, 640, 472), resume = at(shot, 560, 400);
    EXPECT_LT(box.r + box.g + box.b, 90) << "the pause panel's dark box";
    EXPECT_GT(rule.r + rule.g + rule.b, 600) << "the rule under its title";
    EXPECT_GT(resume.g, resume.r + 15) << "the RESUME button";
    fs::remove_all(run.dir);
}

// Low memory in the menu, after a level was left for it: what only the level used is dropped (it
// can be read again), and the level started again reads it and looks as it did the first time.
TEST(GameScene, LowMemoryInTheMenuDropsTheLevelsAssetsAndTheLevelReadsThemAgain) {
    const GameRun run = run_game("low-memory", R"(
{"do":"screenshot","file":"@OUT@/first.png","at":1.0}
{"do":"tap","path":"Canvas/HUD/Controls/Pause"}
{"do":"tap","path":"Canvas/Paused_Panel/Box/Home","after":0.3}
{"do":"app","event":"low_memory","after":0.5}
{"do":"tap","path":"Canvas/Main_Panel/Play","after":0.2}
)" + kTutorial + R"({"do":"screenshot","file":"@OUT@/again.png","after":1.0}
{"do":"quit"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    EXPECT_EQ(scene_loads(run), (std::vector<int>{1, 0, 1}));
    int assets = -1;
    const std::regex released("app: released ([0-9]+) assets, [0-9]+ sound buffers and [0-9]+ GPU copies");
    for (const json& line : run.trace) {
        std::smatch m;
        const std::string text = line.value("text", "");
        if (line["type"] == "log" && std::regex_match(text, m, released)) assets = std::stoi(m[1]);
    }
    EXPECT_GT(assets, 0) << run.output;

    const engine::Texture first = engine::load_image(run.dir / "first.png");
    const engine::Texture again = engine::load_image(run.dir / "again.png");
    ASSERT_EQ(first.pixels.size(), again.pixels.size());
    double difference = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i) difference += std::abs(first.pixels[i] - again.pixels[i]);
    EXPECT_LT(difference / first.pixels.size(), 2.0) << "the level reads back as it was";
    fs::remove_all(run.dir);
}

// In the menu there is no level to pause: only the sound stops, and the menu runs on.
TEST(GameScene, TheBackgroundInTheMenuOnlyStopsTheSound) {
    const GameRun run = run_game("lifecycle-menu", R"(
{"do":"app","event":"background","at":0.2}
{"do":"app","event":"foreground","after":0.2}
{"do":"quit"}
)", 0);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    std::vector<json> results;
    for (const json& line : run.trace) {
        if (line["type"] == "action" && line["do"] == "app") results.push_back(line["result"]);
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0]["sound_suspended"].get<bool>());
    EXPECT_EQ(results[0]["time_scale"], 1);
    EXPECT_FALSE(results[1]["sound_suspended"].get<bool>());
}

// The display as a phone reports it, mid-level, with real touches on the HUD's pause button (64
// units, anchored 46 below the top's middle; 1280 x 720 pixels is one pixel a unit): with a notch
// on the left and a rounded top the button sits inside the safe area and a touch where it would
// be without them finds nothing; on a screen of twice the reference density it is twice as big,
// so a touch off its ordinary edge finds it.
TEST(GameScene, TheHudsPauseButtonIsWhereTheSafeAreaAndTheDensityPutIt) {
    const GameRun run = run_game("display", R"(
{"do":"display","insets":{"left":120,"top":60},"at":0.5}
{"do":"touch","id":3,"phase":"began","x":640,"y":674,"after":0.1}
{"do":"touch","id":3,"phase":"ended","x":640,"y":674,"after":0.05}
{"do":"dump","path":"Canvas/Paused_Panel","after":0.1}
{"do":"touch","id":3,"phase":"began","x":700,"y":614}
{"do":"touch","id":3,"phase":"ended","x":700,"y":614,"after":0.05}
{"do":"dump","path":"Canvas/Paused_Panel","after":0.1}
{"do":"tap","path":"Canvas/Paused_Panel/Box/Resume"}
{"do":"display","insets":{},"after":0.1}
{"do":"touch","id":3,"phase":"began","x":590,"y":580,"after":0.1}
{"do":"touch","id":3,"phase":"ended","x":590,"y":580,"after":0.05}
{"do":"dump","path":"Canvas/Paused_Panel","after":0.1}
{"do":"display","dpi":640}
{"do":"touch","id":3,"phase":"began","x":590,"y":580,"after":0.1}
{"do":"touch","id":3,"phase":"ended","x":590,"y":580,"after":0.05}
{"do":"dump","path":"Canvas/Paused_Panel","after":0.1}
{"do":"quit"}
)");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 4u) << run.output;
    EXPECT_FALSE(dumps[0]["active"].get<bool>()) << "under the notch: the button is no longer there";
    EXPECT_TRUE(dumps[1]["active"].get<bool>()) << "moved right and down by the insets";
    EXPECT_FALSE(dumps[2]["active"].get<bool>()) << "off the button's edge at the ordinary density";
    EXPECT_TRUE(dumps[3]["active"].get<bool>()) << "the same spot on the button at twice the density";
}

// The explosives on level 1, reached and used by taps on the HUD only: the M-1911 comes up first,
// SWITCH brings up the next carried slot (the launcher 23, the remote bomb 24, the fire bomb 25), FIRE
// uses it. What each spends is the saved count, written at the moment of use.
const char* const kExplosivesSaved = R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Status: M-1911","string":"Equipped"}
)";

std::string saved_with(const std::string& more) { return kExplosivesSaved + more; }

double distance_xz(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// Fired at the ground a few metres ahead: "RPG_Count" falls from its default 2 to 1 as the rocket
// leaves, the blast stands where it struck, and the player, inside its radius, loses the fixed 12.
TEST(GameSceneExplosives, TheLauncherIsSwitchedToAndItsRocketBurstsIntoABlast) {
    const GameRun run = run_game("rocket", R"(
{"do":"dump","path":"Canvas/HUD/Stats/Ammo","at":0.7}
{"do":"tap","path":"Canvas/HUD/Controls/Switch"}
{"do":"look","dx":0,"dy":-60,"for":0.5,"after":1.0}
{"do":"look","dx":0,"dy":0,"for":0.3}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo","after":1.0}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.1}
{"do":"dump","component":"rocket","after":0.05}
{"do":"dump","path":"Explosion","after":1.0}
{"do":"dump","component":"playercontroller"}
{"do":"dump","path":"Player/PlayerController"}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo","after":2.0}
{"do":"quit"}
)", 1, saved_with(R"({"do":"set_pref","key":"Status: RPG-80","string":"Equipped"}
)"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 7u) << run.output;
    EXPECT_EQ(label(dumps[0]), "8 / 64") << "the pistol first: its clip and its spare rounds";
    EXPECT_EQ(label(dumps[1]), "1 / 1") << "the launcher: one in the tube, one to reload";

    // One write, as the rocket left: after the press, before the rocket was seen flying.
    const std::vector<json> rockets = run.writes("RPG_Count");
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_EQ(rockets[0]["value"], 1);
    EXPECT_EQ(dumps[2]["object"], "Rocket");
    EXPECT_GT(rockets[0]["t"].get<double>(), run.dump_time(1));
    EXPECT_LE(rockets[0]["t"].get<double>(), run.dump_time(2));

    // The blast: its force, on the ground within a few metres of the player, who took its 12.
    ASSERT_EQ(dumps[3]["name"], "Explosion");
    EXPECT_EQ(component(dumps[3], "explosionForce")["fields"]["radius"], 5.0);
    EXPECT_LT(dumps[3]["position"][1].get<double>(), 1.0);
    EXPECT_LT(distance_xz(dumps[3]["position"], dumps[5]["position"]), 5.0);
    EXPECT_EQ(component(dumps[4], "playercontroller")["fields"]["hitpoints"], 88.0);
    // The reload took the spare from the store without spending it again.
    EXPECT_EQ(label(dumps[6]), "1 / 0");
    fs::remove_all(run.dir);
}

// Thrown ahead: the bottle flies, then "M_Count" falls once it has left, and the burning ground
// lies where it broke, on the ground ahead of the player.
TEST(GameSceneExplosives, AThrownFireBombLeavesBurningGroundAndSpendsOneFromTheStore) {
    const GameRun run = run_game("firebomb", R"(
{"do":"tap","path":"Canvas/HUD/Controls/Switch","at":0.5}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo","after":2.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Fire_Bomb","after":0.6}
{"do":"dump","path":"Fire","after":2.0}
{"do":"dump","path":"Player/PlayerController"}
{"do":"dump","path":"Canvas/HUD/Stats/Ammo"}
{"do":"quit"}
)", 1, saved_with(R"({"do":"set_pref","key":"M_Count","int":2}
)"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 5u) << run.output;
    EXPECT_EQ(label(dumps[0]).substr(0, 4), "1 / ") << "a bottle in the hand";
    // In flight, above the ground; the count written once, after it left.
    EXPECT_TRUE(component(dumps[1], "molotovcocktail").contains("fields"));
    EXPECT_GT(dumps[1]["position"][1].get<double>(), 0.3);
    const std::vector<json> bombs = run.writes("M_Count");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]["value"], 1);
    EXPECT_GT(bombs[0]["t"].get<double>(), run.dump_time(0));
    const json& fire = component(dumps[2], "Burning_Ground")["fields"];
    EXPECT_EQ(fire["radius"], 2.5);
    EXPECT_EQ(fire["damagePerSecond"], 40.0);
    const double thrown = distance_xz(dumps[2]["position"], dumps[3]["position"]);
    EXPECT_GT(thrown, 2.0);
    EXPECT_LT(thrown, 30.0);
    EXPECT_EQ(label(dumps[4]), "1 / 0") << "the next bottle is up";
    fs::remove_all(run.dir);
}

// Placed, the charge waits and SWITCH takes no taps; FIRE again sets it off, writes "C-40_Count" down
// to 0 and gives the taps back; the empty slot is no longer carried, so SWITCH goes past it.
TEST(GameSceneExplosives, TheLastRemoteBombIsPlacedDetonatedAndItsSlotDropped) {
    const GameRun run = run_game("remote", R"(
{"do":"tap","path":"Canvas/HUD/Controls/Switch","at":0.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire","after":2.5}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Remote_Bomb","after":1.5}
{"do":"dump","path":"Canvas/HUD/Controls/Switch"}
{"do":"dump","component":"weaponselector","after":1.5}
{"do":"press","path":"Canvas/HUD/Controls/Fire"}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.2}
{"do":"dump","path":"Explosion","after":0.9}
{"do":"dump","component":"weaponselector","after":1.5}
{"do":"dump","path":"Canvas/HUD/Controls/Switch"}
{"do":"tap","path":"Canvas/HUD/Controls/Switch"}
{"do":"dump","component":"weaponselector","after":2.5}
{"do":"quit"}
)", 1, saved_with(R"({"do":"set_pref","key":"C-40_Count","int":1}
{"do":"set_pref","key":"M_Count","int":1}
)"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 7u) << run.output;
    auto carried = [](const json& dump) {
        std::vector<int> slots;
        const json& have = dump["fields"]["HaveWeapons"];
        for (size_t i = 0; i < have.size(); ++i) {
            if (have[i].get<bool>()) slots.push_back(static_cast<int>(i));
        }
        return slots;
    };
    auto taps = [](const json& dump) { return component(dump, "Button")["fields"]["interactable"].get<bool>(); };

    // Placed and waiting: the switch button is out of reach, the remote bomb still in the hands.
    EXPECT_TRUE(component(dumps[0], "remotebomb").contains("fields"));
    EXPECT_FALSE(taps(dumps[1]));
    EXPECT_EQ(dumps[2]["fields"]["currentweapon"], 24);
    EXPECT_EQ(carried(dumps[2]), (std::vector<int>{0, 24, 25}));
    // Set off where it lay, counted only then.
    EXPECT_LT(distance_xz(dumps[3]["position"], dumps[0]["position"]), 0.01);
    EXPECT_TRUE(component(dumps[3], "explosionForce").contains("fields"));
    const std::vector<json> charges = run.writes("C-40_Count");
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0]["value"], 0);
    EXPECT_GT(charges[0]["t"].get<double>(), run.dump_time(2)) << "placing writes nothing";
    EXPECT_LT(charges[0]["t"].get<double>(), run.dump_time(3));
    // The slot dropped, the taps back, and the next switch goes on to the fire bomb.
    EXPECT_EQ(carried(dumps[4]), (std::vector<int>{0, 25}));
    EXPECT_TRUE(taps(dumps[5]));
    EXPECT_EQ(dumps[6]["fields"]["currentweapon"], 25);
    fs::remove_all(run.dir);
}

}  // namespace
