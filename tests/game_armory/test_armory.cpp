// The armory on the real menu scene, tapped as a finger would: each item's
// status texts and controls, buying with enough and with too little cash,
// equipping, the countable items and their caps, upgrades and their keys,
// armour and kit levels by position, and the first-run tutorial's steps.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "game/armory/weapon_purchase.h"
#include "game/purchases/grants.h"
#include "tests/game_frontend/menu_scene.h"

using test::MenuScene;

namespace {

const std::string kArmory = "Canvas/Weapons_Panel/Armory/";
// Built from kArmory, so it must stay below it: strings at namespace scope are initialised in the
// order this file defines them.
const std::string kInfo = kArmory + "Info/";
const std::string kTabs = "Canvas/Weapons_Panel/Tabs/";
const std::string kMessage = "Canvas/Weapons_Panel/Message/";

const char* const kTabNames[] = {"Primary_Weapon", "Secondary_Weapon", "Sniper_Weapon", "Heavy_Weapon", "Armor",
                                 "Medikit",        "Special",          "Explosives",    "Elite"};

// The position runs through the whole armory instead of restarting in each panel: item(1, 9) ends
// in "Panels/Panel_1/Item_9".
std::string item(int panel, int position) {
    return kArmory + "Panels/Panel_" + std::to_string(panel) + "/Item_" + std::to_string(position);
}

// Marks the first run as over. A missing key reads as "true", so a test that does not save this
// gets the tutorial's restrictions.
void later_run(engine::Prefs& p) { p.set_string(keys::FirstTime, "false"); }

// A menu opened on the armory: straight there on a first run, through a level otherwise.
struct Armory : MenuScene {
    // The default `before` gives a later run. A test that passes its own function has to call
    // later_run in it, or it lands in the first run and the taps through the mission and level
    // panels are left out.
    explicit Armory(const std::function<void(engine::Prefs&)>& before = later_run) : MenuScene(before) {
        tap("Canvas/Main_Panel/Play");
        if (prefs.get_string(keys::FirstTime, "true") != "true") {
            tap("Canvas/Mission_Panel/Mission_1");
            tap("Canvas/Level_Panel/Level_Screen/Level_1");
            tap("Canvas/Level_Panel/Level_Screen/Description/Armory");
        }
    }
    Weapon_Purchase& armory() { return *at(kArmory).get_component<Weapon_Purchase>(); }
    // Shows the item at `position` as its list button does.
    void show(int panel, int position) {
        tap(kTabs + kTabNames[panel]);
        tap(item(panel, position));
    }
    std::string status() { return text(kInfo + "Status"); }
    std::string caption() { return text(kInfo + "Buy_Equip/Label"); }
    // True only when all three controls show. A false result therefore says that at least one is
    // hidden, not that all of them are.
    bool upgrade_controls() { return shown(kInfo + "Upgrade") && shown(kInfo + "Upgrade_Price") && shown(kInfo + "Upgrade_Box"); }
    // Joins title and text as "title / text", the form of kSuccess and kFailure, and is empty
    // while the box is closed. Comparing with either constant thus also checks that the box is
    // open.
    std::string message() { return shown(kMessage) ? text(kMessage + "Box/Title") + " / " + text(kMessage + "Box/Text") : ""; }
    void close_message() { tap(kMessage + "Box/OK"); }
};

const std::string kSuccess = "CONGRATULATIONS / PURCHASE SUCCESSFUL!";
const std::string kFailure = "UNSUCCESSFUL / SORRY, NOT ENOUGH CASH OR INAPP PURCHASE FAILED!";

// What the screen shows for an item in each state.
TEST(Armory, EachStatusShowsItsTextsAndControls) {
    // One saved state and what the screen must show for it. `buy`, `count_buy` and `upgrades` are
    // the expected visibility of the cash button, the count button and the upgrade controls; an
    // empty `count` means that no count text appears.
    struct Case {
        const char* name;
        std::function<void(engine::Prefs&)> saved;
        int panel, position;
        std::string title, status, caption;
        bool buy, count_buy, upgrades;
        std::string count;
    };
    // Puts later_run in front of a case's own settings. `more` is captured by value because the
    // returned function is called after this one has ended and its parameter is gone.
    auto with = [](std::function<void(engine::Prefs&)> more) {
        return [more](engine::Prefs& p) {
            later_run(p);
            more(p);
        };
    };
    const Case cases[] = {
        {"not owned", later_run, 1, 9, "JH-52", "Price : 2000", "Buy", true, false, false, ""},
        {"bought", with([](engine::Prefs& p) { p.set_string(keys::Status("JH-52"), "Purchased"); }), 1, 9, "JH-52",
         "Status : Available", "Equip", true, false, true, ""},
        {"equipped", with([](engine::Prefs& p) { p.set_string(keys::Status("JH-52"), "Equipped"); }), 1, 9, "JH-52",
         "Status : Equipped", "", false, false, true, ""},
        {"at the top level", with([](engine::Prefs& p) {
             p.set_string(keys::Status("JH-52"), "Equipped");
             p.set_int(keys::Weapon_Upgrade("JH-52"), 3);
         }),
         1, 9, "JH-52", "Status : Equipped", "", false, false, false, ""},
        {"owned in the first run", [](engine::Prefs& p) { p.set_string(keys::Status("JH-52"), "Purchased"); }, 1, 9,
         "JH-52", "Status : Available", "Equip", true, false, false, ""},
        {"armour owned: never upgrades",
         with([](engine::Prefs& p) { p.set_string(keys::Status("AR-2 (40% - Bullet Damage)"), "Purchased"); }), 4, 25,
         "AR-2 (40% - Bullet Damage)", "Status : Available", "Equip", true, false, false, ""},
        {"position 30, later run", later_run, 6, 30, "REMINGTON-1100 SHOTGUN", "", "", false, false, false, ""},
        {"grenades, none saved", later_run, 6, 31, "MK-2 Grenade", "Price : 300", "", false, true, false,
         "Grenade Count : 2"},
        {"rockets at the cap", with([](engine::Prefs& p) { p.set_int(keys::RPG_Count, 5); }), 6, 32, "ROCKET",
         "Price : 600", "", false, false, false, "RPG Count : 5"},
        {"remote bombs, none saved", later_run, 7, 33, "C-40", "Price : 700", "", false, true, false,
         "C-40 Count : 0"},
        {"fire bombs at the cap", with([](engine::Prefs& p) { p.set_int(keys::M_Count, 2); }), 7, 34, "MOLOTOV",
         "Price : 400", "", false, false, false, "MOLOTOV Count : 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Armory a(c.saved);
        // A case that leaves FirstTime unsaved is in the first run, where the tutorial dims the
        // tabs and list buttons. The armory is called directly there, with the three calls
        // standing in for the tab and the list button.
        if (c.saved && a.prefs.get_string(keys::FirstTime, "true") == "true") {
            a.armory().Weapon_Selection_Pressed(c.panel);
            a.armory().Weapon_Pressed(c.position);
            a.armory().Weapon_NametoShow(c.title);
        } else {
            a.show(c.panel, c.position);
        }
        // Gives the direct calls above a frame to reach the screen; the tapped way has already
        // stepped.
        a.driver.step();
        EXPECT_EQ(a.text(kInfo + "Title"), c.title);
        EXPECT_EQ(a.status(), c.status);
        // The caption matters only while the button shows, so the empty captions of the hidden
        // cases are not compared.
        if (c.buy) {
            EXPECT_EQ(a.caption(), c.caption);
        }
        EXPECT_EQ(a.shown(kInfo + "Buy_Equip"), c.buy);
        EXPECT_EQ(a.shown(kInfo + "Buy_Count"), c.count_buy);
        EXPECT_EQ(a.upgrade_controls(), c.upgrades);
        EXPECT_EQ(a.text(kInfo + "Count"), c.count);
        EXPECT_TRUE(a.shown("Menu_Camera/Weapon_Display/" + c.title)) << "its preview shows";
    }
}

// Each level fills 0.4 of the bar and the sum stops at full: levels 0 to 3 give 0, 0.4, 0.8 and
// then 1.0 instead of 1.2.
TEST(Armory, TheUpgradeBarFollowsTheLevel) {
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        Armory a([&](engine::Prefs& p) {
            later_run(p);
            p.set_string(keys::Status("AK-74"), "Purchased");
            p.set_int(keys::Weapon_Upgrade("AK-74"), level);
        });
        a.show(0, 1);
        EXPECT_FLOAT_EQ(a.at(kInfo + "Upgrade_Box/Fill").get_component<engine::Image>()->fill_amount,
                        std::min(1.0f, level * 0.4f));
        // The price shown is that of the next upgrade, so the saved level indexes the list
        // directly: level 1 shows 1300. Level 3 has no next upgrade and no price to compare.
        if (level <= 2) {
            const int prices[] = {800, 1300, 1900};
            EXPECT_EQ(a.text(kInfo + "Upgrade_Price"), "Upgrade Price : " + std::to_string(prices[level]));
        }
    }
}

// A purchase succeeds exactly when the cash covers the price; one that does not changes nothing.
TEST(Armory, BuyingTakesThePriceOrNothing) {
    struct Case {
        int cash;
        bool bought;
    };
    // 2000 is exactly the price and 1999 is one short of it, so the pair pins the comparison to
    // "at least the price".
    for (const Case& c : {Case{2000, true}, Case{5000, true}, Case{1999, false}, Case{0, false}}) {
        SCOPED_TRACE(c.cash);
        Armory a([&](engine::Prefs& p) {
            later_run(p);
            p.set_int(keys::Cash, c.cash);
        });
        a.show(1, 9);  // JH-52, 2000
        // Taken after the item is shown, so that anything saved by opening the tab is not mistaken
        // for an effect of the purchase.
        const auto before = a.prefs.all();
        a.tap(kInfo + "Buy_Equip");
        EXPECT_EQ(a.message(), c.bought ? kSuccess : kFailure);
        if (c.bought) {
            EXPECT_EQ(a.prefs.get_int(keys::Cash), c.cash - 2000);
            EXPECT_EQ(a.prefs.get_string(keys::Status("JH-52")), "Purchased");
            // Buying never equips.
            EXPECT_EQ(a.status(), "Status : Available");
            EXPECT_EQ(a.caption(), "Equip");
        } else {
            // The whole store is compared, not just the cash, so a failed purchase that left any
            // key behind is caught as well.
            EXPECT_EQ(a.prefs.all(), before);
            EXPECT_EQ(a.status(), "Price : 2000");
        }
        EXPECT_EQ(a.text(kInfo + "Cash"), std::to_string(a.prefs.get_int(keys::Cash)));
        a.close_message();
        EXPECT_FALSE(a.shown(kMessage));
    }
}

TEST(Armory, EquippingDemotesTheEquippedItemOfTheSameTag) {
    // SMG and the AK-47 rifle both start equipped under one tag, so equipping the AK-74 has to
    // demote every equipped item of that tag and not stop at the first it finds. M-1911 has
    // another tag and must stay as it is.
    Armory a([](engine::Prefs& p) {
        later_run(p);
        p.set_string(keys::Status("SMG"), "Equipped");
        p.set_string(keys::Status("AK-74"), "Purchased");
        p.set_string(keys::Status("M-1911"), "Equipped");
        p.set_string(keys::Status("AK-47 Assault Rifle"), "Equipped");  // a real-money rifle, same tag
    });
    a.show(0, 1);
    a.tap(kInfo + "Buy_Equip");
    EXPECT_EQ(a.prefs.get_string(keys::Status("AK-74")), "Equipped");
    EXPECT_EQ(a.prefs.get_string(keys::Status("SMG")), "Purchased");
    EXPECT_EQ(a.prefs.get_string(keys::Status("AK-47 Assault Rifle")), "Purchased");
    EXPECT_EQ(a.prefs.get_string(keys::Status("M-1911")), "Equipped") << "another tag";
    EXPECT_EQ(a.status(), "Status : Equipped");
    EXPECT_FALSE(a.shown(kInfo + "Buy_Equip"));
    // The figure wears what is equipped and nothing else.
    const std::string body = "Menu_Camera/Figure/Body/";
    EXPECT_TRUE(a.shown(body + "AK-74"));
    EXPECT_TRUE(a.shown(body + "M-1911"));
    EXPECT_FALSE(a.shown(body + "SMG"));
    EXPECT_FALSE(a.shown(body + "AK-47 Assault Rifle"));
}

// "AR" and "MD" follow the equipped armour and kit by position; equipping stores them at once.
TEST(Armory, ArmourAndKitLevelsFollowWhatIsEquipped) {
    const std::string armours[] = {"AR-1 (20% - Bullet Damage)", "AR-2 (40% - Bullet Damage)",
                                   "AR-3 (50% - Bullet Damage)"};
    const std::string kits[] = {"MD-1 (25% Health Recovery)", "MD-2 (50% Health Recovery)",
                                "MD-3 (75% Health Recovery)"};
    // Each round starts with the next armour worn, wrapping round. For k = 0 that is AR-2 with
    // level 14; buying and equipping AR-1 must bring the level to 13 and demote AR-2. For k = 2
    // the worn one is AR-1 and the level goes from 13 to 15.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Armory a([&](engine::Prefs& p) {
            later_run(p);
            p.set_int(keys::Cash, 10000);
            p.set_string(keys::Status(armours[(k + 1) % 3]), "Equipped");
            // The level has to match the equipped armour and must not be 0, because an equipped
            // armour with level 0 is taken for used up when the armory starts.
            p.set_int(keys::AR, 13 + (k + 1) % 3);
        });
        // Armours sit at positions 24 to 26 and kits at 27 to 29, and both map to levels 13 to 15:
        // position 25 gives "AR" 14, and position 28 gives "MD" 14.
        a.show(4, 24 + k);
        a.tap(kInfo + "Buy_Equip");
        a.close_message();
        // The same button buys first and equips second. The message box is closed in between, and
        // only this second tap changes the level.
        a.tap(kInfo + "Buy_Equip");
        EXPECT_EQ(a.prefs.get_int(keys::AR), 13 + k);
        EXPECT_EQ(a.prefs.get_string(keys::Status(armours[(k + 1) % 3])), "Purchased");
        a.show(5, 27 + k);
        a.tap(kInfo + "Buy_Equip");
        a.close_message();
        a.tap(kInfo + "Buy_Equip");
        EXPECT_EQ(a.prefs.get_int(keys::MD), 13 + k);
        // The armour tab opens on the equipped one.
        a.tap(kTabs + std::string("Armor"));
        EXPECT_EQ(a.text(kInfo + "Title"), armours[k]);
    }
    // Used up in a level ("AR" back to 0): not owned at the next armory start.
    Armory used([&](engine::Prefs& p) {
        later_run(p);
        p.set_string(keys::Status(armours[1]), "Equipped");
        p.set_string(keys::Status(kits[2]), "Equipped");
        p.set_int(keys::AR, 0);
        p.set_int(keys::MD, 15);
    });
    EXPECT_EQ(used.prefs.get_string(keys::Status(armours[1])), "");
    EXPECT_EQ(used.prefs.get_string(keys::Status(kits[2])), "Equipped");
}

