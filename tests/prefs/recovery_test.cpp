// A damaged store file must never cost the player more than what changed since
// the last good open, must never be deleted, and must never stop the game.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/support.h"
#include "tests/prefs/write_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>

namespace prefs_test {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Enough rows to span a dozen pages, so damage can hit the middle of the file
// while its header survives.
Values good_state() {
    Values v;
    for (int n = 0; n < 150; ++n) v["save slot " + std::to_string(n)] = std::string(300, char('a' + n % 26));
    v["level"] = int32_t{3};
    v["volume"] = 0.75f;
    return v;
}

// Leaves `db` holding good_state() and later writes, and its backup holding
// good_state() alone.
void make_store_with_backup(const std::string& db) {
    {
        Prefs p(db);
        for (const auto& [key, value] : good_state()) set_value(p, key, value);
    }
    Prefs p(db);
    p.set_int("level", 4);
    p.set_string("since the backup", "lost with the file");
}

std::string garbage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    std::string content = read_bytes(path);
    content.replace(offset, bytes.size(), bytes);
    write_bytes(path, content);
}

// Damaged files sitting next to the store, main files only.
std::vector<std::string> set_aside(const TempDir& dir) {
    static const std::regex name(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> found;
    for (const std::string& entry : dir.entries()) {
        if (std::regex_match(entry, name)) found.push_back(dir.file(entry));
    }
    return found;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    // Nothing left in the file says it was ours: without a backup beside it, it
    // is some other program's file and must be left alone.
    bool unrecognisable = false;
};

const Damage kDamages[] = {
    {"garbage over the whole file",
     [](const std::string& f) { write_bytes(f, garbage(fs::file_size(f), 1)); }, true},
    {"truncated mid-file", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2 + 100); }},
    // SQLite reads the missing bytes as zeros, and its checks pass.
    {"cut short inside its last page", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 100); }},
    {"not a database", [](const std::string& f) { write_bytes(f, "[audio]\nvolume=0.75\n"); }, true},
    {"header overwritten", [](const std::string& f) { overwrite(f, 0, garbage(16, 2)); }},
    {"one page in the middle overwritten",
     [](const std::string& f) { overwrite(f, 2 * 4096, std::string(4096, '\xff')); }},
};

class RecoveryTest : public PrefsTest {};

void check_recovery(const Damage& damage, bool with_backup) {
    SCOPED_TRACE(damage.name);
    TempDir here;
    const std::string db = here.file("prefs.sqlite");
    make_store_with_backup(db);
    if (!with_backup) fs::remove(db + ".bak");
    damage.apply(db);
    const std::string damaged = read_bytes(db);
    const Values expected = with_backup ? good_state() : Values{};

    engine::log::Capture log;
    if (!with_backup && damage.unrecognisable) {
        Prefs p(db);
        EXPECT_FALSE(p.persistent());
        EXPECT_THAT(p.refusal(), ::testing::HasSubstr("is not a preferences database"));
        EXPECT_TRUE(p.all().empty());
        EXPECT_TRUE(same_bytes(read_bytes(db), damaged));
        EXPECT_TRUE(set_aside(here).empty());
        return;
    }
    {
        Prefs p(db);
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(p.all(), expected);
        std::vector<std::string> aside = set_aside(here);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(same_bytes(read_bytes(aside[0]), damaged));
        EXPECT_TRUE(log.contains(db + " is damaged (")) << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains("moved it aside to " + aside[0]));
        EXPECT_TRUE(log.contains(with_backup ? "restored the backup " + db + ".bak"
                                             : std::string("started with empty prefs (no backup)")));
        p.set_string("after", "recovery");
    }

    // Afterwards the store is an ordinary healthy one.
    log.clear();
    Prefs reopened(db);
    Values after = expected;
    after["after"] = std::string("recovery");
    EXPECT_EQ(reopened.all(), after);
    EXPECT_EQ(set_aside(here).size(), 1u);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(integrity_check(db), "ok");
}

TEST_F(RecoveryTest, DamagedFileIsSetAsideAndTheBackupRestored) {
    for (const Damage& damage : kDamages) check_recovery(damage, true);
}

TEST_F(RecoveryTest, DamagedFileWithoutBackupGivesAnEmptyStore) {
    for (const Damage& damage : kDamages) check_recovery(damage, false);
}

