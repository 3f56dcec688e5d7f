// Reads, writes and types of the store, and that what is written is what a
// reopened store reads back. Reads are served from memory, so every round trip
// here goes through a close and reopen to prove the file holds it.
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/support.h"
#include "tests/prefs/write_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

namespace prefs_test {
namespace {

using engine::Prefs;
using ::testing::ElementsAre;
using ::testing::Pair;

// What each getter answers for `key`, asked with defaults no test writes.
struct Reads {
    int32_t i;
    float f;
    std::string s;
};
// These differ from the zero and empty defaults the getters use when given none, so a getter that
// ignored the caller's default would be caught. -4242.5 is exact in a float, which lets the reads
// be compared with plain equality.
constexpr int32_t kIntDef = -424242;
constexpr float kFloatDef = -4242.5f;
const std::string kStringDef = "<default>";

Reads read_all_ways(const Prefs& p, std::string_view key) {
    return {p.get_int(key, kIntDef), p.get_float(key, kFloatDef), p.get_string(key, kStringDef)};
}

// The reads a key holding `value` must give: its own type, defaults for the others.
void expect_reads_as(const Prefs& p, std::string_view key, const Value& value) {
    // One of the three reads must give the stored value and the other two their default: for 2.0f
    // the expected answers are -424242, 2.0f and "<default>".
    Reads got = read_all_ways(p, key);
    EXPECT_EQ(got.i, std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value) : kIntDef);
    EXPECT_EQ(got.f, std::holds_alternative<float>(value) ? std::get<float>(value) : kFloatDef);
    EXPECT_EQ(got.s, std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : kStringDef);
    // Presence does not depend on type: the key counts as there even for the two getters that fell
    // back to their default.
    EXPECT_TRUE(p.has_key(key));
}

TEST_F(PrefsTest, AbsentKeysGiveTheReadersDefault) {
    Prefs p(db);
    EXPECT_EQ(p.get_int("missing"), 0);
    EXPECT_EQ(p.get_float("missing"), 0.0f);
    EXPECT_EQ(p.get_string("missing"), "");
    Reads got = read_all_ways(p, "missing");
    EXPECT_EQ(got.i, kIntDef);
    EXPECT_EQ(got.f, kFloatDef);
    EXPECT_EQ(got.s, kStringDef);
    EXPECT_FALSE(p.has_key("missing"));
    EXPECT_TRUE(p.all().empty());
}

// Values that look alike across types are where a store keyed on SQLite's
// column affinity would convert: 2 vs 2.0f vs "2".
const std::pair<const char*, Value> kLookalikes[] = {
    {"int", int32_t{2}},
    {"integral float", 2.0f},
    {"numeric string", std::string("2")},
    {"zero int", int32_t{0}},
    {"zero float", 0.0f},
    {"empty string", std::string()},
    {"fraction", 0.25f},
    {"text", std::string("hello")},
};

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheReadersDefault) {
    for (const auto& [name, value] : kLookalikes) {
        SCOPED_TRACE(name);
        // A new folder for each case, so the key "k" of the previous case cannot satisfy this one.
        TempDir here;
        const std::string file = here.file("prefs.sqlite");
        {
            Prefs p(file);
            set_value(p, "k", value);
            // Checked before the close and again after the reopen: the first covers the value in
            // memory, the second the type as it was stored in the file and loaded back.
            expect_reads_as(p, "k", value);
        }
        Prefs reopened(file);
        expect_reads_as(reopened, "k", value);
        // Variants compare equal only when they hold the same alternative, so an int 2 that came
        // back as 2.0f would fail here.
        EXPECT_EQ(reopened.all(), (Values{{"k", value}}));
    }
}

TEST_F(PrefsTest, WritingAnotherTypeReplacesTheValue) {
    const Value samples[] = {int32_t{7}, 7.5f, std::string("seven")};
    for (const Value& first : samples) {
        // Nine ordered pairs, including each sample written over itself.
        for (const Value& second : samples) {
            SCOPED_TRACE(::testing::PrintToString(first) + " then " + ::testing::PrintToString(second));
            TempDir here;
            const std::string file = here.file("prefs.sqlite");
            {
                Prefs p(file);
                set_value(p, "k", first);
                set_value(p, "k", second);
                expect_reads_as(p, "k", second);
            }
            Prefs reopened(file);
            expect_reads_as(reopened, "k", second);
            // Exactly one entry may be left; a second row for "k" under the other type would show
            // up here.
            EXPECT_EQ(reopened.all(), (Values{{"k", second}}));
        }
    }
}