// Opening the armour or kit tab with the second one equipped writes its level and nothing on
// the way: a 0 saved first would be lost progress if the game died before the next write (the
// next start takes an equipped item whose level is 0 for used up).
TEST(Armory, OpeningATabNeverSavesALevelOfNothingOnTheWay) {
    // Both levels are saved as 14, the value of the second armour and of the second kit, so one
    // expected number serves both tabs.
    for (const auto& [tab, key, equipped] :
         {std::tuple{4, keys::AR, "AR-2 (40% - Bullet Damage)"}, std::tuple{5, keys::MD, "MD-2 (50% Health Recovery)"}}) {
        SCOPED_TRACE(key);
        Armory a([&](engine::Prefs& p) {
            later_run(p);
            p.set_string(keys::Status(equipped), "Equipped");
            p.set_int(keys::AR, 14);
            p.set_int(keys::MD, 14);
        });
        std::vector<int32_t> written;
        // Installed once the menu is open, so only writes made by the tab and the item taps are
        // recorded. Each write of the watched key is kept, because a passing 0 would no longer be
        // visible in the final value.
        a.prefs.set_write_observer([&](std::string_view k, const engine::Prefs::Value& v) {
            if (k == key) written.push_back(std::get<int32_t>(v));
        });
        a.tap(kTabs + kTabNames[tab]);
        // Opens the tab a second time and then shows its first item, which is not the equipped
        // one: 24 for armour, and 24 + 3 * (5 - 4) = 27 for kits. Looking at another item must not
        // change the level.
        a.show(tab, 24 + 3 * (tab - 4));
        // Each also holds for an empty list, so a tab that writes nothing passes too; the next
        // check covers the value that remains.
        EXPECT_THAT(written, testing::Each(14));
        EXPECT_EQ(a.prefs.get_int(key), 14);
        // `written` is declared after the menu and so is destroyed before it. Without this reset,
        // a write during the menu's teardown would reach a vector that is gone.
        a.prefs.set_write_observer({});
    }
}

