// The game scene as content: it loads, plays without a complaint, and holds
// what the mission flow and the menu count on.
#include <set>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/playercontroller.h"
#include "game/player/weaponselector.h"
#include "game_scene.h"

using test::Complaints;
using test::GameScene;

namespace {

// Both populated levels, with every soldier alerted and fighting for a while (shots, rockets,
// grenades, hit reactions, the wave of level 2 released) and the player kept alive.
TEST(GameContent, BothPopulatedLevelsPlayWithoutAWarningOrAnError) {
    for (int index : {0, 1}) {
        // Declared ahead of the scene so that the sink is already listening while the content
        // loads: a warning raised during loading fails the test just like one raised in play.
        Complaints complaints;
        GameScene scene(index);
        auto& player = *scene.at("Player/PlayerController").get_component<playercontroller>();
        scene.driver.step(30);
        if (index == 1) {
            // Two kill reports release the wave 4.5 s later.
            scene.mission().Kill_Count();
            scene.mission().Kill_Count();
            // At 60 steps a second this is 5 s, half a second more than the wave's delay, so its
            // soldiers are active before the loop below picks whom to alert.
            scene.driver.step(300);
        }
        // The list holds inactive soldiers too, so the active check below decides who gets
        // alerted; a wave member that is still waiting is passed over.
        for (Enemy_Controller* s : scene.soldiers_of("Levels/Level_" + std::to_string(index + 1))) {
            if (s->game_object().active_in_hierarchy()) s->Active_Enemy();
        }
        // Twenty seconds of play. Hit points are refilled before each step, so damage from one
        // step never adds up with the next and the fight goes on for the whole stretch.
        for (int i = 0; i < 20 * 60; ++i) {
            player.hitpoints = 100;
            scene.driver.step();
        }
        EXPECT_EQ(complaints.lines(), std::vector<std::string>{}) << "level index " << index;
        // Shows that the world clock really ran. Level index 0 takes 30 + 1200 steps, about 20.5
        // s, so a clock that stopped or slowed during the fight would miss the mark.
        EXPECT_GT(scene.world.time().time, 20);
    }
}

// The menu promises 2 enemies to kill in level 1 and 4 in level 2.
TEST(GameContent, TheLevelTableHasTenLevelsAndTheEnemyCountsTheMenuShows) {
    struct Case {
        int index;
        int enemies;
        size_t waves;
    };
    for (const Case& c : {Case{0, 2, 0}, Case{1, 4, 1}}) {
        GameScene scene(c.index);
        Game_Controller& mission = scene.mission();
        // Has to stop the test on failure, because the table is indexed with the case's index
        // further down.
        ASSERT_EQ(mission.Levels_Info.size(), 10u);
        std::set<engine::GameObject*> roots;
        for (const Level_Info& level : mission.Levels_Info) {
            ASSERT_TRUE(level.Level);
            ASSERT_TRUE(level.Player_StartPosition);
            // Collecting pointers in a set exposes sharing: if two levels used the same root, the
            // set would end up with 9 entries instead of 10.
            roots.insert(level.Level.get());
        }
        EXPECT_EQ(roots.size(), 10u) << "each level has a root of its own";
        scene.driver.step();
        const Level_Info& level = mission.Levels_Info[static_cast<size_t>(c.index)];
        ASSERT_EQ(level.Waves_Count.size(), c.waves);
        // Begins with the mission's own total and adds each wave member still waiting. For level
        // index 1 the two together must make 4; for index 0 there is no wave, so the total alone
        // must be 2.
        int total = mission.Total_No_ofEnemies;
        for (const Level_Details& wave : level.Waves_Count) {
            for (const auto& member : wave.Waves) {
                ASSERT_TRUE(member);
                // Checks the member's own flag, not the hierarchy's, since the root of the chosen
                // level is on and cannot be what keeps the member hidden.
                EXPECT_FALSE(member->active_self()) << member->path() << " waits for its wave";
                EXPECT_TRUE(member->get_component<Enemy_Controller>()) << member->path();
                ++total;
            }
        }
        EXPECT_EQ(total, c.enemies) << "level index " << c.index;
        // Only the chosen level is in play.
        for (size_t i = 0; i < mission.Levels_Info.size(); ++i) {
            EXPECT_EQ(mission.Levels_Info[i].Level->active_self(), static_cast<int>(i) == c.index);
        }
    }
}

TEST(GameContent, LevelsOneAndTwoFieldEveryKindOfSoldierCoverAndBehaviour) {
    // One scene serves both levels: the soldiers are read, not played, and they can be found under
    // the second level's root even though that root is switched off.
    GameScene scene(0);
    std::set<ET> kinds;
    std::set<CT> covers;
    // These flags gather over both levels, so a single soldier showing a behaviour in either one
    // is enough.
    bool patrol = false, stationary = false, to_cover_point = false, roaming = false;
    for (const char* level : {"Levels/Level_1", "Levels/Level_2"}) {
        for (Enemy_Controller* s : scene.soldiers_of(level)) {
            kinds.insert(s->Enemy);
            covers.insert(s->Cover);
            patrol |= s->Walk && s->Walk_Time > 0;
            stationary |= s->StopMovement_Chk;
            // A soldier free to move counts as heading for cover if it has a destination and as
            // roaming if it has none; a stationary one counts as neither, even with a destination
            // set. Patrolling is judged separately and may go with any of them.
            to_cover_point |= static_cast<bool>(s->Destination) && !s->StopMovement_Chk;
            roaming |= !s->Destination && !s->StopMovement_Chk;
            // The soldier contract: named and tagged for the others to find it, a mark point at child 4.
            EXPECT_EQ(s->game_object().name(), "Enemy");
            EXPECT_EQ(s->game_object().tag(), "Enemy");
            EXPECT_GE(s->game_object().child_count(), 5u);
            const size_t type = static_cast<size_t>(s->Enemy);
            // The soldier's kind serves as an index into this table, so the size must be confirmed
            // before the lookups below.
            ASSERT_EQ(s->Enemy_Type.size(), 4u);
            EXPECT_EQ(s->Enemy_Type[type].Weapons.size(), 5u) << s->game_object().path();
            EXPECT_TRUE(s->Enemy_Type[type].Shooting_MuzzleParticles);
            EXPECT_TRUE(s->Bullet && s->Rocket && s->GrenadeToThrow && s->Grenade && s->Rocket_Pos);
        }
    }
    // Comparing whole sets fails on a missing kind and equally on an unexpected one.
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

}  // namespace