TEST_F(PrefsTest, OddKeysAndStringsRoundTrip) {
    // The strings with a nul inside pass their length, because the constructor would otherwise
    // stop at the nul: "nul", the nul and "inside" make 10 bytes. Cutting keys at the nul would
    // merge three of these into one.
    const std::string odd[] = {
        "",
        "it's",
        "say \"hi\"",
        "'); DROP TABLE prefs; --",
        "a:b:c",
        " spaced out ",
        "line\nbreak\ttab",
        "%s%n%d",
        "ключ",
        "鍵 🎮",
        std::string("nul\0inside", 10),
        "nul",  // must stay apart from the key above and the next one
        std::string("nul\0", 4),
        "\xff\xfe not utf-8",
        std::string(10000, 'k'),
    };
    {
        Prefs p(db);
        // Each value is built from its own key, so two keys that were mixed up or merged give a
        // wrong value and not just a wrong count.
        for (const std::string& key : odd) p.set_string(key, key + "=value");
        // One mebibyte is larger than the largest SQLite page (65536 bytes), so this value has to
        // span several pages.
        p.set_string("big", std::string(1 << 20, 'v'));
    }
    Prefs reopened(db);
    for (const std::string& key : odd) {
        SCOPED_TRACE(::testing::PrintToString(key));
        EXPECT_EQ(reopened.get_string(key), key + "=value");
    }
    EXPECT_EQ(reopened.get_string("big"), std::string(1 << 20, 'v'));
    // The extra one is "big". Fifteen odd keys make 16 entries, and fewer would mean that some
    // keys were merged.
    EXPECT_EQ(reopened.all().size(), std::size(odd) + 1);
}

TEST_F(PrefsTest, NumbersRoundTripBitForBit) {
    const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    // The literal 16777217 is one above 2^24 and has no exact float, so it is already 16777216
    // here; the test compares with that rounded value.
    const float floats[] = {
        0.0f, -0.0f, 0.1f, 1.0f / 3.0f, FLT_MIN, -FLT_MAX, FLT_MAX, std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 16777217.0f,
    };
    {
        Prefs p(db);
        for (int32_t v : ints) p.set_int("i" + std::to_string(v), v);
        // Floats are keyed by index because their printed form is not unique: std::to_string gives
        // 0.000000 for both 0.0f and FLT_MIN.
        for (size_t n = 0; n < std::size(floats); ++n) p.set_float("f" + std::to_string(n), floats[n]);
    }
    Prefs reopened(db);
    // The default 99 is not among the values, so a lost key cannot pass for a stored 0.
    for (int32_t v : ints) EXPECT_EQ(reopened.get_int("i" + std::to_string(v), 99), v);
    for (size_t n = 0; n < std::size(floats); ++n) {
        SCOPED_TRACE(floats[n]);
        float got = reopened.get_float("f" + std::to_string(n), 99.0f);
        // Compared as bits because 0.0f == -0.0f holds, and a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[n]));
    }
}

TEST_F(PrefsTest, NanIsRefusedAndTheOldValueStays) {
    {
        Prefs p(db);
        p.set_float("gamma", 1.5f);
        int observed = 0;
        // Set after the 1.5 write, so the count covers only the two refused ones and must stay 0.
        p.set_write_observer([&](std::string_view, const Value&) { ++observed; });
        engine::log::Capture log;
        p.set_float("gamma", std::nanf(""));
        // Covers a NaN with the sign bit set, on a key that has no old value to keep.
        p.set_float("fresh", -std::nanf(""));
        EXPECT_TRUE(log.contains("'gamma'"));
        EXPECT_TRUE(log.contains("NaN"));
        EXPECT_EQ(p.get_float("gamma"), 1.5f);
        EXPECT_FALSE(p.has_key("fresh"));
        EXPECT_EQ(observed, 0);
    }
    Prefs reopened(db);
    EXPECT_EQ(reopened.all(), (Values{{"gamma", 1.5f}}));
}

TEST_F(PrefsTest, ObserverSeesEachSuccessfulWriteInOrder) {
    Prefs p(db);
    std::vector<std::pair<std::string, Value>> seen;
    // The key arrives as a view, so it is copied into a string that outlives the callback.
    p.set_write_observer([&](std::string_view key, const Value& value) { seen.emplace_back(key, value); });
    p.set_int("level", 3);
    p.set_float("volume", 0.5f);
    p.set_string("level", "boss");
    // A null observer turns reporting off; the write to "unseen" must not reach the list.
    p.set_write_observer(nullptr);
    p.set_int("unseen", 1);
    EXPECT_THAT(seen, ElementsAre(Pair("level", Value(int32_t{3})), Pair("volume", Value(0.5f)),
                                  Pair("level", Value(std::string("boss")))));
}