TEST(Armory, CountableItemsAddOneUpToTheirCap) {
    struct Case {
        int panel, position;
        const char* key;
        // With -1 the key is left out, and the armory counts from its own starting number:
        // grenades start at 2 and reach 3, fire bombs start at 0 and reach 1.
        int saved;  // -1: none saved
        int after;
        // False when this purchase reaches the cap, as with grenades going from 4 to 5 or remote
        // bombs from 1 to 2: the button has to disappear at once, without the item being shown
        // again.
        bool button_after;
        std::string count;
    };
    const Case cases[] = {
        {6, 31, keys::Grenades_Count, -1, 3, true, "Grenade Count : 3"},
        {6, 31, keys::Grenades_Count, 4, 5, false, "Grenade Count : 5"},
        {6, 32, keys::RPG_Count, 2, 3, true, "RPG Count : 3"},
        {7, 33, keys::C40_Count, 1, 2, false, "C-40 Count : 2"},
        {7, 34, keys::M_Count, -1, 1, true, "MOLOTOV Count : 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Armory a([&](engine::Prefs& p) {
            later_run(p);
            p.set_int(keys::Cash, 1000);
            if (c.saved >= 0) p.set_int(c.key, c.saved);
        });
        a.show(c.panel, c.position);
        // Prices by position: 300, 600, 700 and 400 for positions 31 to 34. The 1000 saved above
        // covers any one of them.
        const int price = c.position == 31 ? 300 : c.position == 32 ? 600 : c.position == 33 ? 700 : 400;
        a.tap(kInfo + "Buy_Count");
        EXPECT_EQ(a.message(), kSuccess);
        EXPECT_EQ(a.prefs.get_int(c.key), c.after);
        EXPECT_EQ(a.prefs.get_int(keys::Cash), 1000 - price);
        EXPECT_EQ(a.text(kInfo + "Count"), c.count);
        EXPECT_EQ(a.shown(kInfo + "Buy_Count"), c.button_after);
    }
    // Too little cash: the failure, nothing changed.
    Armory poor([](engine::Prefs& p) {
        later_run(p);
        // One less than the price of a grenade.
        p.set_int(keys::Cash, 299);
    });
    poor.show(6, 31);
    const auto before = poor.prefs.all();
    poor.tap(kInfo + "Buy_Count");
    EXPECT_EQ(poor.message(), kFailure);
    EXPECT_EQ(poor.prefs.all(), before);
}

