// Pickups in the level: the player walks into one, the inventory gains what it
// holds, and the pickup is gone; anything else walking in leaves it be.
#include <functional>

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/mission/keys.h"
#include "game/player/pickups.h"
#include "game/player/throwables/rpg.h"
#include "player_scene.h"

using namespace test;

namespace {

// The player at the origin with an inventory of three slots, slot 0 carried and in the hands.
weaponselector& with_inventory(PlayerScene& scene) {
    scene.ground();
    scene.build();
    weaponselector& inventory = scene.add_inventory({"M-1911", "SMG", "SHOTGUN"});
    scene.steps(5);
    return inventory;
}

// A pickup's trigger 3 units ahead of the player.
template <class P>
P& pickup(PlayerScene& scene, const std::string& name) {
    GameObject& o = scene.object(name, Vec3(0, 1, 3));
    auto& trigger = o.add_component<engine::BoxCollider>();
    trigger.set_size(Vec3(1));
    trigger.set_trigger(true);
    return o.add_component<P>();
}

void walk_forward(PlayerScene& scene, float seconds) {
    scene.hold_stick(0, 20);
    scene.steps(static_cast<int>(seconds * 60));
    scene.hold_stick(0, 0);
}

TEST(Pickups, WalkingIntoOneAddsItsContentsAndRemovesIt) {
    struct Case {
        const char* what;
        std::function<void(PlayerScene&)> place;
        std::function<bool(const weaponselector&)> gained;
    };
    const std::vector<Case> cases = {
        {"ammunition clip",
         [](PlayerScene& s) {
             auto& clip = pickup<TriggerClip>(s, "Clip");
             clip.weaponNumber = 1;
             clip.ammo = 30;
         },
         [](const weaponselector& inv) { return inv.WeaponsAmmo.size() == 3 && inv.WeaponsAmmo[1] == 30; }},
        {"weapon",
         [](PlayerScene& s) { pickup<TriggerWeapon>(s, "Gun").weaponNumber = 2; },
         [](const weaponselector& inv) { return inv.HaveWeapons.size() == 3 && inv.HaveWeapons[2]; }},
        {"grenade",
         [](PlayerScene& s) { pickup<grenadepickup>(s, "Grenade"); },
         [](const weaponselector& inv) { return inv.grenade == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerScene scene;
        weaponselector& inventory = with_inventory(scene);
        c.place(scene);
        scene.steps(1);
        EXPECT_FALSE(c.gained(inventory)) << "nothing before the player gets there";
        walk_forward(scene, 1.5f);
        EXPECT_TRUE(c.gained(inventory));
        int left = 0;
        scene.world.visit_active([&](GameObject& o) {
            if (o.get_component<Pickup>()) ++left;
        });
        EXPECT_EQ(left, 0) << "the pickup is gone";
    }
}

// A launcher fires the saved rocket count; a box of rockets for its slot adds to that count (the
// slot's spare alone is only a figure on the read-out), and a box for a rifle leaves it alone.
TEST(Pickups, ABoxOfRocketsAddsToTheSavedRocketCount) {
    struct Case {
        int saved;  // -1: never written, the launcher's default two
        int slot;   // 2 holds the launcher
        int expected;
    };
    for (const Case c : {Case{-1, 2, 6}, Case{1, 2, 5}, Case{1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.saved) + " saved, box for slot " + std::to_string(c.slot));
        PlayerScene scene;
        if (c.saved >= 0) scene.prefs.set_int(keys::RPG_Count, c.saved);
        scene.ground();
        scene.build();
        weaponselector& inventory = scene.add_inventory({"M-1911", "SMG", "RPG-80"});
        inventory.Weapons[2]->add_component<RPG>();
        scene.steps(5);
        auto& box = pickup<TriggerClip>(scene, "Rockets");
        box.weaponNumber = c.slot;
        box.ammo = 4;
        walk_forward(scene, 1.5f);
        EXPECT_EQ(inventory.WeaponsAmmo[static_cast<size_t>(c.slot)], 4);
        EXPECT_EQ(scene.prefs.get_int(keys::RPG_Count, RPG::kDefaultCount), c.expected);
    }
}

TEST(Pickups, OnlyThePlayerTakesThemAndABadSlotIsReportedAndLeft) {
    PlayerScene scene;
    weaponselector& inventory = with_inventory(scene);
    // A crate sliding through the grenade leaves it where it is.
    pickup<grenadepickup>(scene, "Grenade");
    GameObject& crate = scene.object("Crate", Vec3(0, 1, 6));
    crate.add_component<engine::BoxCollider>().set_size(Vec3(0.5f));
    auto& body = crate.add_component<engine::RigidBody>();
    body.set_use_gravity(false);
    body.set_velocity(Vec3(0, 0, -3));
    scene.steps(90);
    EXPECT_EQ(inventory.grenade, 0);
    EXPECT_NE(scene.world.find("Grenade"), nullptr);

    // A weapon for a slot the inventory does not have: logged, and it stays.
    engine::log::Capture log;
    GameObject* grenade = scene.world.find("Grenade");
    scene.world.destroy(*grenade);
    scene.world.destroy(crate);
    pickup<TriggerWeapon>(scene, "Gun").weaponNumber = 7;
    walk_forward(scene, 1.5f);
    EXPECT_TRUE(log.contains("Gun (TriggerWeapon): weaponNumber 7 is not a slot of the inventory (it has 3)"));
    EXPECT_NE(scene.world.find("Gun"), nullptr);
}

}  // namespace
