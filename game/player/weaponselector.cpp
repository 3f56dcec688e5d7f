/*
 * Keeps track of which weapons the player carries, which one is up and how much spare ammunition
 * each has. Weapons, HaveWeapons and WeaponsAmmo are parallel lists indexed by slot. awake() fills
 * the carried flags from the saved preferences and picks the first weapon, start() brings it up,
 * and update() then turns the switch_W and hideweapons flags into routines. Those routines message
 * a weapon to retract, wait, and toggle its object, so the indices change at once while the models
 * follow a fraction of a second later.
 */
#include "game/player/weaponselector.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/mission/keys.h"
#include "game/player/playercontroller.h"

using engine::GameObject;
using engine::SendOptions;

void weaponselector::reflect(engine::TypeBuilder<weaponselector>& t) {
    t.field("Weapons", &weaponselector::Weapons)
        .field("HaveWeapons", &weaponselector::HaveWeapons)
        .field("WeaponsAmmo", &weaponselector::WeaponsAmmo)
        .field("grenade", &weaponselector::grenade)
        .field("lastGrenade", &weaponselector::lastGrenade)
        .field("selectInterval", &weaponselector::selectInterval)
        .field("nextselect", &weaponselector::nextselect)
        .field("previousWeapon", &weaponselector::previousWeapon)
        .field("switchsound", &weaponselector::switchsound)
        .field("myaudioSource", &weaponselector::myaudioSource)
        .field("uiswitchsound", &weaponselector::uiswitchsound)
        .field("myaudio", &weaponselector::myaudio)
        .field("canswitch", &weaponselector::canswitch)
        .field("hideweapons", &weaponselector::hideweapons)
        .field("oldhideweapons", &weaponselector::oldhideweapons)
        .field("ammotext", &weaponselector::ammotext)
        .field("grenadetext", &weaponselector::grenadetext)
        .field("currentammo", &weaponselector::currentammo)
        .field("AIM", &weaponselector::AIM)
        .field("oldAmmo", &weaponselector::oldAmmo)
        .field("oldTotalAmmo", &weaponselector::oldTotalAmmo)
        .field("currentweapon", &weaponselector::currentweapon)
        .field("Start_Weapon", &weaponselector::Start_Weapon)
        .field("weaponIndex", &weaponselector::weaponIndex)
        .field("switch_W", &weaponselector::switch_W)
        .field("playercontrol", &weaponselector::playercontrol)
        .field("inventoryOn", &weaponselector::inventoryOn)
        .field("oldinventoryOn", &weaponselector::oldinventoryOn)
        .method("Switch_Weapon", &weaponselector::Switch_Weapon)
        .method("InitCurrentWeaponAmmo", &weaponselector::InitCurrentWeaponAmmo)
        .method("UpdateCurrentWeaponAmmo", &weaponselector::UpdateCurrentWeaponAmmo)
        .method("playSwithSound", &weaponselector::playSwithSound)
        .method("selectWeapon", &weaponselector::selectWeapon)
        .method("hidecurrentWeapon", &weaponselector::hidecurrentWeapon)
        .method("unhidecurrentWeapon", &weaponselector::unhidecurrentWeapon);
}

// Both failures, an index out of range and an unset entry, are logged and give null, so callers
// only need a null check.
GameObject* weaponselector::slot(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= Weapons.size()) {
        engine::log::error(game_object().path() + " (weaponselector): slot " + std::to_string(index) +
                           " is not in Weapons (" + std::to_string(Weapons.size()) + " slots)");
        return nullptr;
    }
    GameObject* object = Weapons[static_cast<size_t>(index)].get();
    if (!object) {
        engine::log::error(game_object().path() + " (weaponselector): Weapons[" + std::to_string(index) +
                           "] is not set");
    }
    return object;
}

// -1 means the slot has no ammunition entry, and show_ammo() blanks the label for it. A stored -1
// reads the same way.
int32_t weaponselector::spare(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= WeaponsAmmo.size()) return -1;
    return WeaponsAmmo[static_cast<size_t>(index)];
}