TEST(Armory, UpgradesAddTheirStepsUpToTheThird) {
    Armory a([](engine::Prefs& p) {
        later_run(p);
        p.set_int(keys::Cash, 5000);
        p.set_string(keys::Status("AK-74"), "Equipped");
    });
    a.show(0, 1);
    const int prices[] = {800, 1300, 1900};
    // Follows what the preferences should hold. Starting from 5000, the upgrades at 800, 1300 and
    // 1900 leave 4200, 2900 and 1000.
    int cash = 5000;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // Checked before each tap, since the controls have to survive the first two upgrades and
        // may go only after the third. It is fatal because the rest of the round depends on
        // tapping them.
        ASSERT_TRUE(a.upgrade_controls());
        cash -= prices[level - 1];
        if (cash < 0) {
            a.prefs.set_int(keys::Cash, prices[level - 1]);
            cash = 0;
        }
        a.tap(kInfo + "Upgrade");
        EXPECT_EQ(a.message(), kSuccess);
        a.close_message();
        EXPECT_EQ(a.prefs.get_int(keys::Cash), cash);
        EXPECT_EQ(a.prefs.get_int(keys::Weapon_Upgrade("AK-74")), level);
        // The bonus keys hold running totals, not the last step. One upgrade adds 1 to the clip, 1
        // to the ammunition, 2 to the range and 3 to the damage, so level 3 ends with 3, 3, 6 and
        // 9.
        EXPECT_EQ(a.prefs.get_int(keys::Weapon_BulletsPerClip("AK-74")), level);
        EXPECT_EQ(a.prefs.get_int(keys::Weapon_Ammo("AK-74")), level);
        EXPECT_EQ(a.prefs.get_int(keys::Weapon_Range("AK-74")), 2 * level);
        EXPECT_EQ(a.prefs.get_int(keys::Weapon_Damage("AK-74")), 3 * level);
    }
    EXPECT_FALSE(a.upgrade_controls()) << "the third upgrade is the last";
    EXPECT_FLOAT_EQ(a.at(kInfo + "Upgrade_Box/Fill").get_component<engine::Image>()->fill_amount, 1.0f);

    // Too little cash for the next level: the failure and nothing changed.
    Armory poor([](engine::Prefs& p) {
        later_run(p);
        // One short of the first upgrade's 800.
        p.set_int(keys::Cash, 799);
        p.set_string(keys::Status("AK-74"), "Purchased");
    });
    poor.show(0, 1);
    const auto before = poor.prefs.all();
    poor.tap(kInfo + "Upgrade");
    EXPECT_EQ(poor.message(), kFailure);
    EXPECT_EQ(poor.prefs.all(), before);
    // A refused upgrade leaves the controls in place, so the player can try again with more cash.
    EXPECT_TRUE(poor.upgrade_controls());
}

