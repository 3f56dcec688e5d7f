/*
 * Steps a small world by hand and checks how weaponselector behaves: which slots it carries, when
 * it puts one away and brings the next up, and what the ammunition label reads. InventoryScene
 * owns the preferences and the world. Preferences go in first, then build() makes the player and
 * its slots, and run() advances the clock in fixed frames. A SlotProbe on each slot writes down
 * the messages it gets with their game time, so the tests can compare exact moments. Those times
 * depend on the frame length and on how far each test has already run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/mission/keys.h"
#include "player_scene.h"

using namespace test;

namespace {

// The 26 slots in the order the level holds them; 24 and 25 are the bombs.
const std::vector<std::string> kSlots = {
    "M-1911", "SMG",    "AK-12",          "M4",      "SPAS", "AWP",    "UMP",   "G36", "MP5",          "P90",
    "FAL",    "M249",   "DEAGLE",         "USP",     "SCAR", "AUG",    "FAMAS", "VSS", "MK-2 Grenade", "M-79",
    "RPK",    "KAR-98", "MRO-A Launcher", "MINIGUN", "C-40", "MOLOTOV"};

// Writes down the messages the inventory sends to its slot, with the game time.
class SlotProbe : public engine::Component {
  public:
    std::vector<std::string> heard;
    // Stays at -1 until a pickAmmo arrives, which is how a test shows that a slot was not told.
    int32_t last_ammo = -1;
    // A weapon's clip, reported to the inventory at every frame while it is up, as the weapons do.
    weaponselector* inventory = nullptr;
    // Negative means the probe reports nothing, so a test can set currentammo itself without it
    // being overwritten.
    int32_t clip = -1;
    void update() override {
        if (inventory && clip >= 0) inventory->currentammo = clip;
    }
    void doRetract() { note("doRetract"); }
    void doNormal() { note("doNormal"); }
    void pickAmmo(int32_t spare) {
        last_ammo = spare;
        note("pickAmmo");
    }
    // The inventory knows nothing of this class, so its messages reach the probe by the names
    // registered here; they must match the names the inventory sends.
    static void reflect(engine::TypeBuilder<SlotProbe>& t) {
        t.method("doRetract", &SlotProbe::doRetract)
            .method("doNormal", &SlotProbe::doNormal)
            .method("pickAmmo", &SlotProbe::pickAmmo);
    }

  private:
    // Two decimals tell 0.05 s frames apart and hide the rounding of the summed steps: the
    // eleventh frame always reads "@0.55".
    void note(const char* what) {
        char at[32];
        std::snprintf(at, sizeof at, "@%.2f", world().time().time);
        heard.push_back(std::string(what) + at);
    }
};

// The world keeps a pointer to prefs, so prefs is declared first and is therefore destroyed last.
// The preferences live in memory, so each test starts with none saved.
struct InventoryScene {
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    GameObject* player = nullptr;
    weaponselector* inventory = nullptr;
    std::vector<GameObject*> slots;
    std::vector<SlotProbe*> probes;
    engine::Text* ammo = nullptr;

    // The instances are static and outlive a scene. They are reset here and again in the
    // destructor, so that no test sees a pointer into another test's world.
    InventoryScene() {
        register_player_types();
        reset_instances();
        world.set_prefs(&prefs);
    }
    ~InventoryScene() { reset_instances(); }

    void equip(const std::string& item) { prefs.set_string(keys::Status(item), keys::Equipped); }

    // Needs the preferences already written: carried() is right as soon as this returns, before
    // any frame. The batch lets Weapons and ammotext be filled in before the inventory wakes. An
    // index means the same slot in slots, probes and Weapons. slot_count must not exceed the size
    // of kSlots.
    void build(size_t slot_count = kSlots.size()) {
        world.begin_batch();
        player = &world.create_object("PlayerController");
        GameObject& view = world.create_object("Weapons", player);
        inventory = &player->add_component<weaponselector>();
        for (size_t i = 0; i < slot_count; ++i) {
            GameObject& slot = world.create_object(kSlots[i], &view);
            probes.push_back(&slot.add_component<SlotProbe>());
            slots.push_back(&slot);
            inventory->Weapons.emplace_back(&slot);
        }
        ammo = &world.create_object("AmmoLabel").add_component<engine::Text>();
        inventory->ammotext = ammo;
        world.end_batch();
    }
    // Frames of 0.05 s.
    void run(double seconds) {
        // The small allowance keeps a sum of float steps that lands just short of the target from
        // costing one more frame, so run(0.05) is exactly one frame.
        const double until = world.time().time + seconds - 1e-6;
        while (world.time().time < until) world.step(0.05f);
    }
    // Returns every active slot rather than the first, so comparing with a single index also
    // proves that no second weapon is up.
    std::vector<int> active() const {
        std::vector<int> on;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]->active_self()) on.push_back(static_cast<int>(i));
        }
        return on;
    }
    std::vector<int> carried() const {
        std::vector<int> on;
        for (size_t i = 0; i < inventory->HaveWeapons.size(); ++i) {
            if (inventory->HaveWeapons[i]) on.push_back(static_cast<int>(i));
        }
        return on;
    }
};

struct CarryCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> statuses;
    int32_t remote_bombs, fire_bombs;
    std::vector<int> carried;
    int start;  // the slot brought up at the first frame
};

// GoogleTest finds this by its name and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.name;
}

class Carried : public ::testing::TestWithParam<CarryCase> {};

TEST_P(Carried, SlotsComeFromTheSavedStatusesAndTheBombCounts) {
    const CarryCase& c = GetParam();
    InventoryScene scene;
    for (const auto& [item, status] : c.statuses) scene.prefs.set_string(keys::Status(item), status);
    // A count of zero leaves the key unwritten, while -1 is written, so both a missing and a
    // negative count are covered.
    if (c.remote_bombs) scene.prefs.set_int(keys::C40_Count, c.remote_bombs);
    if (c.fire_bombs) scene.prefs.set_int(keys::M_Count, c.fire_bombs);
    scene.build();
    EXPECT_EQ(scene.carried(), c.carried);
    EXPECT_EQ(scene.active(), std::vector<int>{}) << "every slot starts put away";
    EXPECT_EQ(scene.inventory->currentweapon, c.start);

    // Brought up 0.5 s after the first frame (at 0.05).
    scene.run(0.5);
    // The clock reads 0.50 here, one frame before the weapon is due.
    EXPECT_EQ(scene.active(), std::vector<int>{});
    scene.run(0.05);
    EXPECT_EQ(scene.active(), std::vector<int>{c.start});
    // Comparing the whole list also shows that being put away at the start sends no doRetract.
    EXPECT_EQ(scene.probes[static_cast<size_t>(c.start)]->heard, std::vector<std::string>{"doNormal@0.55"});
}

// Only the exact text "Equipped" counts: "equipped" and "Equipped " leave slots 1 and 3 behind, so
// the P90 in slot 9 starts. A bomb is carried by a count of at least one or by its status. In the
// "nothing" case slot 0 still comes up although it is not carried.
INSTANTIATE_TEST_SUITE_P(
    Inventory, Carried,
    ::testing::Values(
        CarryCase{"equipped_only",
                  {{"SMG", "Equipped"}, {"M4", "Purchased"}, {"AWP", "Equipped"}, {"UMP", ""}},
                  0,
                  0,
                  {1, 5},
                  1},
        CarryCase{"other_texts_are_not_owned",
                  {{"SMG", "equipped"}, {"M4", "Equipped "}, {"P90", "Equipped"}},
                  0,
                  0,
                  {9},
                  9},
        // Carried by count whatever the status says.
        CarryCase{"remote_bombs_by_count", {{"C-40", "Purchased"}, {"M-1911", "Equipped"}}, 1, 0, {0, 24}, 0},
        CarryCase{"bombs_alone", {}, 3, 2, {24, 25}, 24},
        // The last slot is never the starting weapon: slot 0 comes up, the bomb only by switching.
        CarryCase{"fire_bomb_alone", {{"MOLOTOV", "Equipped"}}, 0, 0, {25}, 0},
        CarryCase{"nothing", {}, 0, 0, {}, 0},
        CarryCase{"counts_below_one", {{"SMG", "Equipped"}}, -1, 0, {1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Inventory, SwitchingGoesUpTheCarriedSlotsAndBackToTheFirst) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.equip("SPAS");
    scene.prefs.set_int(keys::C40_Count, 1);
    scene.build();
    scene.run(2.05);  // past the first switch gate (2 s on the game clock)
    ASSERT_EQ(scene.active(), std::vector<int>{1});

    for (int expected : {4, 24, 1, 4}) {
        // This only leaves a request; the next frame acts on it. The indices change in that frame,
        // but the slot itself comes up later. The 2 s run that follows clears the interval, so the
        // next request is not held back.
        scene.inventory->Switch_Weapon();
        scene.run(0.05);
        EXPECT_EQ(scene.inventory->weaponIndex, expected);
        EXPECT_EQ(scene.inventory->currentweapon, expected);
        scene.run(2.0);
        EXPECT_EQ(scene.active(), std::vector<int>{expected});
    }
}

TEST(Inventory, TwoPressesWithinTheIntervalGiveOneSwitchNowAndOneLater) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.equip("SPAS");
    scene.equip("AWP");
    scene.build();
    scene.run(2.05);
    auto& smg = *scene.probes[1];
    smg.heard.clear();

    scene.inventory->Switch_Weapon();
    scene.run(0.05);  // switch at 2.10
    // The index moves on at once, while the old weapon still has to be put away and the new one
    // brought up.
    EXPECT_EQ(scene.inventory->weaponIndex, 4);
    EXPECT_EQ(smg.heard, std::vector<std::string>{"doRetract@2.10"});
    scene.run(0.15);
    EXPECT_FALSE(scene.slots[1]->active_self()) << "put away 0.15 s after the switch";
    EXPECT_FALSE(scene.slots[4]->active_self());
    scene.run(0.35);
    EXPECT_TRUE(scene.slots[4]->active_self()) << "brought up 0.5 s after the switch";

    // Pressed at 2.60, the request is still waiting in switch_W at 3.60. It is served once 2 s
    // have passed since the switch at 2.10, which the run to 4.15 covers.
    scene.inventory->Switch_Weapon();
    scene.run(1.0);
    EXPECT_EQ(scene.inventory->weaponIndex, 4) << "waits for the interval";
    EXPECT_TRUE(scene.inventory->switch_W);
    scene.run(0.55);  // past 4.10
    EXPECT_EQ(scene.inventory->weaponIndex, 5);
    EXPECT_FALSE(scene.inventory->switch_W);
}

TEST(Inventory, ARequestDuringAReloadOrWhileClimbingWaitsAndIsNotLost) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.equip("SPAS");
    scene.build();
    scene.run(2.05);

    scene.inventory->canswitch = false;  // a reload under way
    scene.inventory->Switch_Weapon();
    scene.run(1.0);
    EXPECT_EQ(scene.inventory->weaponIndex, 1);
    // Both flags change between two frames, so every frame sees at least one reason to wait. The
    // request made under the first must survive the second as well.
    scene.inventory->hideweapons = true;  // and now a ladder
    scene.inventory->canswitch = true;
    scene.run(1.0);
    EXPECT_EQ(scene.inventory->weaponIndex, 1);
    scene.inventory->hideweapons = false;
    // The clock is well past the 2 s gate by now, so the held request goes through in the first
    // free frame.
    scene.run(0.05);
    EXPECT_EQ(scene.inventory->weaponIndex, 4);
}

TEST(Inventory, ASingleCarriedSlotIsPutAwayAndBroughtUpAgain) {
    InventoryScene scene;
    scene.equip("AWP");
    scene.build();
    scene.run(2.05);
    auto& awp = *scene.probes[5];
    awp.heard.clear();
    scene.inventory->Switch_Weapon();
    scene.run(1.0);
    // With nothing else carried, the search comes back to slot 5. The weapon still goes through
    // the full switch, down at 2.10 and up 0.5 s later.
    EXPECT_EQ(awp.heard, (std::vector<std::string>{"doRetract@2.10", "doNormal@2.60"}));
    EXPECT_EQ(scene.active(), std::vector<int>{5});
}

TEST(Inventory, HidingForALadderActsOnceOnEachChange) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.build();
    scene.run(1.0);
    auto& smg = *scene.probes[1];
    smg.heard.clear();

    scene.inventory->hideweapons = true;
    scene.run(0.5);
    // The flag stays up for ten frames but gives one message: the inventory acts on the change,
    // not on the value.
    EXPECT_EQ(smg.heard, std::vector<std::string>{"doRetract@1.05"});
    EXPECT_FALSE(scene.slots[1]->active_self());
    EXPECT_TRUE(scene.inventory->oldhideweapons);

    scene.inventory->hideweapons = false;
    scene.run(0.5);
    // The flag drops at 1.50 and the frame at 1.55 sees it. The weapon returns 0.15 s after that,
    // sooner than the 0.5 s of a switch.
    EXPECT_EQ(smg.heard, (std::vector<std::string>{"doRetract@1.05", "doNormal@1.70"}));
    EXPECT_TRUE(scene.slots[1]->active_self());
    EXPECT_FALSE(scene.inventory->oldhideweapons);
}

// A climb shorter than the hide's wait: the weapon is put away and comes back.
TEST(Inventory, ABriefClimbBringsTheWeaponBack) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.build();
    scene.run(1.0);
    scene.inventory->hideweapons = true;
    scene.run(0.05);
    // The flag was up for the frame at 1.05 alone, so the return is asked for while the hide is
    // still under way.
    scene.inventory->hideweapons = false;
    scene.run(1.0);
    EXPECT_TRUE(scene.slots[1]->active_self());
    EXPECT_FALSE(scene.inventory->oldhideweapons);
}

TEST(Inventory, TheAmmunitionLabelAndPickups) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.equip("SPAS");
    scene.build();
    scene.run(0.6);
    weaponselector& inv = *scene.inventory;

    // The weapon brought up reports its spare rounds and its clip.
    inv.InitCurrentWeaponAmmo(60);
    // Set by hand, since the probes here have no clip to report.
    inv.currentammo = 12;
    scene.run(0.05);
    EXPECT_EQ(scene.ammo->text, "12 / 60");
    inv.currentammo = 11;
    scene.run(0.05);
    EXPECT_EQ(scene.ammo->text, "11 / 60");
    inv.UpdateCurrentWeaponAmmo(30);
    scene.run(0.05);
    EXPECT_EQ(scene.ammo->text, "11 / 30");

    // A pickup for the weapon in the hands tells it; one for another slot only counts.
    inv.PickAmmo(1, 20);
    // 30 spare rounds plus the 20 picked up: the message carries the new total, not the gain.
    EXPECT_EQ(scene.probes[1]->last_ammo, 50);
    inv.PickAmmo(4, 8);
    EXPECT_EQ(inv.WeaponsAmmo[4], 8);
    // Slot 4 is carried but not in the hands, so its count rises without a message.
    EXPECT_EQ(scene.probes[4]->last_ammo, -1);
    inv.PickAmmo(99, 8);  // no such slot: logged, nothing else

    // No count to show: the label goes blank.
    inv.UpdateCurrentWeaponAmmo(-1);
    scene.run(0.05);
    EXPECT_EQ(scene.ammo->text, "");
}

// The weapon being put away reports its clip until it is gone and the next one reports its own a
// frame after it is up: the label never pairs one weapon's clip with the other's spare rounds.
TEST(Inventory, TheAmmunitionLabelNeverMixesTwoWeaponsThroughASwitch) {
    InventoryScene scene;
    scene.equip("M-1911");
    scene.equip("MRO-A Launcher");
    scene.build();
    weaponselector& inv = *scene.inventory;
    // Written straight into the inventory after build(), so each weapon has a spare count that
    // cannot be taken for the other's.
    inv.WeaponsAmmo[0] = 64;
    inv.WeaponsAmmo[22] = 3;
    scene.probes[0]->inventory = scene.probes[22]->inventory = &inv;
    scene.probes[0]->clip = 8;
    scene.probes[22]->clip = 1;
    scene.run(2.05);  // past the first switch gate
    ASSERT_EQ(scene.active(), std::vector<int>{0});
    EXPECT_EQ(scene.ammo->text, "8 / 64");

    std::vector<std::string> shown;
    // Looks at the label after every single frame and keeps only the changes, so even one frame of
    // "8 / 3" or "1 / 64", or of a blank label, would add an entry.
    auto watch = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-6; t += 0.05) {
            scene.run(0.05);
            if (shown.empty() || shown.back() != scene.ammo->text) shown.push_back(scene.ammo->text);
        }
    };
    inv.Switch_Weapon();
    watch(1.0);
    ASSERT_EQ(scene.active(), std::vector<int>{22});
    inv.Switch_Weapon();  // within the switch interval: it waits for it
    // Long enough for the rest of the interval, the putting away and the 0.5 s before the first
    // weapon is back up.
    watch(2.5);
    ASSERT_EQ(scene.active(), std::vector<int>{0});
    EXPECT_EQ(shown, (std::vector<std::string>{"8 / 64", "1 / 3", "8 / 64"}));
}

TEST(Inventory, TheHudSwitchButtonGoesThroughTheInstance) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.build();
    auto& hud = scene.world.create_object("HUD").add_component<UI_Controller>();
    scene.run(0.05);
    ASSERT_EQ(weaponselector::Instance.get(), scene.inventory);
    // Called by name, and the HUD was given no pointer to the inventory, so it has to find it
    // through Instance. The flag is checked before another frame can serve the request.
    hud.call("Switch_Weapon");
    EXPECT_TRUE(scene.inventory->switch_W);
}

TEST(InventoryContent, TooFewSlotsForTheBombsIsReportedNotACrash) {
    InventoryScene scene;
    scene.equip("SMG");
    scene.prefs.set_int(keys::C40_Count, 2);
    scene.prefs.set_int(keys::M_Count, 2);
    // Opened before build() so that reports made while the inventory wakes are caught too.
    engine::log::Capture log;
    scene.build(10);
    scene.run(0.6);
    EXPECT_TRUE(
        log.contains("PlayerController (weaponselector): Weapons has 10 slots, so slot 24 for C-40_Count "
                     "cannot be carried"));
    EXPECT_TRUE(log.contains("slot 25 for M_Count cannot be carried"));
    // The bombs are dropped although both counts are 2, and the SMG is carried and brought up as
    // usual.
    EXPECT_EQ(scene.carried(), std::vector<int>{1});
    EXPECT_EQ(scene.active(), std::vector<int>{1});
}

TEST(InventoryContent, AnEmptySlotEntryIsReportedAndSkipped) {
    InventoryScene scene;
    scene.equip("SMG");
    engine::log::Capture log;
    scene.build(4);
    // Only the inventory's entry is cleared. The object stays in slots, already put away, so
    // active() can still look at it.
    scene.inventory->Weapons[0].reset();
    // Rebuilt by hand, as the content would have had it from the start.
    scene.inventory->awake();
    scene.run(0.6);
    EXPECT_TRUE(log.contains("PlayerController (weaponselector): Weapons[0] is not set"));
    EXPECT_EQ(scene.active(), std::vector<int>{1});
}

}  // namespace
