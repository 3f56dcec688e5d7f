// Real-money purchases: the product of each item, the grant of each product, and the rule that
// every paid order is granted exactly once, whatever the store redelivers and wherever the game
// is killed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "game/mission/keys.h"
#include "game/purchases/grants.h"
#include "game/purchases/integration_manager.h"

// Checks purchases at three levels: the item-to-product table on its own, the state each product's
// grant leaves in the preferences, and the exactly-once rule under redelivery, late or failed
// payments and kills. Most tests build a Shop, which runs the world, the offline store and the
// Integration_Manager in this process; a payment reaches the manager either through the store's
// dialog with buy(), or straight through Deliver() with a made-up Purchase. The kill test instead
// runs the buyer program as a child over two files, the preferences and the store's ledger, and
// reopens both once the child is dead. The two files are then compared: orders paid, orders
// recorded, grenades counted.
extern char** environ;

using engine::ProductKind;
using engine::Purchase;
using engine::PurchaseState;

namespace {

namespace fs = std::filesystem;

// A directory that lives as long as the object and is deleted with its contents. Declare it before
// the Shop that uses its files: locals are destroyed in reverse order, so the Shop is gone before
// the directory is.
struct Scratch {
    fs::path dir;
    Scratch() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // directories apart within one process: purchases-4211-0, then purchases-4211-1.
        dir = fs::temp_directory_path() /
              ("purchases-" + std::to_string(::getpid()) + "-" + std::to_string(next()));
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
    static int next() {
        static int n = 0;
        return n++;
    }
};

TEST(ProductTable, ItemsAndTheirProducts) {
    struct Case {
        const char* item;
        const char* product;
        ProductKind kind;
    };
    // Lookup is by the exact item name, so the lower-case rifle at the end finds nothing. An item
    // without a product comes back with an empty id and the NonConsumable kind. ROCKET and RPG
    // share one product.
    const Case cases[] = {{"REMINGTON-1100 SHOTGUN", "weapon_1", ProductKind::NonConsumable},
                          {"AK-47 Assault Rifle", "weapon_2", ProductKind::NonConsumable},
                          {"M4-A1 Assault Rifle", "weapon_3", ProductKind::NonConsumable},
                          {"AK-9 Rifle", "weapon_4", ProductKind::NonConsumable},
                          {"MRO-A Launcher", "weapon_5", ProductKind::NonConsumable},
                          {"AR-1 (20% - Bullet Damage)", "armor_1", ProductKind::Consumable},
                          {"AR-2 (40% - Bullet Damage)", "armor_2", ProductKind::Consumable},
                          {"AR-3 (50% - Bullet Damage)", "armor_3", ProductKind::Consumable},
                          {"MD-1 (25% Health Recovery)", "medkit_1", ProductKind::Consumable},
                          {"MD-2 (50% Health Recovery)", "medkit_2", ProductKind::Consumable},
                          {"MD-3 (75% Health Recovery)", "medkit_3", ProductKind::Consumable},
                          {"MK-2 Grenade", "gre_2", ProductKind::Consumable},
                          {"ROCKET", "rpg_2", ProductKind::Consumable},
                          {"RPG", "rpg_2", ProductKind::Consumable},
                          {"SMG", "", ProductKind::NonConsumable},
                          {"C-40", "", ProductKind::NonConsumable},
                          {"ak-47 assault rifle", "", ProductKind::NonConsumable}};
    for (const Case& c : cases) {
        const purchases::Product p = purchases::product_for(c.item);
        EXPECT_EQ(p.id, c.product) << c.item;
        EXPECT_EQ(p.kind, c.kind) << c.item;
    }
    // Products that belong to no shop item go through own_product; an id it does not know gives an
    // empty id, like an unknown item above.
    EXPECT_EQ(purchases::own_product(nullptr, "remove_ads").id, "remove_ads");
    EXPECT_EQ(purchases::own_product(nullptr, "weapon_upgrade").kind, ProductKind::Consumable);
    EXPECT_EQ(purchases::own_product(nullptr, "free_gold").id, "");
}

// A world with the purchase integration over the offline store.
struct Shop {
    // Member order matters. The preferences come first so that they outlive the world, which holds
    // a pointer to them, and the sandbox comes after the world because it is obtained from the
    // world's services.
    engine::Prefs prefs;
    engine::World world;
    engine::HeadlessDriver driver{world};
    engine::Sandbox& sandbox;
    Integration_Manager* manager = nullptr;

