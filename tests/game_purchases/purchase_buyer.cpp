// A run of the game's purchase path on real files, for the kill test: it
// starts the purchase integration over the offline store (which hands back
// whatever the last run left unfinished), then buys grenades one after the
// other, confirming each in the store's dialog, until it is killed.
//
//   purchase_buyer PREFS LEDGER MODE COUNT
//
// MODE says where it kills itself at the COUNT-th purchase of this run:
// "before_grant" (the store has delivered the payment, nothing is granted),
// "after_grant" (the grant is committed, the store is not told yet),
// "after_finish" (the store is told), "none" (it buys until killed from
// outside), "recover" (it only takes what the store hands back, and exits).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "game/purchases/integration_manager.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: purchase_buyer PREFS LEDGER MODE COUNT\n");
        return 2;
    }
    engine::log::set_console(false);
    const std::string mode = argv[3];
    const int count = std::atoi(argv[4]);
    register_purchase_types();
    engine::Prefs prefs(argv[1]);
    engine::World world;
    world.set_prefs(&prefs);
    engine::HeadlessDriver driver(world);
    engine::Sandbox& sandbox = engine::Services::of(world).use_sandbox({}, argv[2]);
    int bought = 0;
    // The moment the grant's transaction commits: its order record is written.
    prefs.set_write_observer([&](std::string_view key, const engine::Prefs::Value&) {
        if (mode == "after_grant" && bought == count && key.starts_with("Order: ")) raise(SIGKILL);
    });
    auto& manager = world.create_object("Integration_Manager").add_component<Integration_Manager>();
    driver.step(3);  // what the last run left is delivered and granted
    if (mode == "recover") return 0;
    // Deliveries pass through here first, so a kill can come before the grant.
    engine::Store& store = sandbox.store();
    store.set_listener([&](const engine::Purchase& p) {
        if (mode == "before_grant" && bought == count) raise(SIGKILL);
        manager.Deliver(p);
        if (mode == "after_finish" && bought == count) raise(SIGKILL);
    });
    while (true) {
        ++bought;
        manager.consume("gre_2");
        if (!sandbox.buy()) {
            std::fprintf(stderr, "purchase_buyer: the store opened no dialog\n");
            return 1;
        }
        driver.step(2);
    }
}
