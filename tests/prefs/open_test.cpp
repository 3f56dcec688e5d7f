// Opening a store that is not damaged must never cost the player progress: a
// missing file is restored from its backup, a file the game cannot write is
// run from (not replaced by the older backup), and the backup is never
// refreshed from a store that holds less than it does.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/faulty_vfs.h"
#include "tests/prefs/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace prefs_test {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using ::testing::HasSubstr;

const Values kAtBackup = {{"Cash", int32_t{5000}}, {"Status: SMG", std::string("Equipped")}};
const Values kNewest = {{"Cash", int32_t{3200}}, {"Status: SMG", std::string("Equipped")},
                        {"Unlocked_Levels", int32_t{2}}};

class OpenTest : public PrefsTest {
protected:
    // Leaves the file holding kNewest, closed cleanly, and its backup holding kAtBackup.
    void make_store() {
        {
            Prefs p(db);
            p.set_int("Cash", 5000);
            p.set_string("Status: SMG", "Equipped");
        }
        Prefs p(db);
        p.set_int("Cash", 3200);
        p.set_int("Unlocked_Levels", 2);
    }
    Values backup() const { return Prefs(db + ".bak").all(); }
};

std::string lines(const engine::log::Capture& log) { return ::testing::PrintToString(log.lines()); }

TEST_F(OpenTest, MissingOrEmptyFileBesideItsBackupGetsTheBackup) {
    const std::pair<const char*, std::function<void(const std::string&)>> losses[] = {
        {"is missing", [](const std::string& f) { fs::remove(f); }},
        {"is empty", [](const std::string& f) { write_bytes(f, ""); }},
    };
    for (const auto& [what, lose] : losses) {
        SCOPED_TRACE(what);
        TempDir here;
        db = here.file("prefs.sqlite");
        make_store();
        lose(db);
        engine::log::Capture log;
        {
            Prefs p(db);
            EXPECT_TRUE(p.persistent());
            EXPECT_EQ(p.all(), kAtBackup);
            EXPECT_TRUE(log.contains(db + " " + what + "; restored the backup " + db + ".bak")) << lines(log);
            EXPECT_EQ(log.lines().size(), 1u) << lines(log);
            p.set_int("Cash", 100);
        }
        EXPECT_EQ(Prefs(db).get_int("Cash"), 100);
        EXPECT_EQ(integrity_check(db), "ok");
    }
}

// The game never deletes a key, so a file without one its backup holds has lost it.
TEST_F(OpenTest, BackupIsNotRefreshedFromAStoreHoldingLess) {
    make_store();
    { Prefs p(db); }  // the backup now holds kNewest
    exec_sql(db, "DELETE FROM prefs WHERE key = 'Unlocked_Levels'");
    engine::log::Capture log;
    {
        Prefs p(db);
        EXPECT_TRUE(p.persistent());
        EXPECT_FALSE(p.has_key("Unlocked_Levels"));
        EXPECT_TRUE(log.contains("lacks 1 of the keys its backup " + db + ".bak holds")) << lines(log);
    }
    EXPECT_EQ(backup(), kNewest);
}

// A launch after which nothing changed leaves the backup as it is (no copy, no sync on the way
// to the first frame); the first launch after a change takes a new one.
TEST_F(OpenTest, BackupIsRewrittenOnlyWhenTheStoreChanged) {
    make_store();
    { Prefs p(db); }  // the backup now holds kNewest
    const std::string bak = db + ".bak";
    const auto inode_of = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const ino_t taken = inode_of(bak);
    ASSERT_NE(taken, ino_t{0});
    { Prefs p(db); }
    EXPECT_EQ(inode_of(bak), taken) << "an unchanged store leaves its backup alone";
    { Prefs(db).set_int("Cash", 100); }
    { Prefs p(db); }
    EXPECT_NE(inode_of(bak), taken) << "a changed store takes a new backup";
    EXPECT_EQ(Prefs(bak).get_int("Cash"), 100);
}

