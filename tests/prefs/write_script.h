#pragma once
// The writes the durability test's child process makes, in order. Both sides
// derive them from the write's number, so the parent can tell exactly which
// states the file may be in after the child is killed.
#include "engine/prefs/prefs.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace prefs_test {

// A mix of new keys and overwrites of hot keys, some changing type, as the
// game does when it saves progress and tweaks settings.
inline std::pair<std::string, engine::Prefs::Value> scripted_write(int n) {
    switch (n % 4) {
        case 0: return {"counter", int32_t{n}};
        case 1: return {"slot " + std::to_string(n) + ": it's \"done\"", static_cast<float>(n) * 0.25f};
        case 2: return {"hot", "value #" + std::to_string(n) + std::string(n % 200, 'x')};
        default: return {"hot", int32_t{-n}};
    }
}

// The store's contents after the first `count` scripted writes.
inline std::map<std::string, engine::Prefs::Value> state_after(int count) {
    std::map<std::string, engine::Prefs::Value> state;
    for (int n = 0; n < count; ++n) {
        auto [key, value] = scripted_write(n);
        state[key] = value;
    }
    return state;
}

inline void set_value(engine::Prefs& prefs, std::string_view key, const engine::Prefs::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) prefs.set_int(key, v);
            else if constexpr (std::is_same_v<T, float>) prefs.set_float(key, v);
            else prefs.set_string(key, v);
        },
        value);
}

}  // namespace prefs_test

namespace prefs_test {

// The purchases the kill test's child makes, one transaction each: cash goes
// down by the price and the item comes in (a status, or one more in a count),
// so cash + the value of what is owned stays what the player started with.
constexpr int32_t kStartingCash = 50'000'000;
constexpr int32_t kCountPrice = 250;
constexpr const char* kCountKey = "Grenades_Count";
// How many purchases the store holds, written by each: a restarted buyer carries on from there.
constexpr const char* kPurchasesKey = "Purchases";

inline std::string bought_item(int n) { return "Status: item " + std::to_string(n); }
inline int32_t item_price(int n) { return 100 * (n % 7 + 1); }
// Every third purchase is one more of the countable item, the rest a new item.
inline bool buys_count(int n) { return n % 3 == 2; }

// Cash + the value of everything owned, read from a store's contents.
inline int64_t value_held(const std::map<std::string, engine::Prefs::Value>& state) {
    int64_t total = 0;
    for (const auto& [key, value] : state) {
        if (key == "Cash") {
            total += std::get<int32_t>(value);
        } else if (key == kCountKey) {
            total += int64_t{std::get<int32_t>(value)} * kCountPrice;
        } else if (key.rfind("Status: item ", 0) == 0 && value == engine::Prefs::Value{std::string("Purchased")}) {
            total += item_price(std::stoi(key.substr(13)));
        }
    }
    return total;
}

// One purchase as the armory makes it: reads inside the transaction see its own writes.
inline bool make_purchase(engine::Prefs& prefs, int n) {
    engine::Prefs::Transaction t(prefs);
    const int32_t price = buys_count(n) ? kCountPrice : item_price(n);
    prefs.set_int("Cash", prefs.get_int("Cash") - price);
    prefs.set_int(kPurchasesKey, n + 1);
    if (buys_count(n)) prefs.set_int(kCountKey, prefs.get_int(kCountKey) + 1);
    else prefs.set_string(bought_item(n), "Purchased");
    return t.commit();
}

// The store's contents after the first `count` purchases.
inline std::map<std::string, engine::Prefs::Value> state_after_purchases(int count) {
    std::map<std::string, engine::Prefs::Value> state{{"Cash", kStartingCash}};
    int32_t cash = kStartingCash, counted = 0;
    for (int n = 0; n < count; ++n) {
        if (buys_count(n)) {
            cash -= kCountPrice;
            state[kCountKey] = ++counted;
        } else {
            cash -= item_price(n);
            state[bought_item(n)] = std::string("Purchased");
        }
    }
    state["Cash"] = cash;
    if (count > 0) state[kPurchasesKey] = int32_t{count};
    return state;
}

}  // namespace prefs_test
