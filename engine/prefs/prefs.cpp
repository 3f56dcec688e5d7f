#include "engine/prefs/prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/set_aside.h"
#include "engine/prefs/sqlite_db.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {
namespace prefs_detail {

struct Connection {
    Db db;
    Stmt upsert;  // declared after db so it is finalized before db closes
};

}  // namespace prefs_detail

using namespace prefs_detail;

namespace {

using Values = std::map<std::string, Prefs::Value, std::less<>>;

// `value` has no declared type, so each row keeps the storage class it was
// written with, and that class is the row's type: INTEGER, REAL or TEXT.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text'))"
    ") WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";

constexpr int kOpenReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

std::string backup_path_for(const std::string& path) { return path + ".bak"; }

std::string in_quotes(std::string_view key) { return "'" + std::string(key) + "'"; }

std::string column_string(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

// Binds bytes as TEXT; an empty view may have no data pointer, which SQLite
// would take for NULL.
int bind_bytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
    return sqlite3_bind_text64(stmt, index, bytes.data() ? bytes.data() : "", bytes.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Rows only a hand edit could produce (an int beyond 32 bits, a float beyond
// float range) are skipped with a warning rather than failing the whole store.
Status load_rows(sqlite3* db, const std::string& path, Values& out) {
    Stmt stmt;
    if (Status s = prepare(db, kSelectAll, stmt); !s.ok()) return s;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::string key = column_string(stmt.get(), 0);
        switch (sqlite3_column_type(stmt.get(), 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(stmt.get(), 1);
                if (v >= INT32_MIN && v <= INT32_MAX) {
                    out.emplace(std::move(key), static_cast<int32_t>(v));
                    continue;
                }
                break;
            }
            case SQLITE_FLOAT: {
                double v = sqlite3_column_double(stmt.get(), 1);
                if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                    out.emplace(std::move(key), static_cast<float>(v));
                    continue;
                }
                break;
            }
            case SQLITE_TEXT: out.emplace(std::move(key), column_string(stmt.get(), 1)); continue;
        }
        log::warn("prefs: ignoring " + in_quotes(key) + " in " + path +
                  ": its value fits none of int, float, string");
    }
    return rc == SQLITE_DONE ? Status{} : error_of(db, rc);
}

// Creates the table if needed, prepares the write and reads every row; `conn`
// and `values` change only when all of that worked.
Status attach(Db db, const std::string& path, Connection& conn, Values& values) {
    if (Status s = exec(db.get(), kSchema); !s.ok()) return s;
    Stmt upsert;
    if (Status s = prepare(db.get(), kUpsert, upsert); !s.ok()) return s;
    Values loaded;
    if (Status s = load_rows(db.get(), path, loaded); !s.ok()) return s;
    conn.upsert.reset();
    conn.db = std::move(db);
    conn.upsert = std::move(upsert);
    values = std::move(loaded);
    return {};
}

Status restore_into(const std::string& backup, sqlite3* dest) {
    Db source;
    if (Status s = open_db(backup, SQLITE_OPEN_READONLY, source); !s.ok()) return s;
    if (Status s = quick_check(source.get()); !s.ok()) return s;
    return copy_database(source.get(), dest);
}

Status restore_file(const std::string& backup, const std::string& path) {
    Db dest;
    if (Status s = open_db(path, kOpenReadWrite, dest); !s.ok()) return s;
    return restore_into(backup, dest.get());
}

// Whether SQLite's complaint is about the file's contents, so that moving it
// aside can help. Busy, locked, out of memory, disk full, read-only or no
// permission are not the file's fault: it is left alone.
bool file_is_damaged(const Status& s, const std::string& path) {
    switch (s.primary()) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        // Opens, but holds a prefs table we cannot use.
        case SQLITE_ERROR: return true;
        // With no file there is nothing to move; the folder is the problem.
        case SQLITE_CANTOPEN: return path_exists(path);
        case SQLITE_IOERR: return s.code == SQLITE_IOERR_READ || s.code == SQLITE_IOERR_SHORT_READ;
        default: return false;
    }
}

void remove_quietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)), conn_(std::make_unique<Connection>()) {
    if (path_.empty() || path_ == kInMemory) {
        // An empty path would put the backup and any moved-aside file in the working folder.
        if (path_.empty()) log::warn("prefs: no path given; prefs are kept in memory only");
        open_in_memory(false);
        return;
    }
    Status s = open_file();
    if (s.ok()) {
        refresh_backup();
    } else if (file_is_damaged(s, path_)) {
        recover(s);
    } else {
        log::error("prefs: cannot open " + path_ + ": " + s.describe() +
                   "; progress made this session will not be saved");
        open_in_memory(true);
    }
}

Prefs::~Prefs() = default;

Status Prefs::open_file() {
    const bool existed = path_exists(path_);
    Db db;
    if (Status s = open_db(path_, kOpenReadWrite, db); !s.ok()) return s;
    // Closing normally checkpoints the WAL into the file and deletes it. Until
    // the file has passed its check, that would rewrite a damaged file and
    // throw away its WAL, which may hold the newest commits.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another copy of the game may hold a lock for a moment.
    if (Status s = exec(db.get(), "PRAGMA busy_timeout = 1000"); !s.ok()) return s;
    if (Status s = quick_check(db.get()); !s.ok()) return s;
    std::string mode;
    if (Status s = pragma_text(db.get(), "PRAGMA journal_mode = WAL", mode); !s.ok()) return s;
    if (mode != "wal") log::warn("prefs: " + path_ + " cannot use WAL; it stays in journal mode " + mode);
    // FULL syncs the WAL at every commit: a write is on disk when set_* returns.
    if (Status s = exec(db.get(), "PRAGMA synchronous = FULL"); !s.ok()) return s;
    const bool read_only = sqlite3_db_readonly(db.get(), "main") == 1;
    sqlite3* raw = db.get();
    if (Status s = attach(std::move(db), path_, *conn_, values_); !s.ok()) return s;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!existed) sync_directory_of(path_);
    if (read_only) log::warn("prefs: " + path_ + " is read-only; changes will not be saved");
    persistent_ = !read_only;
    return {};
}