TEST(Armory, TheLauncherNeverGainsAClipBonus) {
    Armory a;
    for (const char* name : {"MRO-A Launcher", "RPG-80"}) {
        // The step is applied to the preferences directly, without the screen. Its writes are
        // grouped in one transaction, and the commit has to succeed before the results below mean
        // anything.
        engine::Prefs::Transaction t(a.prefs);
        purchases::add_upgrade_step(a.prefs, name);
        ASSERT_TRUE(t.commit());
    }
    // Asks for the key itself, because reading a number could not tell a saved 0 from nothing
    // saved. RPG-80 is the contrast that does gain a clip bonus, and the damage check shows that
    // the launcher's step was otherwise applied.
    EXPECT_FALSE(a.prefs.has_key(keys::Weapon_BulletsPerClip("MRO-A Launcher")));
    EXPECT_EQ(a.prefs.get_int(keys::Weapon_BulletsPerClip("RPG-80")), 1);
    EXPECT_EQ(a.prefs.get_int(keys::Weapon_Damage("MRO-A Launcher")), 3);
}

// Buying with money: the store's dialog confirmed (or not), the grant saved by the purchase
// integration, and the screen brought up to date by the armory's grant operations.
struct Shop : Armory {
    explicit Shop(const std::function<void(engine::Prefs&)>& before = later_run) : Armory(before) {
        // An advertisement shown on the way to the armory is closed first, as a player would.
        for (int frame = 0; sandbox().overlay_open() && frame < 600; ++frame) {
            if (!sandbox().close()) driver.step();
        }
        driver.step();
    }
    engine::Sandbox& sandbox() { return engine::Services::of(world).sandbox(); }
    bool money_buy() { return shown(kInfo + "Buy_Money"); }
    // Taps the money button, answers the store's dialog and then steps three times, so that the
    // answer can reach the preferences and the screen before the caller looks at them.
    void pay(bool confirm = true) {
        tap(kInfo + "Buy_Money");
        const bool answered = confirm ? sandbox().buy() : sandbox().cancel();
        driver.step(3);
        // A fatal assertion leaves only the function it stands in. If no dialog came up, the
        // calling test still goes on, and its own checks fail after this one.
        ASSERT_TRUE(answered) << "no store dialog: " << ::testing::PrintToString(sandbox().calls());
    }
};