void weaponselector::awake() {
    playercontrol = get_component<playercontroller>();
    // Everything starts inactive, whatever the scene had switched on; selectWeapon() later
    // activates the chosen one.
    for (const auto& weapon : Weapons) {
        if (GameObject* o = weapon.get()) o->set_active(false);
    }

    // Carried exactly when the armory left the item equipped.
    HaveWeapons.assign(Weapons.size(), SlotFlag(false));
    for (size_t i = 0; i < Weapons.size(); ++i) {
        if (const GameObject* o = Weapons[i].get()) {
            HaveWeapons[i] = prefs().get_string(keys::Status(o->name()), "") == keys::Equipped;
        } else {
            engine::log::error(game_object().path() + " (weaponselector): Weapons[" + std::to_string(i) +
                               "] is not set");
        }
    }
    // Remote and fire bombs are carried by count, whatever their status says.
    auto carry_by_count = [&](size_t index, const char* key) {
        // A count below 1 leaves the flag as the status set it: this step can add a bomb slot but
        // does not take one away.
        if (prefs().get_int(key, 0) < 1) return;
        if (index < HaveWeapons.size()) {
            HaveWeapons[index] = true;
        } else {
            engine::log::error(game_object().path() + " (weaponselector): Weapons has " +
                               std::to_string(Weapons.size()) + " slots, so slot " + std::to_string(index) +
                               " for " + key + " cannot be carried");
        }
    };
    carry_by_count(kRemoteBombSlot, keys::C40_Count);
    carry_by_count(kFireBombSlot, keys::M_Count);

    // The last slot is never the starting weapon: it is reached only by switching.
    bool found = false;
    // Writing the bound as i + 1 < size() leaves out the last slot and also holds for an empty
    // list, where size() - 1 would wrap to a huge unsigned value. With 5 slots, 0 to 3 are tried.
    for (size_t i = 0; i + 1 < HaveWeapons.size(); ++i) {
        if (HaveWeapons[i]) {
            Start_Weapon = weaponIndex = static_cast<int32_t>(i);
            found = true;
            break;
        }
    }
    // With nothing carried below the last slot, slot 0 is brought up.
    currentweapon = found ? Start_Weapon : 0;
    // Amounts already in the list are kept; only an empty one is filled with a zero for each slot.
    if (WeaponsAmmo.empty()) WeaponsAmmo.assign(Weapons.size(), 0);
}

void weaponselector::start() {
    // The first selector to start becomes the shared Instance; a later one does not replace it
    // while it is set.
    if (!Instance) Instance = this;
    start_routine(selectWeapon(currentweapon));
}

void weaponselector::on_disable() {
    // Deactivation ended the routines; a later change of hideweapons must be acted on again.
    hide_change_running_ = false;
}

void weaponselector::show_ammo() {
    // Through a switch the clip count is still the one of the weapon being put away while the spare
    // count is already the next one's ("1 / 64", the launcher's rocket over the pistol's rounds): the
    // label keeps what it showed until the next weapon has been up for a frame and reported its own.
    const GameObject* in_hands = currentweapon >= 0 && static_cast<size_t>(currentweapon) < Weapons.size()
                                     ? Weapons[static_cast<size_t>(currentweapon)].get()
                                     : nullptr;
    const bool up = in_hands && in_hands->active_self();
    // Needs the weapon up in two successive calls. On the first call after activation
    // in_hands_last_frame_ is still false and the label stays; on the second the weapon's own clip
    // count is taken. During a switch the new weapon is still inactive, which resets this to
    // false.
    const bool reported = up && in_hands_last_frame_;
    in_hands_last_frame_ = up;
    if (!reported) return;
    const int32_t total = spare(currentweapon);
    // The text is rebuilt only when a number changes. Clip 7 with 64 spare gives "7 / 64"; a spare
    // count of -1 gives an empty label.
    if (currentammo == oldAmmo && total == oldTotalAmmo) return;
    oldAmmo = currentammo;
    oldTotalAmmo = total;
    if (engine::Text* label = ammotext.get()) {
        label->text =
            total == -1 ? std::string() : std::to_string(currentammo) + " / " + std::to_string(total);
    }
}

