// Child process of the durability tests: opens the store, makes the scripted
// writes (or, with "purchases", the scripted purchases, one transaction each)
// one by one and, after each has returned, reports its number as 4 bytes on
// stdout. It runs until it is killed.
#include "engine/prefs/prefs.h"
#include "tests/prefs/write_script.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool purchases = argc == 3 && std::strcmp(argv[2], "purchases") == 0;
    if (argc != 2 && !purchases) {
        std::fprintf(stderr, "usage: %s <prefs file> [purchases]\n", argv[0]);
        return 2;
    }
    engine::Prefs prefs(argv[1]);
    if (purchases && !prefs.has_key("Cash")) prefs.set_int("Cash", prefs_test::kStartingCash);
    // Only a write the store reports as done may be acknowledged.
    bool written = false;
    prefs.set_write_observer([&](std::string_view, const engine::Prefs::Value&) { written = true; });
    // A restarted buyer carries on numbering from the purchases the store holds.
    for (int32_t n = purchases ? prefs.get_int(prefs_test::kPurchasesKey) : 0;; ++n) {
        written = false;
        if (purchases) {
            written = prefs_test::make_purchase(prefs, n);
        } else {
            auto [key, value] = prefs_test::scripted_write(n);
            prefs_test::set_value(prefs, key, value);
        }
        if (!written) {
            std::fprintf(stderr, "prefs_writer: %s %d failed\n", purchases ? "purchase" : "write", n);
            return 1;
        }
        if (::write(STDOUT_FILENO, &n, sizeof n) != sizeof n) return 1;
    }
}
