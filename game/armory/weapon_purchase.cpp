/*
 * Runs an armory screen that shows one catalogue item at a time and buys, equips or upgrades it
 * against the saved preferences. Opening a category picks a start position; Weapon_Pressed then
 * shows the model and sets position and tag, and Weapon_NametoShow, which must come second, fills
 * in name, status and buttons from them. Position, name and tag are the shared state that the
 * buying methods act on. Cash purchases write money, statuses and levels in one transaction and
 * report success after it commits. In the first run the same paths drive the tutorial, which can
 * switch the item on show.
 */
#include "game/armory/weapon_purchase.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu.h"
#include "game/mission/keys.h"
#include "game/purchases/grants.h"
#include "game/purchases/integration_manager.h"

using engine::GameObject;

namespace {

// Catalogue positions the code relies on.
constexpr int32_t kFirstArmor = 24;
// Armours take positions 24 to 26 and kits 27 to 29. start() and save_equipped_level both walk
// three positions from the first, so inserting a catalogue item before or among them means moving
// these constants.
constexpr int32_t kFirstMedikit = 27;
constexpr int32_t kFirstRealMoney = 30;
// The armours and everything after them: nothing of theirs reads the upgrade keys.
constexpr int32_t kNoUpgradesFrom = 24;
// Levels run from 0 to 3, so an item has three upgrades, priced by entries 0, 1 and 2 of its
// record.
constexpr int32_t kTopUpgradeLevel = 3;

const char* const kSuccessTitle = "CONGRATULATIONS";
const char* const kSuccessText = "PURCHASE SUCCESSFUL!";
const char* const kFailedTitle = "UNSUCCESSFUL";
const char* const kFailedText = "SORRY, NOT ENOUGH CASH OR INAPP PURCHASE FAILED!";

// A countable item: its saved count, the count's default here, its label and its cap.
struct Countable {
    // Compared with the model object's name, so renaming the object cuts it off from its count.
    const char* name;
    const char* key;
    // Stands in wherever the key is not saved yet: the first grenade bought on a fresh store makes
    // the count 3, not 1.
    int32_t fallback;
    const char* label;
    // At this count the buy button is hidden.
    int32_t cap;
};
constexpr std::array<Countable, 4> kCountables{{
    {"MK-2 Grenade", keys::Grenades_Count, 2, "Grenade Count : ", 5},
    {"ROCKET", keys::RPG_Count, 2, "RPG Count : ", 5},
    {"C-40", keys::C40_Count, 0, "C-40 Count : ", 2},
    {"MOLOTOV", keys::M_Count, 0, "MOLOTOV Count : ", 2},
}};

// The result points into the constant table and stays valid for the whole run; null means the name
// has no saved count.
const Countable* countable(std::string_view name) {
    for (const Countable& c : kCountables) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// The tag chooses the countable layout, while the table above supplies the count. An item can
// carry one of these tags and still have no entry, and Weapon_Pressed handles that case apart.
bool countable_tag(std::string_view tag) { return tag == "Grenades" || tag == "RPGS" || tag == "Explosives"; }

std::string where(const engine::Component& c) { return c.game_object().path() + " (Weapon_Purchase)"; }

}  // namespace

void Weapon_Purchase::reflect(engine::TypeBuilder<Weapon_Purchase>& t) {
    t.field("Weapon_Selection_Panels", &Weapon_Purchase::Weapon_Selection_Panels)
        .field("Weapon_Models", &Weapon_Purchase::Weapon_Models)
        .field("Weapon_on_Body", &Weapon_Purchase::Weapon_on_Body)
        .field("Weapon_Status_Btn", &Weapon_Purchase::Weapon_Status_Btn)
        .field("Wepon_Upgrade_Btn", &Weapon_Purchase::Wepon_Upgrade_Btn)
        .field("Grenade_Buy_Btn", &Weapon_Purchase::Grenade_Buy_Btn)
        .field("Weapon_Upgrade_Price", &Weapon_Purchase::Weapon_Upgrade_Price)
        .field("upgrade_Box", &Weapon_Purchase::upgrade_Box)
        .field("Weapon_Title", &Weapon_Purchase::Weapon_Title)
        .field("Weapon_Status", &Weapon_Purchase::Weapon_Status)
        .field("Weapon_Btn_Text", &Weapon_Purchase::Weapon_Btn_Text)
        .field("Gernade_Count", &Weapon_Purchase::Gernade_Count)
        .field("Cash_Txt", &Weapon_Purchase::Cash_Txt)
        .field("Weapons_Upgrades", &Weapon_Purchase::Weapons_Upgrades)
        .field("Weapon_Prices", &Weapon_Purchase::Weapon_Prices)
        .field("Weapon_Clicked", &Weapon_Purchase::Weapon_Clicked)
        .field("start_Weapon", &Weapon_Purchase::start_Weapon)
        .field("Upgrade_Bar", &Weapon_Purchase::Upgrade_Bar)
        .field("W_Name", &Weapon_Purchase::W_Name)
        .field("W_Tag", &Weapon_Purchase::W_Tag)
        .field("Weapon_Price_Index", &Weapon_Purchase::Weapon_Price_Index)
        .field("MSG_PANEL", &Weapon_Purchase::MSG_PANEL)
        .field("Msg_Title", &Weapon_Purchase::Msg_Title)
        .field("Msg_Txt", &Weapon_Purchase::Msg_Txt)
        .field("Figure", &Weapon_Purchase::Figure)
        .field("InApp_Btn", &Weapon_Purchase::InApp_Btn)
        .method("Weapon_Selection_Pressed", &Weapon_Purchase::Weapon_Selection_Pressed)
        .method("Weapon_Pressed", &Weapon_Purchase::Weapon_Pressed)
        .method("Weapon_NametoShow", &Weapon_Purchase::Weapon_NametoShow)
        .method("Weapon_Name", &Weapon_Purchase::Weapon_Name)
        .method("Close_Msg", &Weapon_Purchase::Close_Msg)
        .method("Buy_Equip_Weapon", &Weapon_Purchase::Buy_Equip_Weapon)
        .method("Buy_Grenade_RPG", &Weapon_Purchase::Buy_Grenade_RPG)
        .method("Upgrade_Weapon", &Weapon_Purchase::Upgrade_Weapon)
        .method("Call_InApp", &Weapon_Purchase::Call_InApp)
        .method("INAPP_Purchased", &Weapon_Purchase::INAPP_Purchased)
        .method("INAPP_Consumed", &Weapon_Purchase::INAPP_Consumed)
        .method("Purchase_All_Weapons", &Weapon_Purchase::Purchase_All_Weapons)
        .method("Assign_Weapons_toPanels", &Weapon_Purchase::Assign_Weapons_toPanels)
        .method("Check_Weapon_Status", &Weapon_Purchase::Check_Weapon_Status)
        .method("Check_Armor", &Weapon_Purchase::Check_Armor)
        .method("Check_Medikit", &Weapon_Purchase::Check_Medikit)
        .method("Check_Weapon_onBody", &Weapon_Purchase::Check_Weapon_onBody)
        .method("Update_Cash", &Weapon_Purchase::Update_Cash)
        .method("Upgrade_Bar_Info", &Weapon_Purchase::Upgrade_Bar_Info)
        .method("Hide_Upgrade_Bar_Info", &Weapon_Purchase::Hide_Upgrade_Bar_Info)
        .method("Msg_Sucessful", &Weapon_Purchase::Msg_Sucessful)
        .method("Msg_Failed", &Weapon_Purchase::Msg_Failed)
        .method("Tutorial_WeaponPurchase_Button", &Weapon_Purchase::Tutorial_WeaponPurchase_Button)
        .method("Tutorial_ExtraPurchase_Button", &Weapon_Purchase::Tutorial_ExtraPurchase_Button);
}

void register_armory_types() { engine::Registry::instance().add<Weapon_Purchase>("Weapon_Purchase"); }

// --- Small pieces ---------------------------------------------------------------------------

std::string Weapon_Purchase::status_of(const std::string& name) const {
    // Empty means not owned. Buying moves the status to Purchased and equipping to Equipped;
    // equipping another item of the same tag moves it back to Purchased.
    return prefs().get_string(keys::Status(name), "");
}

int32_t Weapon_Purchase::upgrade_level(const std::string& name) const {
    return prefs().get_int(keys::Weapon_Upgrade(name), 0);
}

// A store without the key counts as a first run. A value that is neither "true" nor "false" makes
// both this and first_time_over false: no tutorial, and no upgrades on show.
bool Weapon_Purchase::first_time() const { return prefs().get_string(keys::FirstTime, "true") == "true"; }

// Upgrades show only once the first run is over: exactly "false", not merely "not true".
bool Weapon_Purchase::first_time_over() const { return prefs().get_string(keys::FirstTime, "true") == "false"; }

void Weapon_Purchase::click() const {
    if (Main* menu = Main::Instance.get()) menu->Play_Sound();
}

// Throws on a position outside the list, so a buy stops before it has written anything instead of
// going through at a made-up price.
int32_t Weapon_Purchase::price_at(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= Weapon_Prices.size()) {
        throw engine::EmptyHandleError("Weapon_Purchase.Weapon_Prices has no price at position " +
                                       std::to_string(index) + " (" + std::to_string(Weapon_Prices.size()) +
                                       " prices)");
    }
    return Weapon_Prices[static_cast<size_t>(index)];
}

