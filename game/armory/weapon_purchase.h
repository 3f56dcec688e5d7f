#pragma once
// The armory screen of the menu's weapons panel: the catalogue of weapons,
// armour, medical kits and countable explosives, each item's price, status and
// upgrade level, and buying, equipping and upgrading them with cash, with the
// first-run tutorial's steps. Everything it decides is a saved key ("Status: "
// + item, "Weapon_Upgrade_" + item and the bonus keys, the counts, "AR", "MD",
// "Cash"); the level reads the same keys when it starts.
//
// Catalogue positions (indices of Weapon_Models, Weapon_Prices): 0-7, 8-15,
// 16-19, 20-23 the cash weapons of panels 0 to 3; 24-26 the armours (weakest
// first), 27-29 the medical kits (smallest first); from 30 panels 6, 7 (from
// 33) and 8 (from 35).
//
// Each operation that changes saved keys does so in one store transaction: a
// purchase takes the cash and gives the item together, or neither.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The upgrade prices of one weapon, by its current upgrade level 0, 1, 2.
struct Weapon_Upgradation {
    std::string Weapon_Name;
    std::vector<int32_t> Upgrade_Prices;

    static void reflect(engine::RecordBuilder<Weapon_Upgradation>& r) {
        r.field("Weapon_Name", &Weapon_Upgradation::Weapon_Name).field("Upgrade_Prices", &Weapon_Upgradation::Upgrade_Prices);
    }
};

class Weapon_Purchase : public engine::Component {
  public:
    // The armory of the running menu; set by the first one that starts.
    static inline engine::Ref<Weapon_Purchase> Instance;

    std::vector<engine::Ref<engine::GameObject>> Weapon_Selection_Panels;  // category panels by number
    std::vector<engine::Ref<engine::GameObject>> Weapon_Models;            // one display object per item
    std::vector<engine::Ref<engine::GameObject>> Weapon_on_Body;           // the menu figure's items, named like them
    engine::Ref<engine::GameObject> Weapon_Status_Btn;                     // Buy / Equip
    engine::Ref<engine::GameObject> Wepon_Upgrade_Btn;
    engine::Ref<engine::GameObject> Grenade_Buy_Btn;                       // buy of countable items
    engine::Ref<engine::GameObject> Weapon_Upgrade_Price;                  // carries the upgrade-price text
    engine::Ref<engine::GameObject> upgrade_Box;                           // the upgrade bar's frame
    engine::Ref<engine::Text> Weapon_Title;
    engine::Ref<engine::Text> Weapon_Status;
    engine::Ref<engine::Text> Weapon_Btn_Text;
    engine::Ref<engine::Text> Gernade_Count;
    std::vector<engine::Ref<engine::Text>> Cash_Txt;
    std::vector<Weapon_Upgradation> Weapons_Upgrades;
    std::vector<int32_t> Weapon_Prices;  // cash price by catalogue position
    int32_t Weapon_Clicked = 0;
    int32_t start_Weapon = 0;
    engine::Ref<engine::Image> Upgrade_Bar;  // the bar's fill
    std::string W_Name;
    std::string W_Tag;
    int32_t Weapon_Price_Index = 0;
    engine::Ref<engine::GameObject> MSG_PANEL;
    engine::Ref<engine::Text> Msg_Title;
    engine::Ref<engine::Text> Msg_Txt;
    // The menu's player figure wearing what is equipped: shown while the armory is on screen.
    engine::Ref<engine::GameObject> Figure;
    // The buy-with-money button, shown for an item on show that is sold for money and not owned.
    engine::Ref<engine::GameObject> InApp_Btn;

    void start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Bound to the armory's controls.
    void Weapon_Selection_Pressed(int32_t i);
    void Weapon_Pressed(int32_t i);
    void Weapon_NametoShow(std::string s);
    void Weapon_Name(int32_t Index);
    void Close_Msg();
    void Buy_Equip_Weapon();
    void Buy_Grenade_RPG();
    void Upgrade_Weapon();
    // The buy-with-money button: asks the purchase integration for the product of the item on
    // show. Nothing is shown or stored until the store reports the payment.
    void Call_InApp();
    // The grant operations. The purchase integration has already saved the grant (with its order
    // record, in one transaction) when it calls these: they only bring the screen up to date.
    void INAPP_Purchased(std::string Name);
    void INAPP_Consumed(std::string Name);
    void Purchase_All_Weapons();

    void Assign_Weapons_toPanels(int32_t n);
    void Check_Weapon_Status(std::string W_N);
    void Check_Armor();
    void Check_Medikit();
    void Check_Weapon_onBody();
    void Update_Cash();
    void Upgrade_Bar_Info();
    void Hide_Upgrade_Bar_Info();
    void Msg_Sucessful();
    void Msg_Failed();

    // The first-run tutorial's steps.
    void Tutorial_WeaponPurchase_Button(std::string W_N);
    void Tutorial_ExtraPurchase_Button(std::string Extra);

    static void reflect(engine::TypeBuilder<Weapon_Purchase>& t);

  private:
    std::string status_of(const std::string& name) const;
    int32_t upgrade_level(const std::string& name) const;
    bool first_time() const;
    bool first_time_over() const;
    void click() const;
    int32_t price_at(int32_t index) const;
    engine::GameObject& model(int32_t index) const;
    void show_upgrade_controls(bool shown);
    void set_shown(const engine::Ref<engine::GameObject>& object, bool shown, const char* field) const;
    void set_text(const engine::Ref<engine::Text>& text, std::string words, const char* field) const;
    void set_upgrade_price_text(const std::string& words);
    void set_dimmed_entry_lit(const char* array, size_t index);
    float bar_fill(const std::string& name) const;
    void save_equipped_level(const char* key, int32_t first);
    void show_money_buy();
    // Shows the item on show again from what is saved.
    void reshow();
    // Commits the operation's writes; on a refused commit the player sees the failure message.
    bool commit(engine::Prefs::Transaction& t);
};

void register_armory_types();
