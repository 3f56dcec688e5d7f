// The real executable on the real game scene, driven by automation scripts: a
// level won by killing its soldiers and a level lost by the player's death, each
// checked in the trace (dumps, preference writes, log lines) and on screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct GameRun {
    int exit_code = -1;
    std::vector<json> trace;
    std::string output;
    fs::path dir;

    // The dumps in the order the script asked for them.
    std::vector<json> dumps() const {
        std::vector<json> out;
        for (const json& line : trace) {
            if (line["type"] == "dump") out.push_back(line["dump"]);
        }
        return out;
    }
    // Every value written to a preference key, in order.
    std::vector<json> writes(const std::string& key) const {
        std::vector<json> out;
        for (const json& line : trace) {
            if (line["type"] == "pref" && line["key"] == key) out.push_back(line);
        }
        return out;
    }
    bool logged(const std::string& text) const {
        for (const json& line : trace) {
            if (line["type"] == "log" && line["text"] == text) return true;
        }
        return false;
    }
    // Errors and warnings: a scene that plays right logs neither.
    std::vector<std::string> faults() const {
        std::vector<std::string> out;
        for (const json& line : trace) {
            if (line["type"] == "log" && line.value("level", "") != "info") out.push_back(line["text"]);
        }
        return out;
    }
};

// Runs the shooter headless on a scene (the game scene, level index 0 of a fresh store) with `script`.
GameRun run_game(const std::string& name, const std::string& script, int scene = 1) {
    GameRun run;
    run.dir = fs::temp_directory_path() / ("e2e-game-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    std::ofstream(run.dir / "script.jsonl")
        << std::regex_replace(script, std::regex("@OUT@"), run.dir.string());
    const std::string cmd =
        "SDL_VIDEODRIVER=offscreen SHOOTER_CONTENT=" CONTENT_DIR " " SHOOTER_BINARY
        " --headless --scene " + std::to_string(scene) + " --seed 7 --width 1280 --height 720 --prefs " +
        (run.dir / "p.sqlite").string() + " --script " + (run.dir / "script.jsonl").string() + " --trace " +
        (run.dir / "trace.jsonl").string() + " > " + (run.dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream t(run.dir / "trace.jsonl");
    for (std::string line; std::getline(t, line);) run.trace.push_back(json::parse(line));
    std::ifstream o(run.dir / "out.txt");
    run.output.assign((std::istreambuf_iterator<char>(o)), {});
    return run;
}

const json& component(const json& dump, const std::string& type) {
    static const json none;
    if (dump.contains("components")) {
        for (const json& c : dump["components"]) {
            if (c["type"] == type) return c;
        }
        return none;
    }
    return dump;  // a dump of one component
}

struct Pixel {
    int r, g, b;
};
Pixel at(const engine::Texture& image, int x, int y_from_bottom) {
    const int y = image.height - 1 - y_from_bottom;
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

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
    const Pixel rule = at(shot, 640, 370), corner = at(shot, 60, 600);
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
    const Pixel rule = at(shot, 640, 370), corner = at(shot, 60, 600);
    EXPECT_GT(rule.r, 180);
    EXPECT_LT(rule.g, 90);
    EXPECT_GT(corner.r, 50);
    EXPECT_LT(corner.g + corner.b, 30) << "the corner shows the blood screen, not the level";
    fs::remove_all(run.dir);
}

// Level 2: its two soldiers killed, the follow-up wave comes 4.5 s later already fighting; the wave
// killed too, the level completes with level 2's reward (no unlock: level 2 was not the highest open).
TEST(GameScene, LevelTwosWaveFollowsItsFirstTwoAndTheFourKillsCompleteIt) {
    const GameRun run = run_game("wave", R"(
{"do":"set_pref","key":"L_No","int":1,"at":0.1}
{"do":"tap","path":"Canvas/Main_Menu/Play"}
{"do":"call","path":"Levels/Level_2/Enemy","method":"Damage","arg":1000.0,"after":0.5}
{"do":"call","path":"Levels/Level_2/Enemy[1]","method":"Damage","arg":1000.0}
{"do":"dump","path":"Levels/Level_2/Enemy[2]","after":4.3}
{"do":"dump","path":"Levels/Level_2/Enemy[2]","after":0.4}
{"do":"call","path":"Levels/Level_2/Enemy[2]","method":"Damage","arg":1000.0}
{"do":"call","path":"Levels/Level_2/Enemy[3]","method":"Damage","arg":1000.0}
{"do":"dump","path":"Canvas/Level_Complete_Panel","after":8.1}
{"do":"dump","component":"Game_Controller"}
{"do":"quit"}
)", 0);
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
    EXPECT_TRUE(run.writes("Unlocked_Levels").empty());
    const std::vector<json> cash = run.writes("Cash");
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0]["value"], 1500 + 2000);
    fs::remove_all(run.dir);
}

// Level 1 won by playing it: the SMG equipped in the armory, the player turns with drags on the
// look area, walks with the stick, aims and holds the fire button. No call reaches a soldier.
TEST(GameScene, LevelOneIsWonWithTheSmgThroughRealInputsOnly) {
    const GameRun run = run_game("fight1", R"(
{"do":"set_pref","key":"Status: SMG","string":"Equipped","at":0.1}
{"do":"tap","path":"Canvas/Main_Menu/Play"}
{"do":"look","dx":64.4,"dy":0,"for":0.5,"after":1.0}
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
)", 0);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 6u) << run.output;
    auto label = [](const json& dump) { return component(dump, "Text")["fields"]["text"].get<std::string>(); };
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

TEST(GameScene, TheMenusPlayButtonStartsTheSavedLevel) {
    const GameRun run = run_game("menu", R"(
{"do":"set_pref","key":"L_No","int":1,"at":0.2}
{"do":"tap","path":"Canvas/Main_Menu/Play"}
{"do":"dump","component":"Game_Controller","after":0.5}
{"do":"quit"}
)", 0);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    std::vector<int> scenes;
    for (const json& line : run.trace) {
        if (line["type"] == "scene") scenes.push_back(line["index"]);
    }
    EXPECT_EQ(scenes, (std::vector<int>{0, 1}));
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(component(dumps[0], "Game_Controller")["fields"]["Lvl"], 1);
}

}  // namespace