GameObject& Weapon_Purchase::model(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= Weapon_Models.size() || !Weapon_Models[static_cast<size_t>(index)]) {
        throw engine::EmptyHandleError("Weapon_Purchase.Weapon_Models has no object at position " +
                                       std::to_string(index) + " (" + std::to_string(Weapon_Models.size()) +
                                       " entries)");
    }
    return *Weapon_Models[static_cast<size_t>(index)].get();
}

// The field name serves the error message alone; it tells which reference the layout left empty.
void Weapon_Purchase::set_shown(const engine::Ref<GameObject>& object, bool shown, const char* field) const {
    if (!object) throw engine::EmptyHandleError(std::string("Weapon_Purchase.") + field + " is not set");
    object->set_active(shown);
}

void Weapon_Purchase::set_text(const engine::Ref<engine::Text>& text, std::string words, const char* field) const {
    if (!text) throw engine::EmptyHandleError(std::string("Weapon_Purchase.") + field + " is not set");
    text->text = std::move(words);
}

// Weapon_Upgrade_Price refers to the object, which is also shown and hidden as a whole, so its
// Text has to be looked up here.
void Weapon_Purchase::set_upgrade_price_text(const std::string& words) {
    if (!Weapon_Upgrade_Price) throw engine::EmptyHandleError("Weapon_Purchase.Weapon_Upgrade_Price is not set");
    engine::Text* text = Weapon_Upgrade_Price->get_component<engine::Text>();
    if (!text) throw engine::EmptyHandleError("Weapon_Purchase.Weapon_Upgrade_Price: " + Weapon_Upgrade_Price->path() +
                                              " has no Text");
    text->text = words;
}