// The trace writer records from inside the observer; a write made there must
// not disturb the one being reported.
TEST_F(PrefsTest, ObserverMayWriteToTheStore) {
    Prefs p(db);
    std::vector<std::string> seen;
    // The nested write calls this observer again, with "writes" as the key. The test on the key
    // ends the recursion there; without it each report would cause another write.
    p.set_write_observer([&](std::string_view key, const Value&) {
        seen.emplace_back(key);
        if (key == "level") p.set_int("writes", p.get_int("writes") + 1);
    });
    p.set_int("level", 1);
    p.set_int("level", 2);
    // Each outer write is reported before the one made inside its report, so two writes to "level"
    // give four entries.
    EXPECT_THAT(seen, ElementsAre("level", "writes", "level", "writes"));
    EXPECT_EQ(p.get_int("level"), 2);
    EXPECT_EQ(p.get_int("writes"), 2);
}

TEST_F(PrefsTest, FileStoreIsPersistentAndKeepsABackupFromItsOpening) {
    {
        Prefs p(db);
        EXPECT_TRUE(p.persistent());
        EXPECT_EQ(p.path(), db);
        p.set_int("level", 1);
    }
    {
        // The backup is taken while opening, before the write of 2 below, so it must still hold
        // the 1 from the previous session.
        Prefs p(db);
        p.set_int("level", 2);
        const std::string backup = db + ".bak";
        EXPECT_EQ(pragma(backup, "SELECT value FROM prefs WHERE key = 'level'"), "1");
        // A stand-alone file: it must read back without -wal or -shm beside it.
        EXPECT_EQ(pragma(backup, "PRAGMA journal_mode"), "delete");
        EXPECT_EQ(integrity_check(backup), "ok");
    }
    // Also shows that closing leaves no -wal or -shm file behind.
    EXPECT_THAT(dir.entries(), ElementsAre("prefs.sqlite", "prefs.sqlite.bak"));
}

TEST_F(PrefsTest, InMemoryStoreLeavesNoFiles) {
    // If the in-memory name were treated as a path, its files would appear in the working
    // directory, so that is where the test looks.
    const auto before = std::filesystem::current_path();
    {
        Prefs a(Prefs::kInMemory);
        Prefs b(Prefs::kInMemory);
        EXPECT_FALSE(a.persistent());
        a.set_int("level", 5);
        a.set_string("name", "ash");
        EXPECT_EQ(a.get_int("level"), 5);
        EXPECT_EQ(a.all(), (Values{{"level", int32_t{5}}, {"name", std::string("ash")}}));
        // Two in-memory stores open at once share nothing.
        EXPECT_FALSE(b.has_key("level"));
    }
    Prefs again(Prefs::kInMemory);
    EXPECT_TRUE(again.all().empty());
    for (const char* name : {":memory:", ":memory:.bak", ":memory:.bak.tmp"}) {
        EXPECT_FALSE(std::filesystem::exists(before / name)) << name;
    }
}

// Rows only a hand edit can make: the store skips them and keeps the rest.
TEST_F(PrefsTest, RowsOutsideTheThreeTypesAreSkipped) {
    {
        Prefs p(db);
        p.set_int("kept", 1);
    }
    // 1099511627776 is 2^40, beyond int32_t, and 1e300 is beyond FLT_MAX, about 3.4e38. The rows
    // go in through plain SQL while no store is open, so the next opening has to deal with them.
    exec_sql(db,
             "INSERT INTO prefs VALUES ('wide int', 1099511627776), ('huge float', 1e300)");
    engine::log::Capture log;
    Prefs p(db);
    EXPECT_EQ(p.all(), (Values{{"kept", int32_t{1}}}));
    // The caller's default is expected and not a narrowed number: the low 32 bits of 2^40 would
    // read as 0.
    EXPECT_EQ(p.get_int("wide int", 7), 7);
    EXPECT_EQ(p.get_float("huge float", 7.0f), 7.0f);
    EXPECT_TRUE(log.contains("'wide int'"));
    EXPECT_TRUE(log.contains("'huge float'"));
    // Writing a key again makes it usable.
    p.set_int("wide int", 3);
    EXPECT_EQ(p.get_int("wide int"), 3);
}

TEST_F(PrefsTest, DefaultPathIsInSdlsPerUserFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The optional keeps an unset
    // variable apart from an empty one, so that it can be unset again afterwards.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string custom = Prefs::default_path("org", "app");
    const std::string standard = Prefs::default_path();
    // Restored before the checks, so that later tests in this process see the original environment
    // whatever the checks find.
    if (saved) setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(custom, (dir.path() / "org" / "app" / "prefs.sqlite").string());
    EXPECT_EQ(standard, (dir.path() / "shooter" / "shooter" / "prefs.sqlite").string());
    // default_path() itself must have created the folders, since no store has been opened there
    // yet.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "org" / "app"));
    Prefs p(custom);
    p.set_int("level", 1);
    EXPECT_TRUE(p.persistent());
}

}  // namespace
}  // namespace prefs_test
