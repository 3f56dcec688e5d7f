#pragma once
// Small RAII layer over the SQLite C API, private to engine/prefs.
#include <sqlite3.h>

#include <memory>
#include <string>

namespace engine::prefs_detail {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// An SQLite result code (extended) and the message that came with it.
struct Status {
    int code = SQLITE_OK;
    std::string message;

    bool ok() const { return code == SQLITE_OK; }
    int primary() const { return code & 0xff; }
    // "message (SQLite code N)", for log lines.
    std::string describe() const;
};

// The connection's current error, reported as `code`.
Status error_of(sqlite3* db, int code);

Status open_db(const std::string& path, int flags, Db& out);
Status exec(sqlite3* db, const char* sql);
Status prepare(sqlite3* db, const char* sql, Stmt& out);
// Runs a pragma that answers one text row and returns that row in `answer`.
Status pragma_text(sqlite3* db, const char* sql, std::string& answer);
// PRAGMA quick_check. Problems it reports come back as SQLITE_CORRUPT with the
// first problem as the message.
Status quick_check(sqlite3* db);
// Copies the whole of `from` over `to` with the online backup API.
Status copy_database(sqlite3* from, sqlite3* to);

}  // namespace engine::prefs_detail