// Showing fills the bar from W_Name, not from a parameter; a caller that shows another item must
// set the fill again once W_Name has changed.
void Weapon_Purchase::show_upgrade_controls(bool shown) {
    set_shown(Wepon_Upgrade_Btn, shown, "Wepon_Upgrade_Btn");
    set_shown(Weapon_Upgrade_Price, shown, "Weapon_Upgrade_Price");
    if (shown) {
        Upgrade_Bar_Info();
    } else {
        Hide_Upgrade_Bar_Info();
    }
}

// Callers return at once on false, because the failure has been shown here already and the success
// message must not follow it.
bool Weapon_Purchase::commit(engine::Prefs::Transaction& t) {
    if (t.commit()) return true;
    // Nothing of the operation was kept: the screen shows the saved truth again, and the player
    // the failure.
    if (Weapon_Price_Index >= 0 && static_cast<size_t>(Weapon_Price_Index) < Weapon_Models.size()) {
        const std::string name = W_Name;
        Weapon_Pressed(Weapon_Price_Index);
        Weapon_NametoShow(name);
    }
    Update_Cash();
    Msg_Failed();
    return false;
}

// --- Start and showing items ----------------------------------------------------------------

void Weapon_Purchase::start() {
    // The first armory to start holds Instance; a later one leaves it alone, and on_destroy clears
    // it only for its holder.
    if (!Instance) Instance = this;
    {
        // Armour and kits used up in the last level stop being owned.
        engine::Prefs::Transaction t(prefs());
        auto used_up = [&](const char* key, int32_t first) {
            // A level of 0 means nothing is left. With keys::AR at 0 and item 25 still Equipped,
            // 25 loses its status and has to be bought again; at 14 the loop does not run.
            if (prefs().get_int(key, 0) != 0) return;
            for (int32_t i = first; i < first + 3; ++i) {
                const std::string name = model(i).name();
                if (status_of(name) == keys::Equipped) prefs().set_string(keys::Status(name), "");
            }
        };
        used_up(keys::AR, kFirstArmor);
        used_up(keys::MD, kFirstMedikit);
        if (!t.commit()) engine::log::error(where(*this) + ": used-up armour and kits stay owned for now");
    }
    // Comes after the used-up items are cleared, so the statuses read from here on are the current
    // ones.
    Assign_Weapons_toPanels(0);
    set_text(Gernade_Count, "", "Gernade_Count");
    Check_Weapon_onBody();
    Update_Cash();
    // A first run left part way (the game closed after equipping) goes on at the step its
    // statuses imply; else an equipped SMG shown again would light nothing and leave every
    // control dimmed.
    if (first_time()) {
        // The latest tutorial step stands first and the loop stops at the first match: with both
        // SMG and M-1911 equipped, the tutorial goes on from M-1911.
        for (const char* done : {"MD-1 (25% Health Recovery)", "M-1911", "SMG"}) {
            if (status_of(done) == keys::Equipped) {
                Tutorial_WeaponPurchase_Button(done);
                break;
            }
        }
    }
}

void Weapon_Purchase::on_enable() {
    // The figure may be unset; it is shown and hidden together with this component.
    if (GameObject* figure = Figure.get()) figure->set_active(true);
}

void Weapon_Purchase::on_disable() {
    if (GameObject* figure = Figure.get()) figure->set_active(false);
}

void Weapon_Purchase::on_destroy() {
    if (Instance.get() == this) Instance.reset();
}