    explicit Shop(const std::string& prefs_path = engine::Prefs::kInMemory, engine::SandboxConfig config = {},
                  const std::string& ledger = "")
        : prefs(prefs_path), sandbox(engine::Services::of(world).use_sandbox(config, ledger)) {
        engine::log::set_console(false);
        // The component types are registered and the preferences attached before the manager is
        // created, so both are in place when it starts.
        register_purchase_types();
        world.set_prefs(&prefs);
        manager = &world.create_object("Integration_Manager").add_component<Integration_Manager>();
        // These frames also let the store hand back orders left unfinished in the ledger, so a
        // test can check their grants right after construction.
        driver.step(2);
    }
    // The player confirms in the store's dialog; the outcome arrives over the next frames.
    void buy(const std::string& item) {
        purchases::Call_InApp(item);
        // ASSERT returns from this helper only: with no dialog open the test is marked as failed,
        // but the calling test goes on.
        ASSERT_TRUE(sandbox.buy()) << item;
        driver.step(3);
    }
    // A paid purchase built by hand, for Deliver() without going through the dialog. The payload
    // matters to weapon_upgrade, where it names the weapon to upgrade.
    Purchase completed(const std::string& product, const std::string& order,
                       const std::string& payload = "") {
        Purchase p;
        p.state = PurchaseState::Completed;
        p.product = product;
        p.order_id = order;
        p.payload = payload;
        return p;
    }
};

// Every grant of the table, from a saved state, by the product that pays for it.
TEST(Grants, EveryProductGrantsWhatItBought) {
    using Values = std::map<std::string, engine::Prefs::Value>;
    struct Case {
        const char* product;
        const char* payload;
        Values before;
        Values after;  // keys that must read so afterwards
    };
    const std::string ak = "AK-47 Assault Rifle";
    const std::string mro = "MRO-A Launcher";
    // Saved state counts as well as the product. An Equipped weapon stays Equipped when bought
    // again. Grenades with nothing saved start from 2, so one pack gives 4, and a saved 4 becomes
    // 6. An upgrade takes the level from 3 to 4 and adds 3 to damage, 9 to 12, while the stats
    // with nothing saved end at just their increment.
    const Case cases[] = {
        {"weapon_2", "", {}, {{keys::Status(ak), std::string("Purchased")}}},
        {"weapon_2",
         "",
         {{keys::Status(ak), std::string("Equipped")}},
         {{keys::Status(ak), std::string("Equipped")}}},
        {"armor_1", "", {}, {{keys::Status("AR-1 (20% - Bullet Damage)"), std::string("Purchased")}}},
        {"medkit_3", "", {}, {{keys::Status("MD-3 (75% Health Recovery)"), std::string("Purchased")}}},
        {"gre_2", "", {}, {{keys::Grenades_Count, 4}}},
        {"gre_2", "", {{keys::Grenades_Count, 4}}, {{keys::Grenades_Count, 6}}},
        {"rpg_2", "", {}, {{keys::RPG_Count, 4}}},
        {"weapon_upgrade",
         "AK-47 Assault Rifle",
         {{keys::Weapon_Upgrade(ak), 3}, {keys::Weapon_Damage(ak), 9}},
         {{keys::Weapon_Upgrade(ak), 4},
          {keys::Weapon_Damage(ak), 12},
          {keys::Weapon_Range(ak), 2},
          {keys::Weapon_Ammo(ak), 1},
          {keys::Weapon_BulletsPerClip(ak), 1}}},
        {"weapon_upgrade",
         "MRO-A Launcher",
         {},
         {{keys::Weapon_Upgrade(mro), 1}, {keys::Weapon_BulletsPerClip(mro), 0}}},
        {"remove_ads", "", {}, {{keys::RemoveAds, 1}}},
        {"unlock_levels", "", {{keys::Unlocked_Levels, 2}}, {{keys::Unlocked_Levels, 9}}},
        {"unlock_weapons",
         "",
         {{keys::Status("SMG"), std::string("Equipped")}},
         {{keys::Status("SMG"), std::string("Equipped")},
          {keys::Status("M-1911"), std::string("Purchased")},
          {keys::Status(ak), std::string("Purchased")},
          {keys::Status("AR-3 (50% - Bullet Damage)"), std::string("Purchased")},
          {keys::AllWeapons, 1}}},
    };
    int order = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.payload);
        // A new Shop for each case, so no grant or order record carries over from the one before.
        Shop shop;
        for (const auto& [key, value] : c.before) {
            // Writes each starting value with the setter for its type; another type would be left
            // unset, so it needs a line of its own here. The key is captured through an
            // initialiser because before C++20 a lambda cannot capture a structured binding
            // directly.
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int32_t>) shop.prefs.set_int(key, v);
                    if constexpr (std::is_same_v<T, std::string>) shop.prefs.set_string(key, v);
                },
                value);
        }
        // Deliver() grants before it returns, so the checks below need no frame step.
        shop.manager->Deliver(shop.completed(c.product, "T." + std::to_string(++order), c.payload));
        for (const auto& [key, value] : c.after) {
            // A missing key reads as 0 or as empty text. The 0 expected for the launcher's bullets
            // per clip therefore holds whether the grant wrote 0 or wrote nothing.
            if (const auto* i = std::get_if<int32_t>(&value)) {
                EXPECT_EQ(shop.prefs.get_int(key, 0), *i) << key;
            } else {
                EXPECT_EQ(shop.prefs.get_string(key, ""), std::get<std::string>(value)) << key;
            }
        }
        EXPECT_EQ(shop.manager->granted, 1);
        // The order's record is what later deliveries of the same order are recognised by, so it
        // has to be saved along with the grant.
        EXPECT_TRUE(shop.prefs.has_key(purchases::order_key("T." + std::to_string(order))));
    }
}