void weaponselector::update() {
    show_ammo();
    if (engine::Text* label = grenadetext.get()) {
        std::string shown = std::to_string(grenade);
        if (label->text != shown) label->text = std::move(shown);
    }

    // The inventory grid: while it is shut (nothing in the game opens it) the player answers the stick.
    if (playercontroller* body = playercontrol.get()) body->respondstoInput = !inventoryOn;

    // One change runs at a time, and a flag flipped meanwhile is caught afterwards. If hideweapons
    // turns true and then false 0.1 s later, hide() still finishes at about 0.15 s and records
    // true; the next update sees the mismatch and starts unhide().
    if (hideweapons != oldhideweapons && !hide_change_running_) {
        hide_change_running_ = true;
        start_routine(hideweapons ? hide(weaponIndex, true) : unhide(weaponIndex, true));
    }

    // switch_W is cleared only inside this block, so a request that comes too early, or while
    // weapons are hidden, stays pending until the conditions allow it. With selectInterval 0.5, a
    // switch at 12.0 s holds the next one back until after 12.5 s.
    if (switch_W && time().time > nextselect && canswitch && !hideweapons) {
        nextselect = static_cast<float>(time().time) + selectInterval;
        if (engine::AudioSource* click = myaudio.get(); click && uiswitchsound)
            click->play_one_shot(uiswitchsound);
        // Must come before weaponIndex is overwritten below, since it needs the slot of the
        // outgoing weapon. That weapon goes off after 0.15 s, well before the new one comes up at
        // 0.5 s.
        start_routine(hidecurrentWeapon(weaponIndex));
        // The next carried slot above the one in the hands, else back to the first one.
        int32_t next = Start_Weapon;
        // With slots 0, 2 and 5 carried and 2 in the hands, the search starts at 3 and finds 5;
        // from 5 it finds nothing and falls back to Start_Weapon, 0. The max keeps a negative
        // weaponIndex from becoming a huge unsigned start.
        for (size_t i = static_cast<size_t>(std::max(weaponIndex + 1, 0)); i < HaveWeapons.size(); ++i) {
            if (HaveWeapons[i]) {
                next = static_cast<int32_t>(i);
                break;
            }
        }
        // Both indices move before the new weapon is active, so ammunition calls made during the
        // switch already act on the new slot.
        weaponIndex = currentweapon = next;
        start_routine(selectWeapon(next));
        switch_W = false;
    }
}

void weaponselector::Switch_Weapon() {
    switch_W = true;
}

// Adds to the current slot's spare count, whereas UpdateCurrentWeaponAmmo() replaces it: on an
// entry of 30, 12 gives 42 here and 12 there. An empty list is filled first, so the call also
// works before awake() has done so.
void weaponselector::InitCurrentWeaponAmmo(int32_t amountAmmo) {
    if (WeaponsAmmo.empty()) WeaponsAmmo.assign(Weapons.size(), 0);
    if (currentweapon < 0 || static_cast<size_t>(currentweapon) >= WeaponsAmmo.size()) {
        engine::log::error(game_object().path() + " (weaponselector): currentweapon " +
                           std::to_string(currentweapon) + " has no ammunition entry");
        return;
    }
    WeaponsAmmo[static_cast<size_t>(currentweapon)] += amountAmmo;
}

void weaponselector::UpdateCurrentWeaponAmmo(int32_t amountAmmo) {
    if (currentweapon < 0 || static_cast<size_t>(currentweapon) >= WeaponsAmmo.size()) {
        engine::log::error(game_object().path() + " (weaponselector): currentweapon " +
                           std::to_string(currentweapon) + " has no ammunition entry");
        return;
    }
    WeaponsAmmo[static_cast<size_t>(currentweapon)] = amountAmmo;
}