// One menu at a time: the purchase integration of a run is the first one made.
TEST(ArmoryMoney, AWeaponBoughtWithMoneyShowsOwnedAndTakesNoCash) {
    {
        Shop a;
        a.show(8, 35);
        ASSERT_EQ(a.text(kInfo + "Title"), "AK-47 Assault Rifle");
        ASSERT_TRUE(a.money_buy());
        // The fallback of 1500 is the same in both reads, so the comparison also holds when no
        // cash was ever saved.
        const int32_t cash = a.prefs.get_int(keys::Cash, 1500);
        a.pay();
        EXPECT_EQ(a.prefs.get_string(keys::Status("AK-47 Assault Rifle")), "Purchased");
        EXPECT_EQ(a.message(), kSuccess);
        EXPECT_EQ(a.status(), "Status : Available");
        EXPECT_EQ(a.caption(), "Equip");
        EXPECT_FALSE(a.money_buy()) << "owned: nothing more to buy";
        EXPECT_EQ(a.prefs.get_int(keys::Cash, 1500), cash);
        // Equipped with the cash button like any other, demoting the equipped primary.
        a.close_message();
        a.tap(kInfo + "Buy_Equip");
        EXPECT_EQ(a.prefs.get_string(keys::Status("AK-47 Assault Rifle")), "Equipped");
    }

    // A cancelled payment: the failure, and nothing saved.
    Shop b;
    b.show(8, 36);
    const auto before = b.prefs.all();
    // The dialog is cancelled instead of confirmed. The snapshot above was taken with the item
    // already on show, so any difference would come from the payment.
    b.pay(false);
    EXPECT_EQ(b.message(), kFailure);
    EXPECT_EQ(b.prefs.all(), before);
    EXPECT_TRUE(b.money_buy());
}

TEST(ArmoryMoney, GrenadesAddTwoPastTheCapAndArmourArrivesUnequipped) {
    {
        Shop a([](engine::Prefs& p) {
            later_run(p);
            // One below the cap of 5 that purchases for cash keep to. The money pack adds 2
            // whatever the cap, giving 6 here and 8 after the second one.
            p.set_int(keys::Grenades_Count, 4);
        });
        a.show(6, 31);
        a.pay();
        EXPECT_EQ(a.text(kInfo + "Count"), "Grenade Count : 6");
        EXPECT_FALSE(a.shown(kInfo + "Buy_Count"));
        EXPECT_FALSE(a.money_buy()) << "capped: the buttons stay hidden";
        // The button is hidden past the cap, so the payment is started on the armory itself. The
        // grenades are still the item on show, and they are what the payment buys.
        a.armory().Call_InApp();
        ASSERT_TRUE(a.sandbox().buy());
        a.driver.step(3);
        EXPECT_EQ(a.prefs.get_int(keys::Grenades_Count), 8);
        EXPECT_EQ(a.text(kInfo + "Count"), "Grenade Count : 8");
    }

    Shop b;
    b.show(4, 25);
    b.pay();
    EXPECT_EQ(b.prefs.get_string(keys::Status("AR-2 (40% - Bullet Damage)")), "Purchased");
    EXPECT_EQ(b.status(), "Status : Available");
    EXPECT_EQ(b.prefs.get_int(keys::AR, 0), 0) << "bought, not yet worn";
    b.close_message();
    b.tap(kInfo + "Buy_Equip");
    // Equipping is what stores the level: position 25 is the second armour, hence 14.
    EXPECT_EQ(b.prefs.get_int(keys::AR), 14);
}

TEST(ArmoryMoney, OnlyItemsSoldForMoneyOfferIt) {
    struct Case {
        int panel, position;
        bool offered;
    };
    // The refused ones are a primary and a secondary weapon sold for cash and the remote bombs.
    // The offered ones include rockets, which can be bought either way.
    const Case cases[] = {{0, 0, false}, {1, 8, false}, {7, 33, false}, {6, 30, true},
                          {6, 32, true}, {5, 29, true}, {8, 38, true}};
    {
        Shop a;
        for (const Case& c : cases) {
            a.show(c.panel, c.position);
            EXPECT_EQ(a.money_buy(), c.offered) << a.text(kInfo + "Title");
    }
    }
    // The first run's steps are cash purchases: no money button lights among them.
    Shop first(std::function<void(engine::Prefs&)>{});
    // In a later run this panel does offer money purchases, as position 38 above shows, so it is
    // the first run that keeps the button away.
    first.armory().Weapon_Selection_Pressed(8);
    EXPECT_FALSE(first.money_buy());
}

