#include "engine/prefs/sqlite_db.h"

#include <vector>

namespace engine::prefs_detail {

std::string Status::describe() const { return message + " (SQLite code " + std::to_string(code) + ")"; }

Status error_of(sqlite3* db, int code) {
    // Without a handle there is no connection message, so the generic text for the code is used.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {code, message ? message : sqlite3_errstr(code)};
}

Status open_db(const std::string& path, int flags, Db& out) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite hands back a handle even when the open fails; it still has to be closed.
    Db db(raw);
    // The extended code is asked for explicitly, since extended result codes are switched on only
    // after a successful open.
    if (rc != SQLITE_OK) return error_of(db.get(), db ? sqlite3_extended_errcode(db.get()) : rc);
    sqlite3_extended_result_codes(db.get(), 1);
    out = std::move(db);
    return {};
}

Status exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Status{} : error_of(db, rc);
}

Status prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK ? Status{} : error_of(db, rc);
}

Status pragma_text(sqlite3* db, const char* sql, std::string& answer) {
    Stmt stmt;
    if (Status s = prepare(db, sql, stmt); !s.ok()) return s;
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        rc = sqlite3_step(stmt.get());
    }
    return rc == SQLITE_DONE ? Status{} : error_of(db, rc);
}

Status quick_check(sqlite3* db) {
    Stmt stmt;
    if (Status s = prepare(db, "PRAGMA quick_check", stmt); !s.ok()) return s;
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    // A badly damaged file makes the check itself fail part way, after listing some problems.
    if (rc != SQLITE_DONE) return error_of(db, rc);
    if (rows.size() == 1 && rows[0] == "ok") return {};
    return {SQLITE_CORRUPT, "quick_check: " + (rows.empty() ? std::string("no answer") : rows[0])};
}

Status copy_database(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return error_of(to, sqlite3_extended_errcode(to));
    int step = sqlite3_backup_step(backup, -1);
    int finish = sqlite3_backup_finish(backup);
    // The step's code is checked first: a busy or locked database stops the copy, yet finish still
    // returns SQLITE_OK for it.
    if (step != SQLITE_DONE) return {step, sqlite3_errstr(step)};
    if (finish != SQLITE_OK) return error_of(to, finish);
    return {};
}

}  // namespace engine::prefs_detail
