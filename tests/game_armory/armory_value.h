#pragma once
// What a saved state holds in the armory's money: cash plus the price of every
// owned item, every upgrade paid for and every countable item bought. No
// armory operation may change it: a purchase moves value from cash into an
// item, whole or not at all. Prices come from the armory of the real menu.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "game/armory/weapon_purchase.h"
#include "game/mission/keys.h"

namespace armory_test {

inline constexpr int32_t kStartingCash = 1'000'000;

// The items the kill test buys with cash: the weapons, armours and kits (positions 0 to 29) and
// the four countable items, with what each count starts at and stops at.
inline constexpr int32_t kBoughtForCash = 30;
struct Counted {
    const char* name;
    const char* key;
    int32_t start, cap;
};
inline const Counted kCounted[] = {{"MK-2 Grenade", keys::Grenades_Count, 2, 5},
                                   {"ROCKET", keys::RPG_Count, 2, 5},
                                   {"C-40", keys::C40_Count, 0, 2},
                                   {"MOLOTOV", keys::M_Count, 0, 2}};

struct Item {
    std::string name, tag;
    int32_t position = 0, price = 0;
    std::vector<int32_t> upgrades;
};

inline std::vector<Item> catalogue(const Weapon_Purchase& armory) {
    std::vector<Item> items;
    for (size_t i = 0; i < armory.Weapon_Models.size(); ++i) {
        Item item;
        item.name = armory.Weapon_Models[i]->name();
        item.tag = armory.Weapon_Models[i]->tag();
        item.position = static_cast<int32_t>(i);
        item.price = armory.Weapon_Prices.at(i);
        for (const Weapon_Upgradation& u : armory.Weapons_Upgrades) {
            if (u.Weapon_Name == item.name) item.upgrades = u.Upgrade_Prices;
        }
        items.push_back(std::move(item));
    }
    return items;
}

inline bool owned(const engine::Prefs& prefs, const std::string& name) {
    const std::string status = prefs.get_string(keys::Status(name), "");
    return status == keys::Purchased || status == keys::Equipped;
}

inline int32_t bought_count(const engine::Prefs& prefs, const Counted& c) {
    return prefs.get_int(c.key, c.start) - c.start;
}

struct Held {
    int64_t value = 0;       // cash + what the purchases are worth
    int32_t purchases = 0;   // purchases the state holds
};

inline Held held(const std::vector<Item>& items, const engine::Prefs& prefs) {
    Held h;
    h.value = prefs.get_int(keys::Cash, 0);
    for (const Item& item : items) {
        if (item.position < kBoughtForCash && owned(prefs, item.name)) {
            h.value += item.price;
            ++h.purchases;
        }
        const int32_t level = prefs.get_int(keys::Weapon_Upgrade(item.name), 0);
        for (int32_t l = 0; l < level && static_cast<size_t>(l) < item.upgrades.size(); ++l) {
            h.value += item.upgrades[static_cast<size_t>(l)];
            ++h.purchases;
        }
        for (const Counted& c : kCounted) {
            if (item.name == c.name) {
                h.value += static_cast<int64_t>(bought_count(prefs, c)) * item.price;
                h.purchases += bought_count(prefs, c);
            }
        }
    }
    return h;
}

}  // namespace armory_test