TEST(Grants, ProductsWeDoNotKnowGrantNothingAndStayWithTheStore) {
    Shop shop;
    // The whole content is compared, so even a stray order record for a refused purchase would
    // fail the test.
    const auto before = shop.prefs.all();
    shop.manager->Deliver(shop.completed("gold_bars", "X.1"));
    shop.manager->Deliver(shop.completed("gre_2", ""));  // no order identifier
    EXPECT_EQ(shop.prefs.all(), before);
    EXPECT_EQ(shop.manager->granted, 0);
}

// The same order, delivered 20 times, grants once; the store is told each time.
TEST(ExactlyOnce, RedeliveredOrderGrantsOnce) {
    Scratch scratch;
    // The preferences are on a file because a run that keeps them in memory does not finish orders
    // with the store, and the finish calls are counted below.
    Shop shop(scratch.file("prefs.sqlite"));
    shop.prefs.set_int(keys::Grenades_Count, 4);
    for (int i = 0; i < 20; ++i) shop.manager->Deliver(shop.completed("gre_2", "SAME.1"));
    EXPECT_EQ(shop.prefs.get_int(keys::Grenades_Count, 0), 6);
    EXPECT_EQ(shop.manager->granted, 1);
    // Of 20 deliveries the first grants, 4 + 2 = 6 grenades, and the other 19 count as
    // redeliveries. The store still gets a finish call for each of the 20, since it may redeliver
    // because an earlier one did not reach it.
    EXPECT_EQ(shop.manager->redeliveries, 19);
    int finishes = 0;
    for (const std::string& call : shop.sandbox.calls()) finishes += call == "store.finish SAME.1";
    EXPECT_EQ(finishes, 20);
}

// With deliveries set to 2 the store hands over each order twice. Two purchases make four
// deliveries: two grants, 2 + 2 + 2 = 6 grenades, and two redeliveries.
TEST(ExactlyOnce, StoreDeliveringTwiceThroughTheDialog) {
    Scratch scratch;
    engine::SandboxConfig twice;
    twice.deliveries = 2;
    Shop shop(scratch.file("prefs.sqlite"), twice, scratch.file("store"));
    shop.buy("MK-2 Grenade");
    shop.buy("MK-2 Grenade");
    EXPECT_EQ(shop.prefs.get_int(keys::Grenades_Count, 0), 6) << "two purchases from the default 2";
    EXPECT_EQ(shop.manager->granted, 2);
    EXPECT_EQ(shop.manager->redeliveries, 2);
    for (const auto& order : shop.sandbox.orders()) EXPECT_TRUE(order.finished) << order.id;
}

