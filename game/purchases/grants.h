#pragma once
// Real-money products: which product an item on show is bought with, and what
// a completed payment for each product grants, as writes to the saved state.
//
// The writes of one grant are made inside the caller's store transaction,
// together with the record of the order that paid for it, so that a grant
// happens exactly once however often the store delivers the payment.
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/store.h"

namespace engine {
class Prefs;
class Settings;
}  // namespace engine

namespace purchases {

struct Product {
    std::string id;  // empty: the item is not sold for money
    engine::ProductKind kind = engine::ProductKind::NonConsumable;
};

// The product of an armory item by its display name.
Product product_for(std::string_view item_name);

// Our own products (menu buttons, the upgrade), by their keys under "products." in the settings:
// "remove_ads", "unlock_levels", "unlock_weapons", "weapon_upgrade".
Product own_product(const engine::Settings* settings, std::string_view key);

// What the grant of a product does, and who shows it afterwards.
enum class Operation {
    None,             // not a product of ours
    INAPP_Purchased,  // weapons; "Ads Removed", "Levels Unlocked"
    INAPP_Consumed,   // armour, medical kits, grenades, rockets, "Weapon_Upgrade"
    Purchase_All_Weapons,
};
struct Grant {
    Operation operation = Operation::None;
    std::string name;            // the grant name the armory shows it by
    const char* menu = nullptr;  // the menu controller's operation for a whole-game product
};
Grant grant_for(const engine::Settings* settings, std::string_view product);

// Writes what `grant` gives to the store (inside the caller's transaction). `payload` is what
// the request carried: the weapon an upgrade is for.
void write_grant(engine::Prefs& prefs, const Grant& grant, std::string_view payload);

// One upgrade of a weapon: every upgrade key of `weapon` read with default 0 and raised by its step.
void add_upgrade_step(engine::Prefs& prefs, std::string_view weapon);

// Every item of the armory's catalogue, in catalogue order.
const std::vector<std::string>& catalogue();

// The key recording that an order has been granted.
std::string order_key(std::string_view order_id);

}  // namespace purchases
