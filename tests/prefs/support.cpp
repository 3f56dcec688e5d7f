/*
 * Gives the prefs tests scratch folders, whole-file reads and writes, and SQL run on a store file
 * from outside the store. The byte helpers bypass SQLite and see a file as it stands, without its
 * WAL. Each SQL helper opens a Connection for the one call, and a failed open is reported as a
 * test failure, not thrown.
 */
#include "tests/prefs/support.h"

#include "engine/core/log.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace prefs_test {
namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp replaces the X characters in place, so pattern has to be a writable string and holds
    // the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_bytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Stops at the end of the shorter string: 80 bytes that match the start of 100 give offset 80.
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, first difference at offset "
                                         << (diff.first - actual.begin());
}

namespace {

struct Connection {
    explicit Connection(const std::string& path) {
        // Without the create flag a missing file is an error instead of a new empty database.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        }
    }
    // A failed open usually leaves a handle too, which also has to be closed.
    ~Connection() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

}  // namespace

// Answers with the first column of the first row, an empty string if there is no row, or the error
// text of SQLite.
std::string pragma(const std::string& path, const std::string& sql) {
    Connection c(path);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return sqlite3_errmsg(c.db);
    std::string answer;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else if (rc != SQLITE_DONE) answer = sqlite3_errmsg(c.db);
    // Has to come before the connection closes, since sqlite3_close refuses while a statement is
    // open.
    sqlite3_finalize(stmt);
    return answer;
}

std::string integrity_check(const std::string& path) { return pragma(path, "PRAGMA integrity_check"); }

void exec_sql(const std::string& path, const std::string& sql) {
    Connection c(path);
    char* error = nullptr;
    if (sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    sqlite3_free(error);
}

void PrefsTest::SetUp() { engine::log::set_console(false); }

}  // namespace prefs_test