void Weapon_Purchase::Weapon_Selection_Pressed(int32_t i) {
    for (const auto& panel : Weapon_Selection_Panels) {
        if (panel) panel->set_active(false);
    }
    if (i >= 0 && static_cast<size_t>(i) < Weapon_Selection_Panels.size() && Weapon_Selection_Panels[static_cast<size_t>(i)]) {
        Weapon_Selection_Panels[static_cast<size_t>(i)]->set_active(true);
    } else {
        // A missing panel is logged and the call goes on, so an item is still put on show below.
        engine::log::error(where(*this) + ": no category panel " + std::to_string(i));
    }
    Assign_Weapons_toPanels(i);
    click();
}

// Turns a category into a start position and shows the item there. In categories 1 to 3 the last
// equipped item of the range wins: with 9 and 12 equipped, category 1 opens on 12, and with none
// equipped on 8.
void Weapon_Purchase::Assign_Weapons_toPanels(int32_t n) {
    // The last equipped item of a range of positions, else `fallback`.
    auto last_equipped = [&](int32_t first, int32_t last, int32_t fallback) {
        int32_t chosen = fallback;
        for (int32_t i = first; i <= last; ++i) {
            if (status_of(model(i).name()) == keys::Equipped) chosen = i;
        }
        return chosen;
    };
    switch (n) {
        case 0: start_Weapon = last_equipped(0, 7, start_Weapon); break;
        case 1: start_Weapon = last_equipped(8, 15, 8); break;
        case 2: start_Weapon = last_equipped(16, 19, 16); break;
        case 3: start_Weapon = last_equipped(20, 23, 20); break;
        // Check_Armor and Check_Medikit set start_Weapon themselves and may write the saved level,
        // so opening categories 4 and 5 can change the store.
        case 4: Check_Armor(); break;
        case 5: Check_Medikit(); break;
        // The last three categories open on a fixed position, whatever is owned.
        case 6: start_Weapon = 30; break;
        case 7: start_Weapon = 33; break;
        case 8: start_Weapon = 35; break;
        default: break;
    }
    // Weapon_Pressed goes first: Weapon_NametoShow reads the W_Tag and Weapon_Price_Index that it
    // sets.
    Weapon_Pressed(start_Weapon);
    Weapon_NametoShow(model(start_Weapon).name());
}

void Weapon_Purchase::Weapon_Pressed(int32_t i) {
    // Looked up before anything is hidden, so a bad position throws and leaves the current item on
    // show.
    GameObject& item = model(i);
    for (const auto& m : Weapon_Models) {
        if (m) m->set_active(false);
    }
    if (countable_tag(item.tag())) {
        W_Tag = item.tag();
        set_shown(Weapon_Status_Btn, false, "Weapon_Status_Btn");
        // The price and count are written here in full, since Weapon_NametoShow leaves items with
        // a countable tag alone.
        if (const Countable* c = countable(item.name())) {
            const int32_t count = prefs().get_int(c->key, c->fallback);
            set_text(Gernade_Count, c->label + std::to_string(count), "Gernade_Count");
            set_text(Weapon_Status, "Price : " + std::to_string(price_at(i)), "Weapon_Status");
            // With a cap of 5, a count of 4 still offers the buy and 5 hides it.
            set_shown(Grenade_Buy_Btn, count < c->cap, "Grenade_Buy_Btn");
        } else {
            // W_Tag remains a countable tag, so Weapon_NametoShow skips its status check and the
            // "NOT AVAILABLE" text below survives.
            W_Tag = "Grenades";
            set_text(Gernade_Count, "", "Gernade_Count");
            set_shown(Grenade_Buy_Btn, false, "Grenade_Buy_Btn");
            set_text(Weapon_Status, "STATUS : NOT AVAILABLE", "Weapon_Status");
        }
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        set_shown(Weapon_Upgrade_Price, false, "Weapon_Upgrade_Price");
        Hide_Upgrade_Bar_Info();
        set_text(Weapon_Btn_Text, "", "Weapon_Btn_Text");
    } else {
        // The empty tag sends Weapon_NametoShow on to Check_Weapon_Status, which turns the fitting
        // controls back on after they are all cleared here.
        W_Tag = "";
        set_text(Gernade_Count, "", "Gernade_Count");
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        Hide_Upgrade_Bar_Info();
        set_shown(Grenade_Buy_Btn, false, "Grenade_Buy_Btn");
        set_shown(Weapon_Upgrade_Price, false, "Weapon_Upgrade_Price");
    }
    item.set_active(true);
    // Later price lookups go by this position, so it has to change together with the model on
    // show.
    Weapon_Price_Index = i;
    click();
}

void Weapon_Purchase::Weapon_NametoShow(std::string s) {
    if (!countable_tag(W_Tag)) {
        Check_Weapon_Status(s);
        set_shown(Grenade_Buy_Btn, false, "Grenade_Buy_Btn");
        set_text(Gernade_Count, "", "Gernade_Count");
    }
    set_text(Weapon_Title, s, "Weapon_Title");
    W_Name = s;
    // Check_Weapon_Status may have filled the bar while W_Name still held the previous item, so
    // the fill is set again from the new name.
    if (Upgrade_Bar) Upgrade_Bar->fill_amount = bar_fill(s);
    // Comes last, because it reads W_Name and whether Grenade_Buy_Btn is active, both settled
    // above.
    show_money_buy();
}