// A WAL left beside the damaged file would be replayed into the restored one.
TEST_F(RecoveryTest, WalAndShmMoveWithTheDamagedFile) {
    {
        Prefs p(db);
        for (const auto& [key, value] : good_state()) set_value(p, key, value);
    }
    std::string wal, shm;
    {
        Prefs p(db);
        p.set_int("level", 99);
        wal = read_bytes(db + "-wal");
        shm = read_bytes(db + "-shm");
    }
    ASSERT_FALSE(wal.empty());
    write_bytes(db, garbage(fs::file_size(db), 3));
    const std::string damaged = read_bytes(db);
    write_bytes(db + "-wal", wal);
    write_bytes(db + "-shm", shm);

    Prefs p(db);
    EXPECT_EQ(p.all(), good_state());
    std::vector<std::string> aside = set_aside(dir);
    ASSERT_EQ(aside.size(), 1u);
    // The damaged file and its WAL exactly as they were: nothing checkpointed into one from the other.
    EXPECT_TRUE(same_bytes(read_bytes(aside[0]), damaged));
    EXPECT_TRUE(same_bytes(read_bytes(aside[0] + "-wal"), wal));
    // The -shm is only an index SQLite rebuilds, so its bytes may change; it must still travel along.
    EXPECT_TRUE(fs::exists(aside[0] + "-shm"));
}

TEST_F(RecoveryTest, RepeatedDamageKeepsEveryDamagedFile) {
    make_store_with_backup(db);
    std::set<std::string> damaged;
    for (unsigned round = 0; round < 3; ++round) {
        write_bytes(db, garbage(fs::file_size(db), 10 + round));
        damaged.insert(read_bytes(db));
        Prefs p(db);
        EXPECT_EQ(p.all(), good_state());
    }
    // Usually all within one second, so the names differ only by their suffix.
    std::set<std::string> kept;
    for (const std::string& file : set_aside(dir)) kept.insert(read_bytes(file));
    EXPECT_EQ(kept, damaged);
}

TEST_F(RecoveryTest, DamagedBackupToo) {
    make_store_with_backup(db);
    write_bytes(db, garbage(fs::file_size(db), 4));
    write_bytes(db + ".bak", garbage(8192, 5));
    engine::log::Capture log;
    Prefs p(db);
    EXPECT_TRUE(p.all().empty());
    EXPECT_TRUE(log.contains("the backup " + db + ".bak is unusable"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(set_aside(dir).size(), 1u);
    p.set_int("level", 1);
    EXPECT_EQ(p.get_int("level"), 1);
}

// What a crash right after creating the file leaves: not damage, just empty.
TEST_F(RecoveryTest, EmptyFileIsAFreshStore) {
    write_bytes(db, "");
    engine::log::Capture log;
    {
        Prefs p(db);
        EXPECT_TRUE(p.persistent());
        p.set_int("level", 1);
    }
    EXPECT_TRUE(set_aside(dir).empty());
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(Prefs(db).get_int("level"), 1);
}

// Never a damaged store of ours: the path is left exactly as it is, and the
// session runs from memory with refusal() saying why.
TEST_F(RecoveryTest, WhatIsNotOurStoreIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& f) { fs::create_directory(f); write_bytes(f + "/inside", "kept"); },
         "is a folder"},
        {"a text file", [](const std::string& f) { write_bytes(f, "notes\n"); }, "is not a preferences database"},
        {"another program's database",
         [](const std::string& f) {
             sqlite3* other = nullptr;
             sqlite3_open(f.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a')", nullptr, nullptr,
                          nullptr);
             sqlite3_close(other);
         },
         "is not a preferences database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string path = here.file("prefs.sqlite");
        c.make(path);
        const std::vector<std::string> before = here.entries();
        const std::string bytes = fs::is_regular_file(path) ? read_bytes(path) : read_bytes(path + "/inside");
        engine::log::Capture log;
        {
            Prefs p(path);
            EXPECT_FALSE(p.persistent());
            EXPECT_THAT(p.refusal(), ::testing::HasSubstr(c.why));
            EXPECT_TRUE(log.contains(path)) << ::testing::PrintToString(log.lines());
            p.set_int("level", 1);
            EXPECT_EQ(p.get_int("level"), 1);
        }
        EXPECT_EQ(here.entries(), before);
        EXPECT_TRUE(same_bytes(fs::is_regular_file(path) ? read_bytes(path) : read_bytes(path + "/inside"), bytes));
    }
}

// Nothing to set aside and nowhere to write: the game still runs, from memory.
TEST_F(RecoveryTest, MissingFolderRunsFromMemory) {
    const std::string path = dir.file("no such folder/prefs.sqlite");
    engine::log::Capture log;
    Prefs p(path);
    EXPECT_FALSE(p.persistent());
    EXPECT_TRUE(log.contains("cannot open " + path)) << ::testing::PrintToString(log.lines());
    EXPECT_THAT(p.refusal(), ::testing::HasSubstr("does not exist"));
    p.set_int("level", 2);
    EXPECT_EQ(p.get_int("level"), 2);
    EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace prefs_test
