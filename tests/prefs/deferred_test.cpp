// Deferred writes: what play spends mid-fight reads back at once and reaches the disk with the
// store's next durable write, a flush or the close, never with a sync of its own. What the disk
// holds is read through a connection of the test's own, as another program would see the file.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/faulty_vfs.h"
#include "tests/prefs/support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace prefs_test {
namespace {

using engine::Prefs;

class DeferredTest : public PrefsTest {
protected:
    // The value the file holds for `key`, or "" when it holds none.
    std::string on_disk(const std::string& key) {
        return pragma(db, "SELECT value FROM prefs WHERE key = '" + key + "'");
    }
};

TEST_F(DeferredTest, ReadsBackAtOnceAndRidesWithTheNextDurableWrite) {
    Prefs p(db);
    p.set_int("Cash", 100);
    std::vector<std::string> observed;
    p.set_write_observer([&](std::string_view key, const Prefs::Value&) { observed.emplace_back(key); });

    p.defer_int("Grenades_Count", 3);
    p.defer_int("Grenades_Count", 2);
    p.defer_int("RPG_Count", 1);
    EXPECT_EQ(p.get_int("Grenades_Count"), 2);
    EXPECT_EQ(p.all().at("RPG_Count"), Prefs::Value(int32_t{1}));
    EXPECT_EQ(observed, (std::vector<std::string>{"Grenades_Count", "Grenades_Count", "RPG_Count"}));
    EXPECT_TRUE(p.has_deferred());
    EXPECT_EQ(on_disk("Grenades_Count"), "") << "a deferred write must not sync on its own";
    EXPECT_EQ(on_disk("RPG_Count"), "");

    p.set_int("Cash", 200);
    EXPECT_FALSE(p.has_deferred());
    EXPECT_EQ(on_disk("Cash"), "200");
    EXPECT_EQ(on_disk("Grenades_Count"), "2");
    EXPECT_EQ(on_disk("RPG_Count"), "1");
    EXPECT_EQ(observed.back(), "Cash") << "a deferred write is observed once, when it is made";
    EXPECT_EQ(observed.size(), 4u);
}

TEST_F(DeferredTest, EveryWayToTheDiskTakesThem) {
    struct Case {
        const char* name;
        std::function<void(std::optional<Prefs>&)> then;
    };
    const Case cases[] = {
        {"flush", [](std::optional<Prefs>& p) { EXPECT_TRUE(p->flush()); }},
        {"a durable write of another key", [](std::optional<Prefs>& p) { p->set_string("name", "ash"); }},
        {"a transaction's commit",
         [](std::optional<Prefs>& p) {
             Prefs::Transaction t(*p);
             p->set_int("Cash", 50);
             EXPECT_TRUE(t.commit());
         }},
        {"the store closing", [](std::optional<Prefs>& p) { p.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        db = here.file("prefs.sqlite");
        std::optional<Prefs> p;
        p.emplace(db);
        p->set_int("MD", 14);
        p->defer_int("MD", 0);
        EXPECT_EQ(on_disk("MD"), "14");
        c.then(p);
        EXPECT_EQ(on_disk("MD"), "0");
        if (p) {
            EXPECT_FALSE(p->has_deferred());
        }
    }
}

TEST_F(DeferredTest, AnAbandonedTransactionLeavesThemWaitingAndOneInsideJoinsIt) {
    Prefs p(db);
    p.defer_int("Grenades_Count", 4);
    {
        Prefs::Transaction t(p);
        p.defer_int("RPG_Count", 7);  // part of the transaction: goes with it
        EXPECT_FALSE(p.flush()) << "a flush cannot commit half of an open transaction";
    }
    EXPECT_EQ(p.get_int("Grenades_Count"), 4);
    EXPECT_FALSE(p.has_key("RPG_Count"));
    EXPECT_TRUE(p.has_deferred());
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(on_disk("Grenades_Count"), "4");
    EXPECT_EQ(on_disk("RPG_Count"), "");
}

// A crash (here the process ending without closing the store) loses only what waited; the durable
// writes before and after stand.
TEST_F(DeferredTest, ACrashLosesOnlyWhatWaited) {
    {
        Prefs p(db);
        p.set_int("Grenades_Count", 5);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* p = new Prefs(db);  // never destroyed: the process dies with it open
        p->set_int("Cash", 900);
        p->defer_int("Grenades_Count", 4);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    Prefs again(db);
    EXPECT_EQ(again.get_int("Cash"), 900);
    EXPECT_EQ(again.get_int("Grenades_Count"), 5);
}

// The disk refusing the commit they ride in: logged, still read as written, and taken by the next
// commit once the disk works again.
TEST_F(DeferredTest, ARefusedCommitKeepsThemWaiting) {
    FaultyVfs vfs;
    Prefs p(db);
    p.set_int("Cash", 100);
    p.defer_int("Grenades_Count", 1);
    {
        engine::log::Capture log;
        vfs.fail(FaultyVfs::Op::Write, SQLITE_IOERR_WRITE);
        EXPECT_FALSE(p.flush());
        vfs.heal();
        EXPECT_TRUE(log.contains("could not save the waiting writes to " + db)) << ::testing::PrintToString(log.lines());
    }
    EXPECT_EQ(p.get_int("Grenades_Count"), 1);
    EXPECT_TRUE(p.has_deferred());
    EXPECT_EQ(on_disk("Grenades_Count"), "");
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(on_disk("Grenades_Count"), "1");
    EXPECT_EQ(integrity_check(db), "ok");
}

}  // namespace
}  // namespace prefs_test
