// A power cut at any moment of a session leaves the store at its last
// acknowledged state, or with the write in flight as well, and sound. The cut
// comes from PowerCutVfs, which keeps only what was synced plus a random part
// of what was not. PREFS_POWER_CUTS sets how many cuts to run (default 300).
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/power_cut_vfs.h"
#include "tests/prefs/support.h"
#include "tests/prefs/write_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace prefs_test {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

constexpr int kWrittenBefore = 40;   // the state the session starts from
constexpr int kWritesPerSession = 12;

// One session: open, the scripted writes, close. Returns how many writes
// returned before the power went and whether one was in flight.
struct Session {
    int acknowledged = 0;
    bool in_flight = false;
};

Session run_session(const std::string& db, PowerCutVfs& vfs) {
    Session s{kWrittenBefore, false};
    std::optional<Prefs> p;
    p.emplace(db);
    for (int n = kWrittenBefore; n < kWrittenBefore + kWritesPerSession && !vfs.cut(); ++n) {
        auto [key, value] = scripted_write(n);
        set_value(*p, key, value);
        if (vfs.cut()) {
            s.in_flight = true;
            break;
        }
        s.acknowledged = n + 1;
    }
    p.reset();
    return s;
}

int cuts_to_run() {
    const char* text = std::getenv("PREFS_POWER_CUTS");
    return text ? std::max(1, std::atoi(text)) : 300;
}

TEST(PowerCut, EveryCutLeavesTheLastCommittedStateOrTheOneInFlight) {
    engine::log::set_console(false);
    TempDir dir;
    const std::string start = dir.file("start.sqlite");
    {
        Prefs p(start);
        for (int n = 0; n < kWrittenBefore; ++n) {
            auto [key, value] = scripted_write(n);
            set_value(p, key, value);
        }
    }
    { Prefs p(start); }  // its backup now holds the same state
    auto fresh_copy = [&](const std::string& db) {
        fs::copy_file(start, db, fs::copy_options::overwrite_existing);
        fs::copy_file(start + ".bak", db + ".bak", fs::copy_options::overwrite_existing);
    };

    // How many changes a whole session makes, so the cuts fall anywhere in it.
    int64_t changes_per_session = 0;
    {
        const std::string db = dir.file("measure.sqlite");
        fresh_copy(db);
        PowerCutVfs vfs(0);
        run_session(db, vfs);
        changes_per_session = vfs.changes();
    }
    ASSERT_GT(changes_per_session, kWritesPerSession);

    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int64_t> when(1, changes_per_session);
    const int cuts = cuts_to_run();
    int checked = 0, lost = 0, set_aside = 0;
    for (int i = 0; i < cuts; ++i) {
        TempDir here;
        const std::string db = here.file("prefs.sqlite");
        fresh_copy(db);
        Session s;
        {
            PowerCutVfs vfs(when(rng));
            s = run_session(db, vfs);
            ASSERT_TRUE(vfs.cut());
            vfs.restore(rng);
        }
        engine::log::Capture log;
        const Values found = Prefs(db).all();
        ++checked;
        const bool kept = found == state_after(s.acknowledged) ||
                          (s.in_flight && found == state_after(s.acknowledged + 1));
        if (!kept) {
            ++lost;
            ADD_FAILURE() << "cut " << i << ": " << found.size() << " keys after " << s.acknowledged
                          << " acknowledged writes; " << ::testing::PrintToString(log.lines());
        }
        for (const std::string& name : here.entries()) set_aside += name.find(".corrupt-") != std::string::npos;
        EXPECT_EQ(integrity_check(db), "ok") << "cut " << i;
    }
    EXPECT_EQ(set_aside, 0);
    std::printf("power cuts simulated: %d, databases checked: %d, states lost: %d, files set aside: %d "
                "(%lld changes per session)\n",
                cuts, checked, lost, set_aside, static_cast<long long>(changes_per_session));
}

}  // namespace
}  // namespace prefs_test
