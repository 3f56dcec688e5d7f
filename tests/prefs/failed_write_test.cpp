// A write the disk refuses is logged and changes nothing, in memory or on disk,
// and the store carries on once the disk does. The faults come from a VFS under
// SQLite, so they reach the store the way a real full or failing disk would.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/faulty_vfs.h"
#include "tests/prefs/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace prefs_test {
namespace {

using engine::Prefs;
using Op = FaultyVfs::Op;

struct Fault {
    const char* name;
    Op op;
    int code;
};

const Fault kFaults[] = {
    {"write fails with an I/O error", Op::Write, SQLITE_IOERR_WRITE},
    {"disk is full", Op::Write, SQLITE_FULL},
    {"sync fails", Op::Sync, SQLITE_IOERR_FSYNC},
};

class FailedWriteTest : public PrefsTest {};

TEST_F(FailedWriteTest, FailedWriteChangesNothingAndTheStoreCarriesOn) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        TempDir here;
        const std::string file = here.file("prefs.sqlite");
        FaultyVfs vfs;
        {
            Prefs p(file);
            p.set_int("level", 3);
            p.set_string("name", "ash");
            std::vector<std::string> observed;
            p.set_write_observer([&](std::string_view key, const Value&) { observed.emplace_back(key); });

            engine::log::Capture log;
            vfs.fail(fault.op, fault.code);
            p.set_int("level", 4);
            p.set_string("level", "as a string");
            p.set_float("new key", 1.0f);
            EXPECT_GT(vfs.failures(), 0);
            vfs.heal();

            EXPECT_EQ(log.lines().size(), 3u) << ::testing::PrintToString(log.lines());
            for (const char* key : {"'level'", "'new key'"}) {
                EXPECT_TRUE(log.contains(std::string("could not save ") + key + " to " + file)) << key;
            }
            EXPECT_TRUE(log.contains(sqlite3_errstr(fault.code))) << ::testing::PrintToString(log.lines());
            EXPECT_TRUE(observed.empty());
            EXPECT_EQ(p.all(), (Values{{"level", int32_t{3}}, {"name", std::string("ash")}}));

            p.set_int("after", 5);
            EXPECT_EQ(p.get_int("after"), 5);
            EXPECT_THAT(observed, ::testing::ElementsAre("after"));
        }
        EXPECT_EQ(integrity_check(file), "ok");
        Prefs reopened(file);
        EXPECT_EQ(reopened.all(),
                  (Values{{"level", int32_t{3}}, {"name", std::string("ash")}, {"after", int32_t{5}}}));
    }
}

}  // namespace
}  // namespace prefs_test