void Weapon_Purchase::show_money_buy() {
    if (!InApp_Btn) return;  // a layout without real-money buying
    // An empty product id means the item is not sold for real money.
    const bool sold = !purchases::product_for(W_Name).id.empty();
    const bool owned = status_of(W_Name) == keys::Purchased || status_of(W_Name) == keys::Equipped;
    const bool counted = countable(W_Name) != nullptr;
    // Countable items can always be bought again; the buy is hidden once their count is capped.
    bool shown = sold && (counted ? Grenade_Buy_Btn && Grenade_Buy_Btn->active_self() : !owned);
    if (first_time()) shown = false;  // the tutorial's steps are cash purchases only
    InApp_Btn->set_active(shown);
}

void Weapon_Purchase::Weapon_Name(int32_t Index) { Weapon_Clicked = Index; }

// Status and upgrade level go by the name, but the price goes by Weapon_Price_Index, so both must
// mean the same item when this is called.
void Weapon_Purchase::Check_Weapon_Status(std::string W_N) {
    const int32_t level = upgrade_level(W_N);
    for (const Weapon_Upgradation& record : Weapons_Upgrades) {
        // The level is the index of the next price: level 1 shows Upgrade_Prices[1]. Level 3 has
        // no next step and is passed over.
        if (record.Weapon_Name != W_N || level > 2) continue;
        if (static_cast<size_t>(level) < record.Upgrade_Prices.size()) {
            set_upgrade_price_text("Upgrade Price : " + std::to_string(record.Upgrade_Prices[static_cast<size_t>(level)]));
        } else {
            engine::log::error(where(*this) + ": the upgrade prices of " + W_N + " have no entry for level " +
                               std::to_string(level));
        }
    }
    const bool upgradable = level <= 2 && first_time_over();
    const std::string status = status_of(W_N);
    if (status == keys::Purchased) {
        set_shown(Weapon_Status_Btn, true, "Weapon_Status_Btn");
        show_upgrade_controls(upgradable);
        // The status is still Purchased, so this goes no further than Tutorial_Check() and opens
        // no panel. That also ends the recursion when a tutorial step opens a panel whose item is
        // merely owned.
        if (first_time()) Tutorial_WeaponPurchase_Button(W_N);
        set_text(Weapon_Status, "Status : Available", "Weapon_Status");
        set_text(Weapon_Btn_Text, "Equip", "Weapon_Btn_Text");
    } else if (status == keys::Equipped) {
        set_shown(Weapon_Status_Btn, false, "Weapon_Status_Btn");
        show_upgrade_controls(upgradable);
        set_text(Weapon_Status, "Status : Equipped", "Weapon_Status");
    } else if (Weapon_Price_Index == kFirstRealMoney) {
        // Position 30 alone lands here. Later positions that are not owned take the branch below
        // and show their list price.
        set_shown(Weapon_Status_Btn, false, "Weapon_Status_Btn");
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        Hide_Upgrade_Bar_Info();
        set_text(Weapon_Status, first_time() ? "Price : 500" : "", "Weapon_Status");
        set_text(Weapon_Btn_Text, "", "Weapon_Btn_Text");
    } else {
        set_shown(Weapon_Status_Btn, true, "Weapon_Status_Btn");
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        Hide_Upgrade_Bar_Info();
        set_text(Weapon_Status, "Price : " + std::to_string(price_at(Weapon_Price_Index)), "Weapon_Status");
        set_text(Weapon_Btn_Text, "Buy", "Weapon_Btn_Text");
    }
    // Overrules the branches above: an owned armour at 25 reads upgrade level 0 and would
    // otherwise be offered an upgrade after the first run.
    if (Weapon_Price_Index >= kNoUpgradesFrom) {
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        set_shown(Weapon_Upgrade_Price, false, "Weapon_Upgrade_Price");
        Hide_Upgrade_Bar_Info();
    }
    Check_Weapon_onBody();
}

// A level key written only when it changes: a check that finds what is saved leaves the store
// as it was (a failed purchase changes no stored value).
// The three items from `first` give the levels 13 to 15 under `key`; none equipped, 0. The level
// is worked out first and written once: a 0 written on the way to the equipped one would, if the
// game died between the two writes, make the next armory start take the equipped item for used up.
void Weapon_Purchase::save_equipped_level(const char* key, int32_t first) {
    int32_t level = 0;
    // The start position follows the equipped item as well: with kit 28 equipped, start_Weapon
    // becomes 28 and the level 13 + 1 = 14. With none equipped they are 27 and 0.
    start_Weapon = first;
    for (int32_t i = 0; i < 3; ++i) {
        if (status_of(model(first + i).name()) == keys::Equipped) {
            start_Weapon = first + i;
            level = 13 + i;
        }
    }
    if (prefs().get_int(key, 0) != level) prefs().set_int(key, level);
}

