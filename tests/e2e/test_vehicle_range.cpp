// The real executable on the vehicle range (the game scene with level 1's slot
// holding a helicopter, a tank and a deployer, placed as levels place them):
// the tank alerted by its area and destroyed by two rockets fired with HUD taps
// only, the helicopter hovering, hitting the player behind any cover and going
// down under three rockets, each reporting one kill whatever hits the wreck.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game_run.h"

namespace {

using e2e::component;
using e2e::GameRun;
using e2e::run_game;
using nlohmann::json;
namespace fs = std::filesystem;

// The range as a content folder of its own, written once by the generator.
const std::string& range_content() {
    static const std::string dir = [] {
        const fs::path out = fs::temp_directory_path() / ("e2e-range-" + std::to_string(::getpid()));
        const std::string cmd =
            LEVELGEN_BINARY " --vehicle-range " + out.string() + " --content " CONTENT_DIR " > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out.string();
    }();
    return dir;
}

const char* const kRangeSaved = R"({"do":"set_pref","key":"FirstTime","string":"false"}
{"do":"set_pref","key":"Status: M-1911","string":"Equipped"}
{"do":"set_pref","key":"Status: RPG-80","string":"Equipped"}
)";

const json& fields(const json& dump, const std::string& type) { return component(dump, type)["fields"]; }

std::vector<std::string> log_lines(const GameRun& run, const std::string& text) {
    std::vector<std::string> out;
    for (const json& line : run.trace) {
        if (line["type"] == "log" && line["text"] == text) out.push_back(text);
    }
    return out;
}

// The player walks in at the start: the area alerts the tank, which holds its firing position and
// turns its turret's back to the player. SWITCH brings up the launcher; the first rocket leaves 700,
// the second destroys it: wreck, explosion, "Untagged", one kill.
TEST(VehicleRange, TheTankIsAlertedAndTwoRocketsFiredFromTheHudDestroyIt) {
    const GameRun run = run_game("range-tank", R"(
{"do":"dump","component":"Game_Controller","at":0.5}
{"do":"tap","path":"Canvas/HUD/Controls/Switch"}
{"do":"dump","path":"Levels/Level_1/Tank","after":1.5}
{"do":"dump","path":"Levels/Level_1/Tank/Body/Turret"}
{"do":"dump","path":"Player/PlayerController"}
{"do":"press","path":"Canvas/HUD/Controls/Fire","after":2.0}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.1}
{"do":"dump","path":"Levels/Level_1/Tank","after":1.0}
{"do":"press","path":"Canvas/HUD/Controls/Fire","after":3.5}
{"do":"release","path":"Canvas/HUD/Controls/Fire","after":0.1}
{"do":"dump","path":"Levels/Level_1/Tank","after":1.0}
{"do":"dump","path":"Levels/Level_1/Tank/Explosion"}
{"do":"call","path":"Levels/Level_1/Tank","method":"Rocket_Damage","arg":800}
{"do":"call","path":"Levels/Level_1/Tank","method":"Damage","arg":60}
{"do":"dump","component":"Game_Controller","after":0.5}
{"do":"screenshot","file":"@OUT@/tank.png"}
{"do":"quit"}
)", 1, kRangeSaved, true, range_content());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 8u) << run.output;
    EXPECT_EQ(fields(dumps[0], "Game_Controller")["Lvl"], 0);
    EXPECT_EQ(fields(dumps[0], "Game_Controller")["Total_No_ofEnemies"], 4) << "both helicopters and both vehicles";

    // Alerted by the area round the start, in place at its firing position, not destroyed yet.
    const json& alerted = fields(dumps[1], "Enemy_vehicleController");
    EXPECT_TRUE(alerted["Alert"].get<bool>());
    EXPECT_EQ(alerted["Health"], 1500);
    // The turret's forward axis points away from the player: its yaw is the bearing from the player.
    const json& turret = dumps[2]["position"];
    const json& player = dumps[3]["position"];
    const double away = std::atan2(turret[0].get<double>() - player[0].get<double>(),
                                   turret[2].get<double>() - player[2].get<double>()) * 180 / M_PI;
    double off = std::fmod(dumps[2]["euler"][1].get<double>() - away + 540.0, 360.0) - 180.0;
    EXPECT_LT(std::abs(off), 5.0) << "turret yaw " << dumps[2]["euler"][1] << ", bearing " << away;

    EXPECT_EQ(fields(dumps[4], "Enemy_vehicleController")["Health"], 700) << "the first rocket";
    const json& wreck = dumps[5];
    EXPECT_TRUE(fields(wreck, "Enemy_vehicleController")["Dead"].get<bool>()) << "the second rocket";
    // -100 after the rocket, and 10 more from its own explosion's blast reaching the wreck.
    EXPECT_EQ(fields(wreck, "Enemy_vehicleController")["Health"], -110);
    EXPECT_EQ(wreck["tag"], "Untagged");
    EXPECT_TRUE(dumps[6]["active"].get<bool>()) << "the explosion went off";
    EXPECT_EQ(log_lines(run, "Tank Destroyed").size(), 4u)
        << "the second rocket, its own blast and the two hits on the wreck";
    EXPECT_EQ(fields(dumps[7], "Game_Controller")["Total_EKilled"], 1) << "one kill, whatever hits the wreck";
    fs::remove_all(run.dir);
}

