// Child process of the durability test: opens the store, makes the scripted
// writes one by one and, after each has returned, reports its number as 4
// bytes on stdout. It runs until it is killed.
#include "engine/prefs/prefs.h"
#include "tests/prefs/write_script.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <prefs file>\n", argv[0]);
        return 2;
    }
    engine::Prefs prefs(argv[1]);
    // Only a write the store reports as done may be acknowledged.
    bool written = false;
    prefs.set_write_observer([&](std::string_view, const engine::Prefs::Value&) { written = true; });
    for (int32_t n = 0;; ++n) {
        written = false;
        auto [key, value] = prefs_test::scripted_write(n);
        prefs_test::set_value(prefs, key, value);
        if (!written) {
            std::fprintf(stderr, "prefs_writer: write %d failed\n", n);
            return 1;
        }
        if (::write(STDOUT_FILENO, &n, sizeof n) != sizeof n) return 1;
    }
}