void Weapon_Purchase::Check_Armor() { save_equipped_level(keys::AR, kFirstArmor); }

void Weapon_Purchase::Check_Medikit() { save_equipped_level(keys::MD, kFirstMedikit); }

void Weapon_Purchase::Check_Weapon_onBody() {
    // Every figure object goes, then each equipped item comes back: a demoted item leaves the
    // figure whatever its place in the list.
    for (const auto& o : Weapon_on_Body) {
        if (o) o->set_active(false);
    }
    for (const auto& o : Weapon_on_Body) {
        // Figure objects are matched to items by name, so each must be called exactly like its
        // item.
        if (o && status_of(o->name()) == keys::Equipped) o->set_active(true);
    }
}

void Weapon_Purchase::Update_Cash() {
    // The default of 1500 is repeated wherever cash is read for a purchase. The copies must stay
    // equal, or a fresh store would show one sum and spend from another.
    const std::string cash = std::to_string(prefs().get_int(keys::Cash, 1500));
    for (const auto& text : Cash_Txt) set_text(text, cash, "Cash_Txt");
}

// 40 % a level: 0, 0.4, 0.8, and full from the third on.
float Weapon_Purchase::bar_fill(const std::string& name) const {
    return std::min(1.0f, static_cast<float>(upgrade_level(name) * 40) / 100.0f);
}

// Needs Upgrade_Bar and throws without it, while Hide_Upgrade_Bar_Info puts up with its absence; a
// layout without the bar works as long as no upgrade is shown.
void Weapon_Purchase::Upgrade_Bar_Info() {
    set_shown(upgrade_Box, true, "upgrade_Box");
    if (!Upgrade_Bar) throw engine::EmptyHandleError("Weapon_Purchase.Upgrade_Bar is not set");
    Upgrade_Bar->set_enabled(true);
    Upgrade_Bar->fill_amount = bar_fill(W_Name);
}

void Weapon_Purchase::Hide_Upgrade_Bar_Info() {
    set_shown(upgrade_Box, false, "upgrade_Box");
    if (Upgrade_Bar) Upgrade_Bar->set_enabled(false);
}

void Weapon_Purchase::Msg_Sucessful() {
    set_shown(MSG_PANEL, true, "MSG_PANEL");
    set_text(Msg_Title, kSuccessTitle, "Msg_Title");
    set_text(Msg_Txt, kSuccessText, "Msg_Txt");
}

void Weapon_Purchase::Msg_Failed() {
    set_shown(MSG_PANEL, true, "MSG_PANEL");
    set_text(Msg_Title, kFailedTitle, "Msg_Title");
    set_text(Msg_Txt, kFailedText, "Msg_Txt");
}

void Weapon_Purchase::Close_Msg() {
    set_shown(MSG_PANEL, false, "MSG_PANEL");
    click();
}

// --- Buying, equipping, upgrading -----------------------------------------------------------

void Weapon_Purchase::Buy_Equip_Weapon() {
    // Opened before the first write, so the cash, the statuses and the two levels below are kept
    // or dropped together.
    engine::Prefs::Transaction t(prefs());
    bool succeeded = false, failed = false;
    if (status_of(W_Name) == keys::Purchased) {
        std::string tag;
        for (const auto& m : Weapon_Models) {
            if (m && m->name() == W_Name) tag = m->tag();
        }
        // One item per tag stays equipped: if the SMG is worn and another owned item of its tag is
        // equipped, the SMG drops back to Purchased and remains owned.
        for (const auto& m : Weapon_Models) {
            if (m && m->tag() == tag && status_of(m->name()) == keys::Equipped) {
                prefs().set_string(keys::Status(m->name()), keys::Purchased);
            }
        }
        // Must follow the loop, which would otherwise demote the newly equipped item along with
        // the old one.
        prefs().set_string(keys::Status(W_Name), keys::Equipped);
        // The tutorial step returns early unless the status is already Equipped, so it comes after
        // the write above. It may open another category and so change W_Name.
        if (first_time()) Tutorial_WeaponPurchase_Button(W_Name);
    } else {
        const int32_t price = price_at(Weapon_Price_Index);
        const int32_t cash = prefs().get_int(keys::Cash, 1500);
        // Cash equal to the price is enough: 500 pays for 500 and leaves 0.
        if (price <= cash) {
            prefs().set_int(keys::Cash, cash - price);
            // Shows the new sum ahead of the commit; if that fails, commit() puts the saved sum
            // back on screen.
            Update_Cash();
            prefs().set_string(keys::Status(W_Name), keys::Purchased);
            succeeded = true;
        } else {
            failed = true;
        }
    }
    // The levels must be saved with the status. An armour stored as Equipped while its level
    // stayed 0 would be taken for used up at the next start().
    Check_Armor();
    Check_Medikit();
    if (!commit(t)) return;
    if (succeeded) Msg_Sucessful();
    if (failed) Msg_Failed();
    // After a tutorial step W_Name can be the first item of the next category, so this refreshes
    // whatever is on show now, not necessarily the item just equipped.
    Check_Weapon_Status(W_Name);
    click();
}

