// The armory on the real menu scene over a real preferences file, for the kill
// test: it taps its way to the weapons panel and buys, one after the other,
// every weapon, armour and kit for cash (equipping each, which demotes the one
// it replaces), every upgrade, and the countable items up to their caps, going
// on from whatever the file holds. After each purchase the screen reports
// success, and the number of purchases the file now holds goes to stdout as 4
// bytes. It exits 0 when there is nothing left to buy, and is meant to be
// killed before that.
//
//   armory_buyer PREFS
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "tests/game_armory/armory_run.h"
#include "tests/game_armory/armory_value.h"

namespace {

using armory_test::kArmory;
using armory_test::Run;

int panel_of(const armory_test::Item& item, Run& run) {
    for (size_t p = 0; p < run.armory().Weapon_Selection_Panels.size(); ++p) {
        if (run.world.find_path(kArmory + "Panels/Panel_" + std::to_string(p) + "/Item_" +
                                std::to_string(item.position))) {
            return static_cast<int>(p);
        }
    }
    throw std::runtime_error("no list button for " + item.name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: armory_buyer PREFS\n");
        return 2;
    }
    engine::log::set_console(false);
    try {
        engine::Prefs prefs(argv[1]);
        if (!prefs.has_key(keys::Cash)) {
            engine::Prefs::Transaction t(prefs);
            prefs.set_int(keys::Cash, armory_test::kStartingCash);
            prefs.set_string(keys::FirstTime, "false");
            if (!t.commit()) throw std::runtime_error("the starting cash was not saved");
        }
        Run run(prefs);
        run.tap("Canvas/Main_Panel/Play");
        run.tap("Canvas/Mission_Panel/Mission_1");
        run.tap("Canvas/Level_Panel/Level_Screen/Level_1");
        run.tap("Canvas/Level_Panel/Level_Screen/Description/Armory");
        const std::vector<armory_test::Item> items = armory_test::catalogue(run.armory());
        auto acknowledge = [&] {
            const int32_t n = armory_test::held(items, prefs).purchases;
            if (::write(STDOUT_FILENO, &n, sizeof n) != sizeof n) std::exit(1);
        };
        while (true) {
            const armory_test::Item* next = nullptr;
            enum { Buy, Upgrade, Count } what = Buy;
            for (const auto& item : items) {
                if (item.position < armory_test::kBoughtForCash && !armory_test::owned(prefs, item.name)) {
                    next = &item;
                    break;
                }
            }
            for (const auto& item : items) {
                if (next) break;
                if (!item.upgrades.empty() && prefs.get_int(keys::Weapon_Upgrade(item.name), 0) < 3) {
                    next = &item;
                    what = Upgrade;
                }
            }
            for (const auto& item : items) {
                if (next) break;
                for (const auto& c : armory_test::kCounted) {
                    if (item.name == c.name && prefs.get_int(c.key, c.start) < c.cap) {
                        next = &item;
                        what = Count;
                    }
                }
            }
            if (!next) return 0;  // everything is bought
            run.show(panel_of(*next, run), next->position);
            if (what == Buy) {
                run.tap(kArmory + "Info/Buy_Equip");
                run.expect_success("buying " + next->name);
                acknowledge();
                run.tap(kArmory + "Info/Buy_Equip");  // and equip it
            } else if (what == Upgrade) {
                run.tap(kArmory + "Info/Upgrade");
                run.expect_success("upgrading " + next->name);
                acknowledge();
            } else {
                run.tap(kArmory + "Info/Buy_Count");
                run.expect_success("buying " + next->name);
                acknowledge();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "armory_buyer: %s\n", e.what());
        return 1;
    }
}
