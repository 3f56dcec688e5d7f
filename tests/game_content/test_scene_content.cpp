// The game scene as content: it loads, plays without a complaint, and holds
// what the mission flow and the menu count on.
#include <algorithm>
#include <set>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/frontend/main_menu.h"
#include "game/player/playercontroller.h"
#include "game/player/weaponselector.h"
#include "game_scene.h"

using test::Complaints;
using test::GameScene;

namespace {

// Every populated level, with every soldier alerted and fighting for a minute (shots, rockets,
// grenades, hit reactions, each wave released by as many kill reports as it waits for) and the
// player kept alive.
TEST(GameContent, EveryPopulatedLevelPlaysAMinuteWithoutAWarningOrAnError) {
    for (int index : test::kPopulatedLevels) {
        SCOPED_TRACE("level index " + std::to_string(index));
        Complaints complaints;
        GameScene scene(index);
        auto& player = *scene.at("Player/PlayerController").get_component<playercontroller>();
        const std::string root = "Levels/Level_" + std::to_string(index + 1);
        scene.driver.step(30);
        const Level_Info& level = scene.mission().Levels_Info[static_cast<size_t>(index)];
        double fought = 0;
        auto fight = [&](double seconds) {
            for (Enemy_Controller* s : scene.soldiers_of(root)) {
                if (s->game_object().active_in_hierarchy()) s->Active_Enemy();
            }
            // The level's vehicles, as its alert areas wake them when the player walks in.
            engine::GameObject& level_root = scene.at(root);
            for (size_t i = 0; i < level_root.child_count(); ++i) {
                if (level_root.child(i).name().rfind("Alert_Area", 0) == 0)
                    level_root.child(i).send_message("Alert_Targets", {}, engine::SendOptions::DontRequireReceiver);
            }
            for (int i = 0; i < seconds * 60; ++i) {
                player.hitpoints = 100;
                scene.driver.step();
            }
            fought += seconds;
        };
        for (size_t wave = 0; wave < level.Waves_Count.size(); ++wave) {
            fight(10);
            // The kills the counted total waits for release the wave 4.5 s later.
            const int32_t due = scene.mission().Total_No_ofEnemies - scene.mission().Total_EKilled;
            for (int32_t k = 0; k < due; ++k) scene.mission().Kill_Count();
            fight(5);
            for (const auto& member : level.Waves_Count[wave].Waves) {
                EXPECT_TRUE(member->active_self()) << member->path() << " was released";
            }
        }
        fight(60 - fought);
        EXPECT_EQ(complaints.lines(), std::vector<std::string>{});
        EXPECT_GT(scene.world.time().time, 60);
    }
}

// The menu's count of enemies to kill by level: "2", "4", ..., "4 + Tank", ..., "6 + WarShip Heli".
int menu_count(size_t index) {
    const std::string shown = Main().Enemeies.at(index);
    return std::stoi(shown) + (shown.find('+') != std::string::npos ? 1 : 0);
}

TEST(GameContent, EveryLevelHoldsTheEnemiesTheMenuCountsWithItsWavesWaiting) {
    for (int index : test::kPopulatedLevels) {
        SCOPED_TRACE("level index " + std::to_string(index));
        GameScene scene(index);
        Game_Controller& mission = scene.mission();
        ASSERT_EQ(mission.Levels_Info.size(), 10u);
        std::set<engine::GameObject*> roots;
        for (const Level_Info& level : mission.Levels_Info) {
            ASSERT_TRUE(level.Level);
            ASSERT_TRUE(level.Player_StartPosition);
            roots.insert(level.Level.get());
        }
        EXPECT_EQ(roots.size(), 10u) << "each level has a root of its own";
        scene.driver.step();
        const Level_Info& level = mission.Levels_Info[static_cast<size_t>(index)];
        int total = mission.Total_No_ofEnemies;
        for (const Level_Details& wave : level.Waves_Count) {
            EXPECT_FALSE(wave.Waves.empty());
            for (const auto& member : wave.Waves) {
                ASSERT_TRUE(member);
                EXPECT_FALSE(member->active_self()) << member->path() << " waits for its wave";
                EXPECT_EQ(member->tag(), "Enemy") << member->path();
                ++total;
            }
        }
        EXPECT_EQ(total, menu_count(static_cast<size_t>(index)));
        // Only the chosen level is in play.
        for (size_t i = 0; i < mission.Levels_Info.size(); ++i) {
            EXPECT_EQ(mission.Levels_Info[i].Level->active_self(), static_cast<int>(i) == index);
        }
    }
}

// Between them the levels field every kind of soldier, cover and behaviour; every soldier keeps the contract.
TEST(GameContent, TheLevelsFieldEveryKindOfSoldierCoverAndBehaviour) {
    GameScene scene(0);
    std::set<ET> kinds;
    std::set<CT> covers;
    bool patrol = false, stationary = false, to_cover_point = false, roaming = false;
    for (int index : test::kPopulatedLevels) {
        const std::string level = "Levels/Level_" + std::to_string(index + 1);
        for (Enemy_Controller* s : scene.soldiers_of(level)) {
            kinds.insert(s->Enemy);
            covers.insert(s->Cover);
            patrol |= s->Walk && s->Walk_Time > 0;
            stationary |= s->StopMovement_Chk;
            to_cover_point |= static_cast<bool>(s->Destination) && !s->StopMovement_Chk;
            roaming |= !s->Destination && !s->StopMovement_Chk;
            // The soldier contract: named and tagged for the others to find it, a mark point at child 4.
            EXPECT_EQ(s->game_object().name(), "Enemy");
            EXPECT_EQ(s->game_object().tag(), "Enemy");
            EXPECT_GE(s->game_object().child_count(), 5u);
            const size_t type = static_cast<size_t>(s->Enemy);
            ASSERT_EQ(s->Enemy_Type.size(), 4u);
            EXPECT_EQ(s->Enemy_Type[type].Weapons.size(), 5u) << s->game_object().path();
            EXPECT_TRUE(s->Enemy_Type[type].Shooting_MuzzleParticles);
            EXPECT_TRUE(s->Bullet && s->Rocket && s->GrenadeToThrow && s->Grenade && s->Rocket_Pos);
        }
    }
    EXPECT_EQ(kinds, (std::set<ET>{ET::Shotgun, ET::Rifle, ET::Rocket, ET::Sniper}));
    EXPECT_EQ(covers, (std::set<CT>{CT::Hide, CT::Sit, CT::Reload}));
    EXPECT_TRUE(patrol);
    EXPECT_TRUE(stationary);
    EXPECT_TRUE(to_cover_point);
    EXPECT_TRUE(roaming);
}

// Every slot is named like its armory item, or the saved status would never carry it.
TEST(GameContent, TheInventoryHasASlotNamedForEachArmoryWeaponWithTheBombsAt24And25) {
    const std::set<std::string> armory = {"SMG",
                                          "M-1911",
                                          "RSA-SNIPER",
                                          "AK-74",
                                          "CS_125",
                                          "ABR-45",
                                          "JH-52",
                                          "M4-SNIPER",
                                          "LB-VORTOX",
                                          "DG-66",
                                          "MS-122",
                                          "SHOTGUN",
                                          "FT-FF",
                                          "RT-21",
                                          "T91-SNIPER",
                                          "HMG-900",
                                          "AUG-65",
                                          "RPG-80",
                                          "AS-33",
                                          "SCAR-22",
                                          "CB-34",
                                          "DHMG-1000",
                                          "SG-711",
                                          "M44-SNIPER",
                                          "REMINGTON-1100 SHOTGUN",
                                          "AK-47 Assault Rifle",
                                          "M4-A1 Assault Rifle",
                                          "AK-9 Rifle",
                                          "MRO-A Launcher",
                                          "C-40",
                                          "MOLOTOV"};
    GameScene scene(0);
    auto& inventory = *scene.at("Player/PlayerController").get_component<weaponselector>();
    // Guards the fixed lookups of slots 24 and 25, which need at least 26 entries.
    ASSERT_GE(inventory.Weapons.size(), 26u);
    EXPECT_EQ(inventory.Weapons[24]->name(), "C-40");
    EXPECT_EQ(inventory.Weapons[25]->name(), "MOLOTOV");
    std::set<std::string> names;
    for (const auto& slot : inventory.Weapons) {
        ASSERT_TRUE(slot);
        // Catches a slot whose name matches no armory item; the set comparison after the loop
        // covers the other direction, an armory item left without a slot.
        EXPECT_TRUE(armory.count(slot->name())) << slot->name() << " is not an armory item";
        names.insert(slot->name());
        EXPECT_FALSE(slot->get_components_in_children<engine::MeshRenderer>(true).empty())
            << slot->name() << " has no model";
        EXPECT_EQ(slot->layer(), 12) << slot->name() << " is drawn by the weapon camera only";
    }
    EXPECT_EQ(names, armory) << "one slot per weapon, each once";
}

// What the soldiers and the mission controller reach on the rig by position and name.
TEST(GameContent, ThePlayerRigIsWhereTheSoldiersAndTheMissionLookForIt) {
    GameScene scene(0);
    engine::GameObject& rig = scene.at("Player/PlayerController");
    EXPECT_EQ(rig.tag(), "Player");
    EXPECT_TRUE(rig.active_self());
    ASSERT_GE(rig.child_count(), 1u);
    // The path goes by child order alone, so reordering the rig's children breaks it even if no
    // name changes. The name check that follows tells whether the right object was reached.
    engine::GameObject& aim = rig.child(0).child(0).child(1);
    EXPECT_EQ(aim.name(), "Aim_Point");
    // Measured from the rig's own origin, so the ground height at the start point does not matter:
    // a rig at 0.2 with its aim point at 1.6 gives 1.4, which is within range.
    const float chest = aim.transform().position().y - rig.transform().position().y;
    EXPECT_GT(chest, 1.0f);
    EXPECT_LT(chest, 1.6f);
    // The start marker's heading went to the rig's first child, and stays there while the head bobs.
    scene.driver.step(60);
    const Level_Info& level = scene.mission().Levels_Info[0];
    // After a second without input the rig must still be within 5 cm of its marker, so sliding,
    // sinking or being pushed out of something would show here.
    EXPECT_LT(glm::distance(rig.transform().position(), level.Player_StartPosition->transform().position()),
              0.05f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees
    // of difference.
    EXPECT_GT(std::abs(glm::dot(rig.child(0).transform().rotation(),
                                level.Player_StartPosition->transform().rotation())),
              0.9999f);
}

// The pickups of a level hand over what they show when the player walks into them, and are gone.
TEST(GameContent, WalkingIntoALevelsPickupsGivesTheirAmmunitionAndGrenade) {
    GameScene scene(2);
    scene.driver.step(5);
    engine::GameObject& rig = scene.at("Player/PlayerController");
    auto& inventory = *rig.get_component<weaponselector>();
    const int32_t rounds = inventory.WeaponsAmmo.at(1);
    const int32_t grenades = inventory.grenade;
    for (const char* name : {"Pickup_0", "Pickup_1"}) {
        rig.transform().set_position(scene.at(std::string("Levels/Level_3/") + name).transform().position());
        scene.driver.step(10);
        EXPECT_FALSE(scene.world.find_path(std::string("Levels/Level_3/") + name)) << name << " was taken";
    }
    EXPECT_EQ(inventory.WeaponsAmmo.at(1), rounds + 60) << "the SMG's rounds";
    EXPECT_EQ(inventory.grenade, grenades + 1);
}

}  // namespace
