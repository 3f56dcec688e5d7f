// Transactions of several writes: kept whole or not at all, in memory and on
// disk, with reads inside them seeing their own writes.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/faulty_vfs.h"
#include "tests/prefs/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace prefs_test {
namespace {

using engine::Prefs;
using ::testing::ElementsAre;

// A case calls seed() first, then opens its own store on db. on_disk() opens another store on the
// same path, so it shows what reached the file and not what the writing store holds in memory.
class TransactionTest : public PrefsTest {
protected:
    // A store holding a purchase's starting point, reopened for each case.
    void seed() {
        // The store closes when seed() returns, so a case starts from what the file holds.
        Prefs p(db);
        p.set_int("Cash", 5000);
        p.set_string("Status: SMG", "");
    }
    // Must match seed(). The types are spelled out because a Value compares by type as well as
    // content.
    const Values seeded{{"Cash", int32_t{5000}}, {"Status: SMG", std::string("")}};

    Values on_disk() {
        Prefs reopened(db);
        return reopened.all();
    }
};

TEST_F(TransactionTest, CommittedWritesAreKeptTogetherAndSeenOnlyAtCommit) {
    seed();
    {
        Prefs p(db);
        std::vector<std::string> observed;
        p.set_write_observer([&](std::string_view key, const Value&) { observed.emplace_back(key); });
        Prefs::Transaction t(p);
        EXPECT_TRUE(p.in_transaction());
        // Cash goes 5000 - 1500 = 3500 here. The second read below must get that pending 3500 for
        // 3500 - 100 to give 3400.
        p.set_int("Cash", p.get_int("Cash") - 1500);
        p.set_string("Status: SMG", "Purchased");
        p.set_int("Cash", p.get_int("Cash") - 100);  // a key written twice is saved once, with its last value
        p.set_float("new", 0.5f);
        // Reads inside see the pending writes, types included.
        EXPECT_EQ(p.get_int("Cash"), 3400);
        EXPECT_EQ(p.get_string("Status: SMG"), "Purchased");
        EXPECT_EQ(p.get_float("new"), 0.5f);
        // The key exists but holds a float, so reading it as an int gives the fallback.
        EXPECT_EQ(p.get_int("new", -1), -1);
        EXPECT_TRUE(p.has_key("new"));
        // The two seeded keys and the pending "new".
        EXPECT_EQ(p.all().size(), 3u);
        EXPECT_TRUE(observed.empty());
        // Another connection sees nothing yet: the file still holds the old state.
        EXPECT_EQ(pragma(db, "SELECT value FROM prefs WHERE key = 'Cash'"), "5000");

        EXPECT_TRUE(t.commit());
        EXPECT_FALSE(p.in_transaction());
        EXPECT_THAT(observed, ElementsAre("Cash", "Status: SMG", "new"));
    }
    EXPECT_EQ(on_disk(), (Values{{"Cash", int32_t{3400}}, {"Status: SMG", std::string("Purchased")}, {"new", 0.5f}}));
}

TEST_F(TransactionTest, AbandonedTransactionKeepsNothing) {
    seed();
    {
        Prefs p(db);
        bool observed = false;
        p.set_write_observer([&](std::string_view, const Value&) { observed = true; });
        {
            Prefs::Transaction t(p);
            p.set_int("Cash", 0);
            p.set_string("Status: SMG", "Purchased");
        }
        // The transaction has gone out of scope without a commit, which must undo its writes in
        // memory too.
        EXPECT_EQ(p.all(), seeded);
        EXPECT_FALSE(observed);
        // The store carries on writing as before.
        p.set_int("after", 1);
        EXPECT_TRUE(observed);
    }
    // Only the write made after the abandoned transaction is added to the seeded state.
    Values expected = seeded;
    expected["after"] = int32_t{1};
    EXPECT_EQ(on_disk(), expected);
}

TEST_F(TransactionTest, InnerTransactionsJoinTheOutermost) {
    struct Case {
        const char* name;
        bool inner_commits;
        bool kept;
    };
    // An abandoned inner transaction spoils the whole: the outer commit then returns false, and
    // even the Cash write made outside the inner one is dropped.
    for (const Case& c : {Case{"inner commits", true, true}, Case{"inner abandoned", false, false}}) {
        SCOPED_TRACE(c.name);
        TempDir here;
        // seed() and on_disk() follow db, so pointing it at a new folder gives each round a file
        // of its own.
        db = here.file("prefs.sqlite");
        seed();
        {
            Prefs p(db);
            engine::log::Capture log;
            Prefs::Transaction outer(p);
            p.set_int("Cash", 1000);
            {
                Prefs::Transaction inner(p);
                p.set_string("Status: SMG", "Equipped");
                if (c.inner_commits) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            // The inner commit writes nothing yet.
            EXPECT_EQ(pragma(db, "SELECT value FROM prefs WHERE key = 'Cash'"), "5000");
            EXPECT_EQ(outer.commit(), c.kept);
            EXPECT_EQ(p.get_int("Cash"), c.kept ? 1000 : 5000);
            // Losing the writes is reported in exactly one log line; a kept transaction logs
            // nothing.
            EXPECT_EQ(log.lines().size(), c.kept ? 0u : 1u) << ::testing::PrintToString(log.lines());
        }
        EXPECT_EQ(on_disk(), c.kept ? (Values{{"Cash", int32_t{1000}}, {"Status: SMG", std::string("Equipped")}})
                                    : seeded);
    }
}

TEST_F(TransactionTest, MemorySessionTakesTheWrites) {
    // With no file behind the store, commit() must still succeed and leave the value readable.
    Prefs p(Prefs::kInMemory);
    Prefs::Transaction t(p);
    p.set_int("Cash", 10);
    EXPECT_TRUE(t.commit());
    EXPECT_EQ(p.get_int("Cash"), 10);
}

struct Fault {
    const char* name;
    FaultyVfs::Op op;
    int code;
};

const Fault kFaults[] = {
    {"write fails with an I/O error", FaultyVfs::Op::Write, SQLITE_IOERR_WRITE},
    {"disk is full", FaultyVfs::Op::Write, SQLITE_FULL},
    {"sync fails", FaultyVfs::Op::Sync, SQLITE_IOERR_FSYNC},
};

TEST_F(TransactionTest, FailedCommitKeepsNothingAndSaysSo) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempDir here;
        db = here.file("prefs.sqlite");
        // Built before the stores open and destroyed after they close, so it is in place for the
        // whole life of their connections.
        FaultyVfs vfs;
        seed();
        {
            Prefs p(db);
            bool observed = false;
            p.set_write_observer([&](std::string_view, const Value&) { observed = true; });
            engine::log::Capture log;
            {
                Prefs::Transaction t(p);
                p.set_int("Cash", 3500);
                p.set_string("Status: SMG", "Purchased");
                // Armed only now, so that seeding and opening succeed and the fault hits the
                // commit alone. It is healed before the transaction is destroyed and the store is
                // read again.
                vfs.fail(fault.op, fault.code);
                EXPECT_FALSE(t.commit());
                vfs.heal();
            }
            // Shows that the fault really fired, so the failed commit has the cause this case is
            // about.
            EXPECT_GT(vfs.failures(), 0);
            EXPECT_EQ(p.all(), seeded);
            EXPECT_FALSE(observed);
            // The transaction's destructor has run by now as well, and must not add a second line.
            ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(log.contains("could not save 'Cash', 'Status: SMG' to " + db));
            EXPECT_TRUE(log.contains("none of them is kept"));

            // Once the disk is back, the next transaction commits.
            Prefs::Transaction again(p);
            p.set_int("Cash", 3500);
            EXPECT_TRUE(again.commit());
        }
        EXPECT_EQ(integrity_check(db), "ok");
        // The status is still empty: "Purchased" from the failed transaction must not slip in with
        // the later commit, which wrote only Cash.
        EXPECT_EQ(on_disk(), (Values{{"Cash", int32_t{3500}}, {"Status: SMG", std::string("")}}));
    }
}

}  // namespace
}  // namespace prefs_test
