/*
 * Two constant tables tie items to store products and products to what they give. On the way out,
 * product_for and own_product turn an item name or a settings key into the identifier and kind to
 * request; on the way back, grant_for searches the same tables by identifier. write_grant then
 * turns that result into preference writes. It relies on its caller for the transaction and for
 * calling it once per order, because counts and upgrade steps add to what is already stored.
 * Nothing here changes state of its own between calls.
 */
#include "game/purchases/grants.h"

#include <array>

#include "engine/content/settings.h"
#include "engine/prefs/prefs.h"
#include "game/mission/keys.h"

namespace purchases {

namespace {

using engine::ProductKind;

// Both strings are matched whole, by exact spelling. `item` is also the name a grant is written
// under, so for weapons, armour and medical kits it has to agree with the spelling in catalogue().
struct Row {
    const char* item;
    const char* product;
    ProductKind kind;
    Operation operation;
};

// Item on show, its product, and the grant that product makes (the grant name is the item).
constexpr std::array<Row, 13> kProducts{{
    {"REMINGTON-1100 SHOTGUN", "weapon_1", ProductKind::NonConsumable, Operation::INAPP_Purchased},
    {"AK-47 Assault Rifle", "weapon_2", ProductKind::NonConsumable, Operation::INAPP_Purchased},
    {"M4-A1 Assault Rifle", "weapon_3", ProductKind::NonConsumable, Operation::INAPP_Purchased},
    {"AK-9 Rifle", "weapon_4", ProductKind::NonConsumable, Operation::INAPP_Purchased},
    {"MRO-A Launcher", "weapon_5", ProductKind::NonConsumable, Operation::INAPP_Purchased},
    {"AR-1 (20% - Bullet Damage)", "armor_1", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"AR-2 (40% - Bullet Damage)", "armor_2", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"AR-3 (50% - Bullet Damage)", "armor_3", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"MD-1 (25% Health Recovery)", "medkit_1", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"MD-2 (50% Health Recovery)", "medkit_2", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"MD-3 (75% Health Recovery)", "medkit_3", ProductKind::Consumable, Operation::INAPP_Consumed},
    {"MK-2 Grenade", "gre_2", ProductKind::Consumable, Operation::INAPP_Consumed},
    // The rockets' item is "ROCKET"; rockets are sold as "rpg_2".
    {"ROCKET", "rpg_2", ProductKind::Consumable, Operation::INAPP_Consumed},
}};

// Our own products: settings key under "products.", its identifier when the settings lack it,
// its kind, and its grant.
struct Own {
    const char* key;
    ProductKind kind;
    Operation operation;
    const char* name;
    // Null for the upgrade, which belongs to one weapon and not to the whole game; write_grant
    // also uses null to tell item grants from whole-game ones.
    const char* menu;
};
constexpr std::array<Own, 4> kOwn{{
    {"remove_ads", ProductKind::NonConsumable, Operation::INAPP_Purchased, "Ads Removed", "RA_DISABLE"},
    {"unlock_levels", ProductKind::NonConsumable, Operation::INAPP_Purchased, "Levels Unlocked",
     "UL_DISABLE"},
    {"unlock_weapons", ProductKind::NonConsumable, Operation::Purchase_All_Weapons, "", "UW_DISABLE"},
    {"weapon_upgrade", ProductKind::Consumable, Operation::INAPP_Consumed, "Weapon_Upgrade", nullptr},
}};

// A string at "products.remove_ads" becomes the identifier; with null settings, no such entry or
// an entry that is not a string, "remove_ads" itself is used. Requests and grants both resolve
// identifiers here, which is how a paid order is matched to the product it was requested as.
std::string own_id(const engine::Settings* settings, const char* key) {
    const std::string path = std::string("products.") + key;
    if (settings) {
        if (const auto* value = settings->find(path); value && value->is_string())
            return value->get<std::string>();
    }
    return key;
}

// A missing key counts as 0, so a first step of 3 stores 3 and a second one stores 6.
void add(engine::Prefs& prefs, const std::string& key, int32_t step) {
    prefs.set_int(key, prefs.get_int(key, 0) + step);
}

// Owned from now on; an item the player carries stays equipped.
void own(engine::Prefs& prefs, std::string_view item) {
    const std::string key = keys::Status(item);
    // Whatever else the status was, a missing one included, it becomes purchased, so repeating the
    // write changes nothing further.
    if (prefs.get_string(key, "") != keys::Equipped) prefs.set_string(key, keys::Purchased);
}

}  // namespace

Product product_for(std::string_view item_name) {
    for (const Row& row : kProducts) {
        if (item_name == row.item) return {row.product, row.kind};
    }
    // A second name for the rockets' product. The grant is looked up by product alone, so an order
    // requested as "RPG" still comes back under the name "ROCKET", which write_grant tests for.
    if (item_name == "RPG") return {"rpg_2", ProductKind::Consumable};
    return {};
}

Product own_product(const engine::Settings* settings, std::string_view key) {
    for (const Own& own : kOwn) {
        if (key == own.key) return {own_id(settings, own.key), own.kind};
    }
    return {};
}

Grant grant_for(const engine::Settings* settings, std::string_view product) {
    // An own product whose settings entry is an empty string would otherwise match an empty
    // product in the second loop.
    if (product.empty()) return {};
    for (const Row& row : kProducts) {
        if (product == row.product) return {row.operation, row.item, nullptr};
    }
    // Reached when the item table has no match, so an identifier present in both tables gets the
    // item's grant.
    for (const Own& own : kOwn) {
        if (product == own_id(settings, own.key)) return {own.operation, own.name, own.menu};
    }
    return {};
}

// The steps accumulate: two calls for a weapon without upgrade keys leave upgrade 2, bullets per
// clip 2, ammo 2, range 4 and damage 6. Running it again for the same order would therefore give
// more than was paid for.
void add_upgrade_step(engine::Prefs& prefs, std::string_view weapon) {
    add(prefs, keys::Weapon_Upgrade(weapon), 1);
    // This one weapon keeps its clip size; its other four keys rise like those of the rest.
    if (weapon != "MRO-A Launcher") add(prefs, keys::Weapon_BulletsPerClip(weapon), 1);
    add(prefs, keys::Weapon_Ammo(weapon), 1);
    add(prefs, keys::Weapon_Range(weapon), 2);
    add(prefs, keys::Weapon_Damage(weapon), 3);
}

void write_grant(engine::Prefs& prefs, const Grant& grant, std::string_view payload) {
    // A string_view must not be built from a null pointer, and as text the comparisons below look
    // at characters instead of addresses.
    const std::string_view menu = grant.menu ? grant.menu : "";
    if (menu == "RA_DISABLE") prefs.set_int(keys::RemoveAds, 1);
    if (menu == "UL_DISABLE") prefs.set_int(keys::Unlocked_Levels, 9);
    switch (grant.operation) {
        case Operation::None:
            return;
        case Operation::Purchase_All_Weapons:
            // Armour and medical kits become owned along with the weapons. Grenades and rockets
            // are kept as counts and are not in the catalogue, so their numbers stay as they were.
            for (const std::string& item : catalogue()) own(prefs, item);
            prefs.set_int(keys::AllWeapons, 1);
            return;
        case Operation::INAPP_Purchased:
        case Operation::INAPP_Consumed:
            break;
    }
    if (grant.name == "MK-2 Grenade") {
        // A count never saved is read as 2, so the first purchase stores 4 and the next one 6.
        prefs.set_int(keys::Grenades_Count, prefs.get_int(keys::Grenades_Count, 2) + 2);
    } else if (grant.name == "ROCKET") {
        prefs.set_int(keys::RPG_Count, prefs.get_int(keys::RPG_Count, 2) + 2);
    } else if (grant.name == "Weapon_Upgrade") {
        if (!payload.empty()) add_upgrade_step(prefs, payload);
    } else if (!grant.menu) {
        // "Ads Removed" and "Levels Unlocked" carry a menu operation and were written above, so
        // they skip this branch and get no status key.
        own(prefs, grant.name);  // a weapon, an armour or a medical kit
    }
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> items{"SMG",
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
                                                "AR-1 (20% - Bullet Damage)",
                                                "AR-2 (40% - Bullet Damage)",
                                                "AR-3 (50% - Bullet Damage)",
                                                "MD-1 (25% Health Recovery)",
                                                "MD-2 (50% Health Recovery)",
                                                "MD-3 (75% Health Recovery)"};
    return items;
}

// Order "A1" is recorded under "Order: A1". Saved records are found by this exact prefix; with
// another one, a redelivered order would look new and be granted again.
std::string order_key(std::string_view order_id) {
    return "Order: " + std::string(order_id);
}

}  // namespace purchases
