#pragma once
// The player's weapon inventory for one level: which slots are carried
// (decided once at the level start from the armory's saved statuses and the
// throwable counts), which slot is in the hands, switching on request, the
// spare ammunition of every slot and its label, and the aim overlay. The
// weapons themselves sit on the slot objects; the inventory only activates
// and deactivates those objects and broadcasts named messages to them.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

class playercontroller;

// One carried-or-not flag of the slot table. A plain bool in content and dumps;
// a struct only because a vector of bool cannot hand out the address of an element.
struct SlotFlag {
    bool value = false;
    SlotFlag() = default;
    SlotFlag(bool v) : value(v) {}
    operator bool() const { return value; }
    static engine::TypeDesc describe_type() {
        engine::TypeDesc d;
        d.kind = engine::ValueKind::Bool;
        d.name = "bool";
        return d;
    }
};

class weaponselector : public engine::Component {
  public:
    // The slots the game relies on: the remote bomb and the fire bomb, carried by count.
    static constexpr size_t kRemoteBombSlot = 24;
    static constexpr size_t kFireBombSlot = 25;

    // The inventory of the running level; set by the first one that starts.
    static inline engine::Ref<weaponselector> Instance;

    std::vector<engine::Ref<engine::GameObject>> Weapons;  // slot objects, named like the armory items
    std::vector<SlotFlag> HaveWeapons;                     // carried in this level
    std::vector<int32_t> WeaponsAmmo;                      // spare ammunition per slot; -1 shows no count
    int32_t grenade = 0;                                   // pickup grenades, shown in grenadetext
    float lastGrenade = 0;  // level time of the last throw (the weapons space throws)
    float selectInterval = 2;
    float nextselect = 2;  // game clock time of the earliest next switch
    int32_t previousWeapon = 0;
    engine::Asset<engine::AudioClip> switchsound;
    engine::Ref<engine::AudioSource> myaudioSource;
    engine::Asset<engine::AudioClip> uiswitchsound;
    engine::Ref<engine::AudioSource> myaudio;
    bool canswitch = true;     // cleared by the weapons while they reload
    bool hideweapons = false;  // set by the player controller while it climbs
    bool oldhideweapons = false;
    engine::Ref<engine::Text> ammotext;
    engine::Ref<engine::Text> grenadetext;
    int32_t currentammo = 10;  // rounds in the clip of the weapon in the hands
    engine::Ref<engine::GameObject> AIM;
    int32_t oldAmmo = -1;
    int32_t oldTotalAmmo = -1;
    int32_t currentweapon = 0;  // the slot whose spare ammunition is shown and updated
    int32_t Start_Weapon = 0;
    int32_t weaponIndex = 0;  // the slot in the hands
    bool switch_W = false;    // a switch is wanted
    engine::Ref<playercontroller> playercontrol;
    // The weapon grid would open only while this is set; nothing in the game sets it.
    bool inventoryOn = false;
    bool oldinventoryOn = false;

    void awake() override;
    void start() override;
    void update() override;
    void on_disable() override;

    void Switch_Weapon();
    void InitCurrentWeaponAmmo(int32_t amountAmmo);
    void UpdateCurrentWeaponAmmo(int32_t amountAmmo);
    void PickAmmo(int32_t weaponNumber, int32_t amountAmmo);
    void showAIM(bool show);
    void playSwithSound();

    engine::Routine selectWeapon(int32_t index);
    engine::Routine hidecurrentWeapon(int32_t index);
    engine::Routine unhidecurrentWeapon(int32_t index);

    static void reflect(engine::TypeBuilder<weaponselector>& t);

  private:
    // The slot object at `index`, or nullptr (logged) when the table has no such slot.
    engine::GameObject* slot(int32_t index) const;
    int32_t spare(int32_t index) const;
    void show_ammo();
    engine::Routine hide(int32_t index, bool for_change);
    engine::Routine unhide(int32_t index, bool for_change);
    bool carried(size_t index) const { return index < HaveWeapons.size() && HaveWeapons[index]; }
    // A hide or unhide started for a change of hideweapons and not finished yet:
    // the change is acted on once, not once a frame until the routine ends.
    bool hide_change_running_ = false;
    // The weapon in the hands was up at the last frame: its own clip count has been reported.
    bool in_hands_last_frame_ = false;
};