// What the OS does to a file the game may not write or read, through a VFS so
// the tests hold when they run as root.
TEST_F(OpenTest, AFileThatCannotBeWrittenIsRunFromAndLeftInPlace) {
    struct Case {
        const char* name;
        std::function<void(FaultyVfs&, const std::string&)> fault;
        Values runs_from;
    };
    const Case cases[] = {
        {"read-only file", [](FaultyVfs& v, const std::string& f) { v.open_as(f, FaultyVfs::Open::ReadOnly); },
         kNewest},
        // No -shm can be made: a read-only folder, or a disk that is full at start.
        {"read-only folder or full disk",
         [](FaultyVfs& v, const std::string&) { v.fail(FaultyVfs::Op::ShmMap, SQLITE_IOERR_SHMSIZE); }, kNewest},
        // Unreadable: only the backup is left to play from.
        {"no permission", [](FaultyVfs& v, const std::string& f) { v.open_as(f, FaultyVfs::Open::Refused); },
         kAtBackup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        db = here.file("prefs.sqlite");
        make_store();
        const std::vector<std::string> files = here.entries();
        const std::string bytes = read_bytes(db);
        {
            FaultyVfs vfs;
            c.fault(vfs, db);
            engine::log::Capture log;
            Prefs p(db);
            EXPECT_FALSE(p.persistent());
            EXPECT_TRUE(p.refusal().empty());
            EXPECT_EQ(p.all(), c.runs_from);
            ASSERT_EQ(log.lines().size(), 1u) << lines(log);
            EXPECT_THAT(log.lines()[0], HasSubstr("progress made this session will not be saved"));
            EXPECT_THAT(log.lines()[0], ::testing::Not(HasSubstr("damaged")));
            // The player's actions count for this run, with no more warnings.
            p.set_int("Cash", 7000);
            p.set_string("Status: M-1911", "Purchased");
            EXPECT_EQ(p.get_int("Cash"), 7000);
            EXPECT_EQ(p.get_string("Status: M-1911"), "Purchased");
            EXPECT_EQ(log.lines().size(), 1u) << lines(log);
        }
        EXPECT_EQ(here.entries(), files);
        EXPECT_TRUE(same_bytes(read_bytes(db), bytes));
        EXPECT_EQ(backup(), kAtBackup);
    }
}

// A file made read-only under the running game: later writes still count.
TEST_F(OpenTest, StoreThatTurnsReadOnlyKeepsThePlayersActions) {
    make_store();
    FaultyVfs vfs;
    Prefs p(db);
    engine::log::Capture log;
    vfs.fail(FaultyVfs::Op::Write, SQLITE_READONLY);
    p.set_int("Cash", 1);
    p.set_int("Cash", 2);
    EXPECT_EQ(p.get_int("Cash"), 2);
    EXPECT_FALSE(p.persistent());
    ASSERT_EQ(log.lines().size(), 1u) << lines(log);
    EXPECT_THAT(log.lines()[0], HasSubstr("will not be saved"));
}

// A WAL copied in from another database makes the sound file beside it read as
// something else; the WAL is what goes aside.
TEST_F(OpenTest, AWalOfAnotherDatabaseIsSetAsideAndTheFileKept) {
    make_store();
    const std::string bytes = read_bytes(db);
    const std::string other = dir.file("other.sqlite");
    sqlite3* o = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &o), SQLITE_OK);
    sqlite3_exec(o,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a'), ('b');",
                 nullptr, nullptr, nullptr);
    fs::copy_file(other + "-wal", db + "-wal");
    sqlite3_close(o);

    engine::log::Capture log;
    {
        Prefs p(db);
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(p.all(), kNewest);
        EXPECT_TRUE(log.contains("the WAL beside " + db + " does not fit it")) << lines(log);
    }
    EXPECT_TRUE(same_bytes(read_bytes(db), bytes));
    bool wal_kept = false;
    for (const std::string& name : dir.entries()) wal_kept |= name.find("prefs.sqlite.corrupt-") == 0;
    EXPECT_TRUE(wal_kept) << ::testing::PrintToString(dir.entries());
    EXPECT_EQ(integrity_check(db), "ok");
}

}  // namespace
}  // namespace prefs_test