// The helicopter flies to its first point and hovers, hitting the player (0.4 a shot before the
// armour) although it has no line of sight test; the integer rule shows in its health, and the third
// rocket brings it down: it falls as a body showing its wreck, leaves the enemy count, one kill.
TEST(VehicleRange, TheHelicopterHoversFiresAndGoesDownUnderThreeRockets) {
    const GameRun run = run_game("range-heli", R"(
{"do":"dump","path":"Player/PlayerController","at":0.5}
{"do":"call","path":"Levels/Level_1/Heli","method":"Damage","arg":100}
{"do":"dump","path":"Levels/Level_1/Heli"}
{"do":"call","path":"Levels/Level_1/Heli","method":"Damage","arg":7}
{"do":"dump","path":"Levels/Level_1/Heli"}
{"do":"call","path":"Levels/Level_1/Heli","method":"Damage","arg":2}
{"do":"dump","path":"Levels/Level_1/Heli"}
{"do":"call","path":"Levels/Level_1/Heli","method":"Rocket_Damage","arg":800}
{"do":"call","path":"Levels/Level_1/Heli","method":"Rocket_Damage","arg":800}
{"do":"dump","path":"Levels/Level_1/Heli","after":6.0}
{"do":"dump","path":"Player/PlayerController"}
{"do":"call","path":"Levels/Level_1/Heli","method":"Rocket_Damage","arg":800}
{"do":"dump","path":"Levels/Level_1/Heli","after":0.05}
{"do":"dump","path":"Levels/Level_1/Heli","after":2.0}
{"do":"call","path":"Levels/Level_1/Heli","method":"Rocket_Damage","arg":800}
{"do":"dump","component":"Game_Controller","after":0.1}
{"do":"screenshot","file":"@OUT@/heli.png"}
{"do":"quit"}
)", 1, kRangeSaved, true, range_content());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.faults(), std::vector<std::string>{});
    const std::vector<json> dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 9u) << run.output;
    const auto health = [&](size_t k) { return fields(dumps[k], "Enemy_Helicopter_Controller")["Health"]; };
    EXPECT_EQ(health(1), 2160) << "100 takes 40";
    EXPECT_EQ(health(2), 2158) << "7 takes 2";
    EXPECT_EQ(health(3), 2158) << "2 takes nothing";
    EXPECT_EQ(health(4), 558) << "two rockets leave it flying";
    EXPECT_FALSE(fields(dumps[4], "Enemy_Helicopter_Controller")["Dead"].get<bool>());
    const float before = fields(dumps[0], "playercontroller")["hitpoints"].get<float>();
    const float after = fields(dumps[5], "playercontroller")["hitpoints"].get<float>();
    EXPECT_LT(after, before) << "a hover's shots hit";

    const json& falling = dumps[6];
    const json& fallen = dumps[7];
    EXPECT_TRUE(fields(falling, "Enemy_Helicopter_Controller")["Dead"].get<bool>());
    EXPECT_EQ(falling["tag"], "Untagged") << "a later count of the enemies leaves it out";
    EXPECT_FALSE(component(falling, "RigidBody").is_null()) << "it falls as a physics body";
    EXPECT_LT(fallen["position"][1].get<double>(), falling["position"][1].get<double>() - 3);
    EXPECT_EQ(log_lines(run, "Heli Destroyed").size(), 2u) << "the third rocket and the one into the wreck";
    EXPECT_EQ(fields(dumps[8], "Game_Controller")["Total_EKilled"], 1);
    fs::remove_all(run.dir);
}

}  // namespace