TEST(ExactlyOnce, PendingPaymentGrantsNothingUntilItCompletes) {
    Scratch scratch;
    engine::SandboxConfig pending;
    pending.pending_payments = true;
    Shop shop(scratch.file("prefs.sqlite"), pending, scratch.file("store"));
    shop.buy("AK-47 Assault Rifle");
    EXPECT_EQ(shop.prefs.get_string(keys::Status("AK-47 Assault Rifle"), ""), "");
    EXPECT_EQ(shop.manager->granted, 0);
    // Runs the world's clock half a second past the pending time. The store then completes the
    // payment by itself, and the grant follows without a second purchase.
    shop.driver.run_for(pending.pending_seconds + 0.5f);
    EXPECT_EQ(shop.prefs.get_string(keys::Status("AK-47 Assault Rifle"), ""), "Purchased");
    EXPECT_EQ(shop.manager->granted, 1);
}

TEST(ExactlyOnce, FailedAndCancelledPaymentsGrantNothing) {
    Scratch scratch;
    engine::SandboxConfig offline;
    offline.reachable = false;
    Shop shop(scratch.file("prefs.sqlite"), offline);
    purchases::Call_InApp("MK-2 Grenade");
    // An unreachable store opens no dialog; the failure arrives over the next frames, as a
    // cancellation does.
    EXPECT_FALSE(shop.sandbox.overlay_open());
    shop.driver.step(3);
    shop.sandbox.config().reachable = true;
    purchases::Call_InApp("MK-2 Grenade");
    ASSERT_TRUE(shop.sandbox.cancel());
    shop.driver.step(3);
    // The key must not exist at all: reading the count would give the default 2 and hide a
    // needless write.
    EXPECT_FALSE(shop.prefs.has_key(keys::Grenades_Count));
    EXPECT_EQ(shop.manager->delegateHistory, (std::vector<std::string>{"failed gre_2", "cancelled gre_2"}));
}

// A run that cannot save grants for the session but leaves the order with the store; the next
// run that can save grants it for good, once.
TEST(ExactlyOnce, RunThatCannotSaveLeavesTheOrderForOneThatCan) {
    Scratch scratch;
    const std::string ledger = scratch.file("store");
    {
        // The ledger is on a file while the preferences are in memory. When this block ends the
        // grant is lost with the preferences, but the unfinished order stays in the ledger for the
        // next Shop.
        Shop memory(engine::Prefs::kInMemory, {}, ledger);
        memory.buy("AK-47 Assault Rifle");
        EXPECT_EQ(memory.prefs.get_string(keys::Status("AK-47 Assault Rifle"), ""), "Purchased");
        memory.manager->Deliver(memory.completed("weapon_2", memory.sandbox.orders().at(0).id));
        EXPECT_EQ(memory.manager->granted, 1) << "a redelivery in the same run grants nothing more";
        EXPECT_FALSE(memory.sandbox.orders().at(0).finished);
    }
    // Nothing is bought here: the constructor's frames alone bring the old order back, grant it
    // and finish it.
    Shop saving(scratch.file("prefs.sqlite"), {}, ledger);
    EXPECT_EQ(saving.prefs.get_string(keys::Status("AK-47 Assault Rifle"), ""), "Purchased");
    EXPECT_EQ(saving.manager->granted, 1);
    EXPECT_TRUE(saving.sandbox.orders().at(0).finished);
}

// --- The kill test ---------------------------------------------------------------------------

