// Every weapon item of the armory as the rig carries it: a weapon of its class, brought up by
// the inventory, fired with the HUD's fire button, spending what it holds, without a complaint.
#include <map>
#include <set>

#include "engine/physics/collider.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"
#include "game/player/weapons/generic_shooter.h"
#include "game_scene.h"

using test::Complaints;
using test::GameScene;

namespace {

// The class of each firearm item; the launchers and the bombs are the throwables'.
const std::map<std::string, std::string> kClasses = {
    {"M-1911", "genericShooter"},
    {"SMG", "genericShooter"},
    {"CS_125", "genericShooter"},
    {"JH-52", "revolver"},
    {"DG-66", "akimboShooter"},
    {"MS-122", "genericShooter"},
    {"RT-21", "pulser"},
    {"CB-34", "crossbow"},
    {"AK-74", "genericShooter"},
    {"ABR-45", "Thumper"},
    {"LB-VORTOX", "pulser"},
    {"AUG-65", "genericShooter"},
    {"AS-33", "genericShooter"},
    {"SCAR-22", "genericShooter"},
    {"SG-711", "slugger"},
    {"FT-FF", "flamethrower"},
    {"RSA-SNIPER", "sniper"},
    {"M4-SNIPER", "sniper"},
    {"T91-SNIPER", "sniper"},
    {"M44-SNIPER", "sniper"},
    {"SHOTGUN", "shotgun"},
    {"HMG-900", "machinegun"},
    {"DHMG-1000", "minigun"},
    {"REMINGTON-1100 SHOTGUN", "blaster"},
    {"AK-47 Assault Rifle", "genericShooter"},
    {"M4-A1 Assault Rifle", "genericShooter"},
    {"AK-9 Rifle", "genericShooter"},
};

TEST(GameWeapons, EveryWeaponItemIsCarriedBroughtUpAndFiredWithTheFireButton) {
    Complaints complaints;
    GameScene scene(0);
    for (const auto& [item, cls] : kClasses) scene.prefs.set_string(keys::Status(item), keys::Equipped);
    scene.content().scenes().load_scene_now(1);  // the inventory reads the statuses as the level starts
    scene.without_levels();
    auto& inventory = *scene.at("Player/PlayerController").get_component<weaponselector>();
    std::map<std::string, std::string> tried;
    scene.driver.run_for(1.0);
    for (size_t round = 0; round < kClasses.size(); ++round) {
        engine::GameObject* slot = inventory.Weapons[static_cast<size_t>(inventory.weaponIndex)].get();
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->active_self()) << slot->name();
        auto* weapon = slot->get_component<genericShooter>();
        ASSERT_NE(weapon, nullptr) << slot->name() << " has no weapon";
        tried[slot->name()] = weapon->type().name;
        // What it holds in all: a weapon with a clip of one or two reloads within the second.
        const int rounds = weapon->currentammo + weapon->ammo;
        UI_Controller::Instance->Fire_Weapon();
        scene.driver.run_for(1.0);
        UI_Controller::Instance->Stop_Fire_Weapon();
        EXPECT_LT(weapon->currentammo + weapon->ammo, rounds) << slot->name() << " did not fire";
        // The next one, once a reload lets the switch through and it is brought up.
        const int32_t before = inventory.weaponIndex;
        inventory.Switch_Weapon();
        scene.driver.run_until([&] { return inventory.weaponIndex != before; }, 300);
        scene.driver.run_for(0.9);
    }
    EXPECT_EQ(tried, kClasses);
    EXPECT_EQ(complaints.lines(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Every impact of the resolver's table has a surface to show on: each tag is on some collider.
TEST(GameWeapons, EverySurfaceTagOfTheImpactTableIsOnTheMap) {
    GameScene scene(0);
    std::set<std::string> tags;
    auto collect = [&](const engine::GameObject& o, auto& self) -> void {
        if (o.get_component<engine::Collider>()) tags.insert(o.tag());
        for (const auto& c : o.children()) self(*c, self);
    };
    collect(scene.at("Map"), collect);
    for (const char* tag : {"Untagged", "concrete", "nodecal", "metal", "wood", "water", "glass"})
        EXPECT_TRUE(tags.count(tag)) << tag;
    // Soldiers carry "Enemy", the blood impact's tag.
    EXPECT_EQ(scene.at("Levels/Level_1/Enemy").tag(), "Enemy");
}

}  // namespace
