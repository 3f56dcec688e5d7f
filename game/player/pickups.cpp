/*
 * Hands an item to the inventory of a player who walks into a trigger volume. on_trigger_enter
 * settles which weaponselector to use and passes it to the derived class's give, and only a give
 * that returns true leads on to the sound and the removal. The kinds of pickup differ in nothing
 * but the part of the inventory they change. start looks the inventory up once, and a failed
 * lookup there is made good at the moment of contact.
 */
#include "game/player/pickups.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/mission/keys.h"
#include "game/player/throwables/counted.h"
#include "game/player/throwables/rpg.h"
#include "game/player/weaponselector.h"

void Pickup::reflect(engine::TypeBuilder<Pickup>& t) {
    t.field("player", &Pickup::player);
}

void Pickup::start() {
    if (!player) player = world().find("playerController");
    if (engine::GameObject* p = player.get()) inventory_ = p->get_component_in_parent<weaponselector>();
}

void Pickup::on_trigger_enter(engine::Collider& other) {
    // Once an item has been given, taken_ turns away further contacts, so one pickup cannot be
    // counted twice.
    if (taken_ || other.game_object().tag() != "Player") return;
    weaponselector* inventory = inventory_.get();
    // This result is not stored in inventory_, so a pickup that start left without an inventory
    // searches again at each contact.
    if (!inventory) inventory = other.game_object().get_component_in_parent<weaponselector>();
    if (!inventory) {
        engine::log::error(game_object().path() + " (" + type().name +
                           "): the player that walked in has no weaponselector to take it");
        return;
    }
    // A refusal leaves taken_ false, so the pickup can be tried again at the next entry.
    if (!give(*inventory)) return;
    taken_ = true;
    inventory->playSwithSound();
    world().destroy(game_object());
}

void TriggerClip::reflect(engine::TypeBuilder<TriggerClip>& t) {
    t.base<Pickup>().field("weaponNumber", &TriggerClip::weaponNumber).field("ammo", &TriggerClip::ammo);
}

// Always reports success, so a clip is used up by the first player to touch it. For a launcher the
// box goes into two places: with 3 rockets saved and ammo 2, the saved count becomes 5, and
// PickAmmo still gets the 2 for the slot. With nothing saved yet, the sum starts from
// RPG::kDefaultCount instead of 0.
bool TriggerClip::give(weaponselector& inventory) {
    // A launcher fires the saved rocket count, not its slot's spare: a box of rockets adds to that
    // count, else the read-out would show rockets the tube never fires.
    if (weaponNumber >= 0 && static_cast<size_t>(weaponNumber) < inventory.Weapons.size()) {
        // A slot in range may still hold an empty reference, hence the null test before its
        // components are asked for.
        if (const engine::GameObject* slot = inventory.Weapons[static_cast<size_t>(weaponNumber)].get();
            slot && slot->get_component<RPG>()) {
            throwables::set_count(*this, keys::RPG_Count,
                                  throwables::count(*this, keys::RPG_Count, RPG::kDefaultCount) + ammo);
        }
    }
    inventory.PickAmmo(weaponNumber, ammo);
    return true;
}

void TriggerWeapon::reflect(engine::TypeBuilder<TriggerWeapon>& t) {
    t.base<Pickup>().field("weaponNumber", &TriggerWeapon::weaponNumber);
}

// Valid numbers run from 0 to size - 1: with 26 slots, 25 is accepted, while 26 or -1 is logged
// and leaves the pickup lying. A weapon already carried is accepted too, and the pickup is then
// spent without changing anything.
bool TriggerWeapon::give(weaponselector& inventory) {
    if (weaponNumber < 0 || static_cast<size_t>(weaponNumber) >= inventory.HaveWeapons.size()) {
        engine::log::error(game_object().path() + " (TriggerWeapon): weaponNumber " + std::to_string(weaponNumber) +
                           " is not a slot of the inventory (it has " +
                           std::to_string(inventory.HaveWeapons.size()) + ")");
        return false;
    }
    inventory.HaveWeapons[static_cast<size_t>(weaponNumber)] = true;
    return true;
}

void grenadepickup::reflect(engine::TypeBuilder<grenadepickup>& t) {
    t.base<Pickup>();
}

bool grenadepickup::give(weaponselector& inventory) {
    inventory.grenade += 1;
    return true;
}