void Weapon_Purchase::Buy_Grenade_RPG() {
    engine::Prefs::Transaction t(prefs());
    // Read before the tutorial part below, which moves Weapon_Price_Index to another category.
    const int32_t price = price_at(Weapon_Price_Index);
    const int32_t cash = prefs().get_int(keys::Cash, 1500);
    bool succeeded = false;
    if (price > cash) {
        Msg_Failed();
    } else if (const Countable* c = countable(W_Name)) {
        prefs().set_int(keys::Cash, cash - price);
        // Starts from the table's default when nothing is saved: the first C-40 gives 0 + 1 = 1,
        // and the second reaches the cap of 2 and hides the button.
        const int32_t count = prefs().get_int(c->key, c->fallback) + 1;
        prefs().set_int(c->key, count);
        set_text(Gernade_Count, c->label + std::to_string(count), "Gernade_Count");
        if (count >= c->cap) set_shown(Grenade_Buy_Btn, false, "Grenade_Buy_Btn");
        succeeded = true;
    } else {
        // Not one of the four: nothing to give, so nothing is taken.
        engine::log::error(where(*this) + ": " + W_Name + " is not a countable item");
    }
    // The tutorial's step opens another panel, whose checks write too: all of it is one change.
    const bool tutorial = first_time();
    if (tutorial) {
        W_Name = "MK-2 Grenade";
        Tutorial_ExtraPurchase_Button("MK-2 Grenade");
        // Moves W_Name, W_Tag and Weapon_Price_Index on to the kits, so nothing after this line
        // may take them for the grenade.
        Weapon_Selection_Pressed(5);
    }
    if (!commit(t)) return;
    if (succeeded) Msg_Sucessful();
    Update_Cash();
    click();
}

void Weapon_Purchase::Upgrade_Weapon() {
    engine::Prefs::Transaction t(prefs());
    int32_t price = 0;
    // Taken before the step is added, so it picks the price of the upgrade being bought: at level
    // 1 that is Upgrade_Prices[1].
    const int32_t level = upgrade_level(W_Name);
    for (const Weapon_Upgradation& record : Weapons_Upgrades) {
        if (record.Weapon_Name == W_Name && level <= 2 && static_cast<size_t>(level) < record.Upgrade_Prices.size()) {
            price = record.Upgrade_Prices[static_cast<size_t>(level)];
        }
    }
    const int32_t cash = prefs().get_int(keys::Cash, 1500);
    // The button shows only below the top level; a call past it (from outside) gives nothing.
    const bool available = level < kTopUpgradeLevel;
    bool succeeded = false;
    if (price > cash || !available) {
        Msg_Failed();
    } else {
        // The step goes in before the bar is refilled, because the fill is worked out from the
        // saved level.
        purchases::add_upgrade_step(prefs(), W_Name);
        Upgrade_Bar_Info();
        prefs().set_int(keys::Cash, cash - price);
        succeeded = true;
    }
    if (!commit(t)) return;
    if (succeeded) Msg_Sucessful();
    click();
    // The controls are all hidden first, and Check_Weapon_Status brings them back with the next
    // price if a step is left: going from level 1 to 2 shows Upgrade_Prices[2], while reaching 3
    // leaves them hidden.
    set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
    Hide_Upgrade_Bar_Info();
    set_shown(Weapon_Upgrade_Price, false, "Weapon_Upgrade_Price");
    Check_Weapon_Status(W_Name);
    Update_Cash();
}

// --- Real money ------------------------------------------------------------------------------

void Weapon_Purchase::Call_InApp() {
    click();
    // The namespace is needed: inside the class the bare name finds this method, not the free
    // function.
    purchases::Call_InApp(W_Name);
}

// Refreshes the item on show from the store without changing the selection, the model or the tag,
// and without a click sound. It does nothing while the position has no model.
void Weapon_Purchase::reshow() {
    if (Weapon_Price_Index < 0 || static_cast<size_t>(Weapon_Price_Index) >= Weapon_Models.size()) return;
    if (const Countable* c = countable(W_Name)) {
        const int32_t count = prefs().get_int(c->key, c->fallback);
        set_text(Gernade_Count, c->label + std::to_string(count), "Gernade_Count");
        set_shown(Grenade_Buy_Btn, count < c->cap, "Grenade_Buy_Btn");
        show_money_buy();
    } else if (!countable_tag(W_Tag)) {
        Check_Weapon_Status(W_Name);
        show_money_buy();
    }
    Update_Cash();
}