int run_buyer(const std::string& prefs, const std::string& ledger, const std::string& mode, int count,
              int kill_after_us) {
    // exec makes the shell become the buyer, so the spawned pid is the buyer's own: kill() hits it
    // directly and waitpid() reports how it died. The arguments travel as quoted positional
    // parameters, so paths with spaces stay whole.
    const std::string command = std::string("exec ") + PURCHASE_BUYER + " \"$1\" \"$2\" \"$3\" \"$4\"";
    const std::string n = std::to_string(count);
    // The "sh" after the command fills $0, which makes the preferences path $1. The order after it
    // must match the buyer's own arguments: PREFS LEDGER MODE COUNT.
    char* argv[] = {
        const_cast<char*>("/bin/sh"),    const_cast<char*>("-c"),          const_cast<char*>(command.c_str()),
        const_cast<char*>("sh"),         const_cast<char*>(prefs.c_str()), const_cast<char*>(ledger.c_str()),
        const_cast<char*>(mode.c_str()), const_cast<char*>(n.c_str()),     nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return -1;
    // With 0 the child is left to kill itself or exit. If it has already ended when the signal is
    // sent, its pid is still reserved until waitpid() below, so no other process can be hit.
    if (kill_after_us > 0) {
        usleep(static_cast<useconds_t>(kill_after_us));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // This is the raw wait status, not an exit code: read it with WIFSIGNALED and WTERMSIG. Only 0
    // can be compared directly, as a clean exit.
    return status;
}

// PURCHASE_KILLS sets how many purchases must be paid, not how many kills happen. Text that is not
// a number counts as 0 and is raised to 1.
int purchases_to_make() {
    const char* text = std::getenv("PURCHASE_KILLS");
    return text ? std::max(1, std::atoi(text)) : 500;
}

// The player's grenades are bought one after the other while the game is killed again and
// again: before a delivered payment is granted, between the grant and telling the store,
// after, and at random moments. After a last clean start, every order the store took money
// for is granted exactly once.
TEST(ExactlyOnce, KilledAtAnyMomentNoGrantIsLostOrDoubled) {
    // The seed differs on each run and is printed with a failure. Reusing it repeats the modes,
    // counts and delays, but not the exact moment a timed kill lands.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Scratch scratch;
    const std::string prefs = scratch.file("prefs.sqlite"), ledger = scratch.file("store.sqlite");
    const int target = purchases_to_make();
    const char* modes[] = {"before_grant", "after_grant", "after_finish", "none"};
    std::map<std::string, int> kills;
    size_t paid = 0;
    int runs = 0;
    while (paid < static_cast<size_t>(target)) {
        // The count is the purchase at which the child kills itself: "after_grant" with 3
        // completes two purchases and dies with the third granted but not finished. Only "none"
        // needs a delay, 20 to 150 ms, because nothing inside the child ends it.
        const std::string mode = modes[std::uniform_int_distribution<int>(0, 3)(rng)];
        const int count = std::uniform_int_distribution<int>(1, 12)(rng);
        const int delay = mode == "none" ? std::uniform_int_distribution<int>(20000, 150000)(rng) : 0;
        const int status = run_buyer(prefs, ledger, mode, count, delay);
        // A buyer that exits by itself, for example because the store opened no dialog, has tested
        // no kill, so it stops the test.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << mode << " ended with status " << status;
        ++kills[mode];
        ++runs;
        engine::log::set_console(false);
        // The ledger is opened in a temporary, which is closed at the end of this line, before the
        // next child opens the same file.
        paid = engine::Sandbox({}, ledger).orders().size();
        // A child killed before its first payment adds no order, so more runs than purchases are
        // allowed, up to a limit: 500 purchases must be reached in fewer than 2000 runs.
        ASSERT_LT(runs, target * 4) << "the buyer makes no progress";
    }
    // The last child may have died with an order open. This run takes what the store hands back,
    // buys nothing and must exit cleanly before the files are examined.
    ASSERT_EQ(run_buyer(prefs, ledger, "recover", 0, 0), 0);

    engine::Sandbox store({}, ledger);
    engine::Prefs saved(prefs);
    int lost = 0, unfinished = 0;
    std::set<std::string> paid_ids;
    for (const auto& order : store.orders()) {
        paid_ids.insert(order.id);
        lost += !saved.has_key(purchases::order_key(order.id));
        unfinished += !order.finished;
    }
    int recorded = 0, unpaid = 0;
    for (const auto& [key, value] : saved.all()) {
        // "Order: " is 7 characters long, so substr(7) leaves the bare order id to look up among
        // the paid ones.
        if (!key.starts_with("Order: ")) continue;
        ++recorded;
        unpaid += !paid_ids.count(key.substr(7));
    }
    // Each grant adds 2 to the default 2: any grant beyond one per recorded order shows here.
    const int grants = (saved.get_int(keys::Grenades_Count, 2) - 2) / 2;
    // With 500 orders the count should be 1002, which is 500 grants. One double grant would make
    // it 1004, so 501 grants against 500 records, and doubled is 1.
    const int doubled = grants - recorded;
    std::printf(
        "purchase kill test: %zu purchases paid over %d killed runs (%d before the grant, %d between grant "
        "and store, %d after, %d at random); lost %d, doubled %d, unfinished %d, granted without payment "
        "%d\n",
        store.orders().size(), runs, kills["before_grant"], kills["after_grant"], kills["after_finish"],
        kills["none"], lost, doubled, unfinished, unpaid);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(doubled, 0);
    EXPECT_EQ(unfinished, 0);
    EXPECT_EQ(unpaid, 0);
    // Compares grants with the ledger directly. It also catches two orders under one id, which the
    // set of paid ids would fold into one.
    EXPECT_EQ(grants, static_cast<int>(store.orders().size()));
}

}  // namespace