// Any slot with an entry can be topped up, carried or not. The weapon in the hands is also told,
// and it gets the new total rather than the amount picked up: 64 plus 20 sends 84.
void weaponselector::PickAmmo(int32_t weaponNumber, int32_t amountAmmo) {
    if (weaponNumber < 0 || static_cast<size_t>(weaponNumber) >= WeaponsAmmo.size()) {
        engine::log::error(game_object().path() + " (weaponselector): ammunition for slot " +
                           std::to_string(weaponNumber) + ", which is not in WeaponsAmmo");
        return;
    }
    int32_t& entry = WeaponsAmmo[static_cast<size_t>(weaponNumber)];
    entry += amountAmmo;
    if (weaponNumber == currentweapon) {
        if (GameObject* weapon = slot(weaponNumber)) weapon->broadcast_message("pickAmmo", entry);
    }
}

void weaponselector::showAIM(bool show) {
    if (GameObject* aim = AIM.get()) aim->set_active(show);
}

void weaponselector::playSwithSound() {
    if (engine::AudioSource* source = myaudioSource.get(); source && switchsound) {
        source->play_one_shot(switchsound, 1);
    }
}

engine::Routine weaponselector::selectWeapon(int32_t index) {
    // Held as a Ref across the wait, because the object may be destroyed in that half second; it
    // is fetched again before being switched off.
    engine::Ref<GameObject> previous = slot(previousWeapon);
    if (GameObject* p = previous.get())
        p->broadcast_message("doRetract", {}, SendOptions::DontRequireReceiver);
    co_await engine::wait(0.5f);
    // Off comes before on: when previousWeapon and index name the same slot, as can happen at the
    // start, the weapon must end up active.
    if (GameObject* p = previous.get()) p->set_active(false);
    if (GameObject* weapon = slot(index)) {
        weapon->set_active(true);
        weapon->broadcast_message("doNormal", {}, SendOptions::DontRequireReceiver);
    }
}

// Puts a weapon away for a switch. Passing false leaves hide_change_running_ alone, since that
// flag belongs to the changes update() starts from hideweapons.
engine::Routine weaponselector::hidecurrentWeapon(int32_t index) {
    return hide(index, false);
}
engine::Routine weaponselector::unhidecurrentWeapon(int32_t index) {
    return unhide(index, false);
}

// Retracts first and deactivates after 0.15 s, so the weapon has time to react to doRetract while
// still active. The slot is looked up before the wait, so a later switch does not alter which
// weapon goes off.
engine::Routine weaponselector::hide(int32_t index, bool for_change) {
    engine::Ref<GameObject> weapon = slot(index);
    if (GameObject* w = weapon.get()) w->broadcast_message("doRetract", {}, SendOptions::DontRequireReceiver);
    co_await engine::wait(0.15f);
    if (GameObject* w = weapon.get()) w->set_active(false);
    // A change records the state it acted on: had it copied the flag, a climb shorter than the
    // wait would leave the weapon put away with nothing left to bring it back.
    oldhideweapons = for_change ? true : hideweapons;
    if (for_change) hide_change_running_ = false;
}

// The wait comes first here, and the slot is looked up only after it. doNormal follows activation,
// so the weapon is already active when the message reaches it.
engine::Routine weaponselector::unhide(int32_t index, bool for_change) {
    co_await engine::wait(0.15f);
    if (GameObject* weapon = slot(index)) {
        weapon->set_active(true);
        weapon->broadcast_message("doNormal", {}, SendOptions::DontRequireReceiver);
    }
    // As in hide(), a change records the state it acted on, here false, so a flag raised again
    // during the wait still differs and gets its own hide.
    oldhideweapons = for_change ? false : hideweapons;
    if (for_change) hide_change_running_ = false;
}