void Weapon_Purchase::INAPP_Purchased(std::string Name) {
    (void)Name;  // saved by the grant; the item on show (whichever it is) is shown again
    reshow();
    Msg_Sucessful();
}

void Weapon_Purchase::INAPP_Consumed(std::string Name) {
    if (Name == "Weapon_Upgrade") {
        // Sets the fill to the current level before the controls are hidden; reshow() below then
        // decides whether they come back for a further upgrade.
        Upgrade_Bar_Info();
        set_shown(Wepon_Upgrade_Btn, false, "Wepon_Upgrade_Btn");
        Hide_Upgrade_Bar_Info();
        set_shown(Weapon_Upgrade_Price, false, "Weapon_Upgrade_Price");
    } else if (!countable(Name)) {
        // An armour or a kit arrives owned, not equipped: the levels follow what is equipped.
        engine::Prefs::Transaction t(prefs());
        Check_Armor();
        Check_Medikit();
        // This transaction holds the levels, not the purchase itself, so a failed commit is logged
        // and the success message still follows.
        if (!t.commit()) engine::log::error(where(*this) + ": the armour and kit levels stay as they were");
    }
    reshow();
    click();
    Msg_Sucessful();
}

void Weapon_Purchase::Purchase_All_Weapons() {
    reshow();
    // reshow() reaches the figure through Check_Weapon_Status, which it skips for a countable
    // item, so the figure is refreshed here as well.
    Check_Weapon_onBody();
}

// --- The first-run tutorial -----------------------------------------------------------------

void Weapon_Purchase::set_dimmed_entry_lit(const char* array, size_t index) {
    Main* menu = Main::Instance.get();
    if (!menu) return;
    const std::string which = array;
    const auto& entries = which == "buttons" ? menu->Tutorial_Buttons_toDisable
                          : which == "texts" ? menu->Tutorial_Txt_Alpha
                                             : menu->Tutorial_Img_Alpha;
    if (index >= entries.size() || !entries[index]) {
        throw engine::EmptyHandleError(std::string("Main's tutorial ") + array + " have no entry " +
                                       std::to_string(index));
    }
    GameObject& o = *entries[index].get();
    // White at full alpha replaces the element's whole colour, not just its transparency.
    const engine::Color lit{1, 1, 1, 1};
    if (which == "buttons") {
        auto* button = o.get_component<engine::Button>();
        if (!button) throw engine::EmptyHandleError("tutorial button " + o.path() + " has no Button");
        button->set_enabled(true);
        button->set_interactable(true);
    } else if (which == "texts") {
        auto* text = o.get_component<engine::Text>();
        if (!text) throw engine::EmptyHandleError("tutorial text " + o.path() + " has no Text");
        text->color = lit;
    } else {
        auto* image = o.get_component<engine::Image>();
        if (!image) throw engine::EmptyHandleError("tutorial image " + o.path() + " has no Image");
        image->color = lit;
    }
}

// Moves the tutorial on once the step's item is equipped: SMG opens category 1 and M-1911 opens
// category 6. Buying the grenade there leads to the kits through Buy_Grenade_RPG. Other names go
// no further than Tutorial_Check().
void Weapon_Purchase::Tutorial_WeaponPurchase_Button(std::string W_N) {
    Main* menu = Main::Instance.get();
    if (!menu) return;
    menu->Tutorial_Check();
    if (status_of(W_N) != keys::Equipped) return;
    if (W_N == "SMG") {
        // The panel opens before the entries are lit, because opening it can come back into this
        // method through Check_Weapon_Status and run Tutorial_Check() again.
        Weapon_Selection_Pressed(1);
        set_dimmed_entry_lit("buttons", 6);
        set_dimmed_entry_lit("texts", 5);
        set_dimmed_entry_lit("images", 3);
    } else if (W_N == "M-1911") {
        Weapon_Selection_Pressed(6);
        set_dimmed_entry_lit("buttons", 11);
        set_dimmed_entry_lit("texts", 10);
        set_dimmed_entry_lit("images", 8);
    } else if (W_N == "MD-1 (25% Health Recovery)") {
        // This step opens no panel and lights no image; a button and its text are all it needs.
        set_dimmed_entry_lit("buttons", 22);
        set_dimmed_entry_lit("texts", 19);
    }
}

void Weapon_Purchase::Tutorial_ExtraPurchase_Button(std::string Extra) {
    Main* menu = Main::Instance.get();
    if (!menu) return;
    menu->Tutorial_Check();
    if (Extra != "MK-2 Grenade") return;
    // Hides the buy button for the step just done. Opening the next category is left to
    // Buy_Grenade_RPG, unlike in the weapon steps above.
    set_shown(Grenade_Buy_Btn, false, "Grenade_Buy_Btn");
    set_dimmed_entry_lit("buttons", 10);
    set_dimmed_entry_lit("texts", 9);
    set_dimmed_entry_lit("images", 7);
}