void Prefs::open_in_memory(bool seed_from_backup) {
    persistent_ = false;
    const std::string backup = backup_path_for(path_);
    seed_from_backup = seed_from_backup && path_exists(backup);
    for (;;) {
        Db db;
        Status s = open_db(std::string(kInMemory), kOpenReadWrite, db);
        if (s.ok() && seed_from_backup) {
            if (Status r = restore_into(backup, db.get()); r.ok()) {
                log::info("prefs: running from the backup " + backup + " in memory");
            } else {
                log::warn("prefs: cannot read the backup " + backup + ": " + r.describe());
            }
        }
        if (s.ok()) s = attach(std::move(db), path_, *conn_, values_);
        if (s.ok()) return;
        // A backup that restores but cannot be used must not cost the session its store.
        if (seed_from_backup) {
            seed_from_backup = false;
            continue;
        }
        log::error("prefs: cannot keep prefs even in memory: " + s.describe());
        return;
    }
}

void Prefs::recover(const Status& problem) {
    std::string error;
    std::optional<std::string> aside = move_aside(path_, error);
    if (!aside) {
        log::error("prefs: " + path_ + " is damaged (" + problem.describe() +
                   ") and cannot be moved aside (" + error +
                   "); progress made this session will not be saved");
        open_in_memory(true);
        return;
    }

    const std::string backup = backup_path_for(path_);
    std::string outcome;
    if (!path_exists(backup)) {
        outcome = "started with empty prefs (no backup)";
    } else if (Status r = restore_file(backup, path_); r.ok()) {
        outcome = "restored the backup " + backup;
    } else {
        outcome = "started with empty prefs (the backup " + backup + " is unusable: " + r.describe() + ")";
    }
    log::error("prefs: " + path_ + " is damaged (" + problem.describe() + "); moved it aside to " + *aside +
               " and " + outcome);

    if (Status s = open_file(); !s.ok()) {
        log::error("prefs: cannot open " + path_ + " after moving the damaged file aside: " + s.describe() +
                   "; progress made this session will not be saved");
        open_in_memory(true);
        return;
    }
    refresh_backup();
}

// Copies the store to `<path>.bak.tmp`, then renames it over `<path>.bak`, so a
// crash while copying never leaves a half-written backup.
void Prefs::refresh_backup() {
    const std::string backup = backup_path_for(path_);
    const std::string tmp = backup + ".tmp";
    remove_quietly(tmp);
    std::string error;
    {
        Db copy;
        Status s = open_db(tmp, kOpenReadWrite, copy);
        if (s.ok()) s = copy_database(conn_->db.get(), copy.get());
        // The copy carries the source's WAL flag; a plain rollback-journal file
        // stands alone, so it can be renamed and later read without companions.
        std::string mode;
        if (s.ok()) s = pragma_text(copy.get(), "PRAGMA journal_mode = DELETE", mode);
        if (!s.ok()) error = s.describe();
    }
    if (error.empty()) {
        std::error_code ec;
        std::filesystem::rename(tmp, backup, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) {
        log::warn("prefs: cannot refresh the backup " + backup + ": " + error);
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) remove_quietly(tmp + suffix);
        return;
    }
    sync_directory_of(backup);
}

std::string Prefs::default_path(const std::string& org, const std::string& app) {
    char* dir = SDL_GetPrefPath(org.c_str(), app.c_str());
    if (!dir) {
        log::error(std::string("prefs: no per-user folder (") + SDL_GetError() +
                   "); using the working folder");
        return "prefs.sqlite";
    }
    std::string path = std::string(dir) + "prefs.sqlite";
    SDL_free(dir);
    return path;
}

int32_t Prefs::get_int(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float Prefs::get_float(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::set_int(std::string_view key, int32_t value) { write(key, value); }

void Prefs::set_float(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::error("prefs: could not save " + in_quotes(key) + " to " + path_ +
                   ": NaN cannot be stored; it keeps its previous value");
        return;
    }
    write(key, value);
}

void Prefs::set_string(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void Prefs::set_write_observer(WriteObserver observer) { observer_ = std::move(observer); }

std::map<std::string, Prefs::Value> Prefs::all() const { return {values_.begin(), values_.end()}; }

void Prefs::write(std::string_view key, Value value) {
    Status s;
    if (!conn_->db) {
        s = {SQLITE_CANTOPEN, "no database"};
    } else {
        // A single statement in autocommit is its own transaction: on any error
        // SQLite rolls it back and the file keeps its last committed state.
        sqlite3_stmt* stmt = conn_->upsert.get();
        int rc = bind_bytes(stmt, 1, key);
        if (rc == SQLITE_OK) {
            rc = std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int32_t>) return sqlite3_bind_int(stmt, 2, v);
                    else if constexpr (std::is_same_v<T, float>) return sqlite3_bind_double(stmt, 2, v);
                    else return bind_bytes(stmt, 2, v);
                },
                value);
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) s = error_of(conn_->db.get(), rc);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (!s.ok()) {
        log::error("prefs: could not save " + in_quotes(key) + " to " + path_ + ": " + s.describe() +
                   "; it keeps its previous value");
        return;
    }
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (observer_) observer_(key, value);
}

}  // namespace engine