// Buying every weapon at once owns exactly the armory's catalogue, less the countable items.
TEST(ArmoryMoney, TheGrantOfEveryItemCoversTheCatalogue) {
    Armory a;
    std::vector<std::string> owned_by_status;
    for (const auto& m : a.armory().Weapon_Models) {
        const std::string& tag = m->tag();
        // These three tags mark the countable items, which are kept as numbers and have no owned
        // status for a grant to set.
        if (tag != "Grenades" && tag != "RPGS" && tag != "Explosives") owned_by_status.push_back(m->name());
    }
    std::vector<std::string> granted = purchases::catalogue();
    // Both lists are sorted because their order carries no meaning. They are still compared as
    // lists, so a name that is missing, extra or repeated on one side fails the test.
    std::sort(owned_by_status.begin(), owned_by_status.end());
    std::sort(granted.begin(), granted.end());
    EXPECT_EQ(granted, owned_by_status);
}

}  // namespace

namespace {

// Which entries of the tutorial's buttons take touches, and which texts and images are lit.
struct Lit {
    // Indexes into the three tutorial lists of Main. lit() fills them in ascending order, and the
    // expected values must be written that way for the comparison to hold.
    std::vector<size_t> buttons, texts, images;
    bool operator==(const Lit&) const = default;
};
// GoogleTest finds this through the namespace of Lit, so it has to stay in the same one; a failed
// comparison then prints the indexes.
void PrintTo(const Lit& l, std::ostream* os) {
    *os << "buttons " << testing::PrintToString(l.buttons) << " texts " << testing::PrintToString(l.texts)
        << " images " << testing::PrintToString(l.images);
}

Lit lit(Main& m) {
    Lit l;
    for (size_t i = 0; i < m.Tutorial_Buttons_toDisable.size(); ++i) {
        const auto* b = m.Tutorial_Buttons_toDisable[i]->get_component<engine::Button>();
        // A button takes touches only when it is both enabled and interactable, so switching off
        // either one counts as dimmed.
        if (b->enabled() && b->interactable) l.buttons.push_back(i);
    }
    for (size_t i = 0; i < m.Tutorial_Txt_Alpha.size(); ++i) {
        // Only a full alpha of exactly 1 counts as lit; a faded text is left out, however visible
        // it still is. The images below follow the same rule.
        if (m.Tutorial_Txt_Alpha[i]->get_component<engine::Text>()->color.a == 1) l.texts.push_back(i);
    }
    for (size_t i = 0; i < m.Tutorial_Img_Alpha.size(); ++i) {
        if (m.Tutorial_Img_Alpha[i]->get_component<engine::Image>()->color.a == 1) l.images.push_back(i);
    }
    return l;
}

// The first run from a fresh install, tap by tap: after each step the next control is the one
// lit, the panel it belongs to is open, and what was bought is saved.
TEST(ArmoryTutorial, LeadsANewPlayerThroughItsSteps) {
    // The taps run first, and the other fields describe the screen after them. A step without taps
    // checks the state the step before it left, or that of the freshly opened menu.
    struct Step {
        const char* name;
        std::vector<std::string> taps;
        Lit lit;
        std::string on_show;  // the item title afterwards
        int panel;            // the category panel open afterwards
    };
    // Nothing is lit between buying an item and equipping it. The buy button is not among the
    // tracked controls, and the next tap goes to it.
    const Lit dimmed{{}, {}, {}};
    const std::string buy = kInfo + "Buy_Equip", ok = kMessage + "Box/OK";
    // A weapon or kit takes two steps: the first buys it and closes the message, the second taps
    // the same button to equip it, and that moves the light and the open panel on. The grenade has
    // nothing to equip, so its purchase alone leads to the kits.
    const Step steps[] = {
        {"the menu opens", {}, {{5}, {32}, {2}}, "SMG", 0},
        {"primary weapons", {kTabs + "Primary_Weapon"}, {{5}, {32}, {2}}, "SMG", 0},
        {"SMG bought", {buy, ok}, dimmed, "SMG", 0},
        {"SMG equipped", {buy}, {{6}, {5}, {3}}, "M-1911", 1},
        {"M-1911 shown", {item(1, 8)}, {{6}, {5}, {3}}, "M-1911", 1},
        {"M-1911 bought", {buy, ok}, dimmed, "M-1911", 1},
        {"M-1911 equipped", {buy}, {{11}, {10}, {8}}, "REMINGTON-1100 SHOTGUN", 6},
        {"a grenade bought", {item(6, 31), kInfo + "Buy_Count", ok}, {{10}, {9}, {7}}, "MD-1 (25% Health Recovery)", 5},
        {"MD-1 bought", {buy, ok}, dimmed, "MD-1 (25% Health Recovery)", 5},
        {"MD-1 equipped", {buy}, {{22}, {19}, {}}, "MD-1 (25% Health Recovery)", 5},
    };
    // Nothing is saved beforehand, so FirstTime reads as "true" and PLAY leads straight to the
    // armory. All steps share this one menu, each going on from the state the last one left.
    Armory a(nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        for (const std::string& path : s.taps) a.tap(path);
        EXPECT_EQ(lit(a.main()), s.lit);
        EXPECT_EQ(a.text(kInfo + "Title"), s.on_show);
        // Checks all nine panels, so exactly one is open: the expected one.
        for (int p = 0; p < 9; ++p) EXPECT_EQ(a.shown(kArmory + "Panels/Panel_" + std::to_string(p)), p == s.panel) << p;
        if (s.on_show == "REMINGTON-1100 SHOTGUN") {
            EXPECT_EQ(a.status(), "Price : 500") << "the first run's price at position 30";
            EXPECT_FALSE(a.shown(buy));
        }
        if (std::string(s.name) == "a grenade bought") {
            EXPECT_FALSE(a.shown(kInfo + "Buy_Count"));
        }
    }
    EXPECT_FALSE(a.upgrade_controls()) << "no upgrades in the first run";
    // 5000 less the SMG, the M-1911, one grenade and the MD-1 kit leaves 1400. The equipping taps
    // cost nothing.
    EXPECT_EQ(a.prefs.get_int(keys::Cash), 5000 - 1500 - 800 - 300 - 1000);
    // The grenades start at 2 with nothing saved, so the one bought makes 3.
    EXPECT_EQ(a.prefs.get_int(keys::Grenades_Count), 3);
    EXPECT_EQ(a.prefs.get_int(keys::MD), 13);
    for (const char* name : {"SMG", "M-1911", "MD-1 (25% Health Recovery)"})
        EXPECT_EQ(a.prefs.get_string(keys::Status(name)), "Equipped") << name;
    // PLAY, now lit, ends the first run.
    a.tap("Canvas/Weapons_Panel/Start");
    EXPECT_EQ(a.prefs.get_string(keys::FirstTime), "false");
}

TEST(ArmoryTutorial, AFailedGrenadePurchaseStillLeadsOn) {
    // With both weapons already equipped, the statuses place the tutorial at its grenade step
    // without the purchases before it.
    Armory a([](engine::Prefs& p) {
        p.set_string(keys::Status("SMG"), "Equipped");
        p.set_string(keys::Status("M-1911"), "Equipped");
    });
    a.armory().Weapon_Selection_Pressed(6);
    // Dimmed in the first run: shown as the list button would.
    a.armory().Weapon_Pressed(31);
    a.armory().Weapon_NametoShow("MK-2 Grenade");
    a.driver.step();
    // Emptied only after the grenade is on show, so that the purchase is what fails and not the
    // way to it.
    a.prefs.set_int(keys::Cash, 0);
    const auto before = a.prefs.all();
    a.tap(kInfo + "Buy_Count");
    EXPECT_EQ(a.message(), kFailure);
    // The same lights as after a successful grenade purchase in the steps above: the tutorial
    // moves on to the kits, so a player without cash does not get stuck here.
    EXPECT_EQ(lit(a.main()), (Lit{{10}, {9}, {7}}));
    EXPECT_TRUE(a.shown(kArmory + "Panels/Panel_5"));
    EXPECT_FALSE(a.shown(kInfo + "Buy_Count"));
    // The fallback of -1 can come back only if no count was saved, so the failed purchase wrote
    // none.
    EXPECT_EQ(a.prefs.get_int(keys::Grenades_Count, -1), -1);
    EXPECT_EQ(a.prefs.get_int(keys::Cash), 0);
}

TEST(ArmoryTutorial, AnEquippedSmgShownRunsNoStepAndALaterRunLightsNothing) {
    {
        // Reopened part way: the step the statuses imply is lit again.
        Armory a([](engine::Prefs& p) { p.set_string(keys::Status("SMG"), "Equipped"); });
        // An equipped SMG implies the M-1911 step, so the lights and the open panel match those of
        // the "SMG equipped" step in the walk through the tutorial.
        EXPECT_EQ(lit(a.main()), (Lit{{6}, {5}, {3}}));
        EXPECT_TRUE(a.shown(kArmory + "Panels/Panel_1"));
        // Showing the equipped SMG again runs no step: what is lit stays lit.
        a.armory().Weapon_Selection_Pressed(0);
        a.driver.step();
        EXPECT_EQ(a.text(kInfo + "Title"), "SMG");
        EXPECT_EQ(lit(a.main()), (Lit{{6}, {5}, {3}}));
    }
    // The same equipping tap that moves a first run on to the secondary weapons. In a later run
    // the primary panel has to stay open with the SMG on show.
    Armory later([](engine::Prefs& p) {
        later_run(p);
        p.set_string(keys::Status("SMG"), "Purchased");
    });
    later.show(0, 0);
    later.tap(kInfo + "Buy_Equip");
    // No dimming ran: every tutorial control keeps its scene look and the upgrades show.
    EXPECT_TRUE(later.upgrade_controls());
    EXPECT_TRUE(later.shown(kArmory + "Panels/Panel_0"));
    EXPECT_EQ(later.text(kInfo + "Title"), "SMG");
}

}  // namespace
