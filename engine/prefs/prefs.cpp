#include "engine/prefs/prefs.h"

#include "engine/core/log.h"
#include "engine/prefs/set_aside.h"
#include "engine/prefs/sqlite_db.h"
#include "engine/prefs/store_file.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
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

Status count_of(sqlite3* db, const char* sql, int& count) {
    std::string answer;
    if (Status s = pragma_text(db, sql, answer); !s.ok()) return s;
    count = std::atoi(answer.c_str());
    return {};
}

// A store of ours holds the prefs table, or nothing yet. A database with other
// tables and no prefs table belongs to some other program.
Status check_schema(sqlite3* db, bool& ours) {
    int prefs = 0, tables = 0;
    if (Status s = count_of(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", prefs);
        !s.ok())
        return s;
    if (Status s = count_of(db, "SELECT count(*) FROM sqlite_master", tables); !s.ok()) return s;
    ours = prefs == 1 || tables == 0;
    return {};
}

// Opens `name` (a path, or a URI with SQLITE_OPEN_URI) read-only, checks it and
// reads every row: what the session can run from when the file cannot be written.
Status read_store(const std::string& name, int flags, const std::string& path, Values& out) {
    Db db;
    if (Status s = open_db(name, SQLITE_OPEN_READONLY | flags, db); !s.ok()) return s;
    if (Status s = quick_check(db.get()); !s.ok()) return s;
    bool ours = false;
    if (Status s = check_schema(db.get(), ours); !s.ok()) return s;
    if (!ours) return {SQLITE_NOTADB, "holds another program's tables"};
    int prefs = 0;
    if (Status s = count_of(db.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", prefs); !s.ok())
        return s;
    Values rows;
    if (prefs == 1) {
        if (Status s = load_rows(db.get(), path, rows); !s.ok()) return s;
    }
    out = std::move(rows);
    return {};
}

// The main file alone, as a URI that tells SQLite to ignore any WAL or lock
// beside it: for a file in a read-only folder, or under a WAL that is not its own.
std::string main_file_alone(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

bool has_wal(const std::string& path) { return file_size_or_zero(path + "-wal") > 0; }

// Whether SQLite's complaint is about the file's contents, so that moving it
// aside can help. Busy, locked, out of memory, disk full, read-only, cannot
// open or no permission are not the file's fault: it is left alone.
bool file_is_damaged(const Status& s) {
    switch (s.primary()) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        // Opens, but holds a prefs table we cannot use.
        case SQLITE_ERROR: return true;
        case SQLITE_IOERR: return s.code == SQLITE_IOERR_READ || s.code == SQLITE_IOERR_SHORT_READ;
        default: return false;
    }
}

// Writes refused for good: the session carries on from memory.
bool store_cannot_be_written(const Status& s) {
    return s.primary() == SQLITE_READONLY || s.primary() == SQLITE_PERM || s.primary() == SQLITE_CANTOPEN;
}

void remove_quietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// What sits at a store's path, judged before SQLite is let near it.
enum class Found { NoFolder, Missing, Empty, NotAFile, Unreadable, Ours, Foreign };

Found inspect(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) return Found::NoFolder;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return Found::Missing;
    if (status.type() != fs::file_type::regular) return Found::NotAFile;
    if (file_size_or_zero(path) == 0) return Found::Empty;
    if (!std::ifstream(path, std::ios::binary)) return Found::Unreadable;
    const StoreHeader header = read_header(path);
    // The stamp survives damage to the first bytes; a backup beside it means we wrote here before.
    if (header.our_application_id || path_exists(backup_path_for(path))) return Found::Ours;
    if (!header.sqlite_magic) return Found::Foreign;
    Db db;
    bool ours = true;
    // A database of ours written before the stamp, or one too damaged to read: judged by its tables.
    if (open_db(main_file_alone(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, db).ok()) {
        if (!check_schema(db.get(), ours).ok()) ours = true;
    }
    return ours ? Found::Ours : Found::Foreign;
}

}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)), conn_(std::make_unique<Connection>()) {
    if (path_.empty() || path_ == kInMemory) {
        // An empty path would put the backup and any moved-aside file in the working folder.
        if (path_.empty()) log::warn("prefs: no path given; prefs are kept in memory only");
        persistent_ = false;
        return;
    }
    open();
}

Prefs::~Prefs() {
    // What play deferred is kept on a normal close.
    flush();
}

void Prefs::open() {
    switch (inspect(path_)) {
        case Found::NoFolder:
            return refuse("cannot open " + path_ + ": its folder " +
                          std::filesystem::path(path_).parent_path().string() + " does not exist");
        case Found::NotAFile: return refuse(path_ + " is a folder or a device, not a preferences file");
        case Found::Foreign: return refuse(path_ + " is not a preferences database of this game");
        case Found::Unreadable: return run_from_memory("cannot read " + path_);
        case Found::Missing:
        case Found::Empty: restore_missing_file(); break;
        case Found::Ours:
            // SQLite reads the missing end of a file cut short as zeros and passes it.
            if (!has_wal(path_)) {
                if (std::optional<std::string> cut = cut_short(path_)) return recover({SQLITE_CORRUPT, *cut});
            }
            break;
    }
    Status s = open_file();
    if (s.ok()) {
        refresh_backup();
    } else if (file_is_damaged(s)) {
        recover(s);
    } else {
        run_from_memory("cannot open " + path_ + " for writing: " + s.describe());
    }
}

Status Prefs::open_file() {
    const bool had_wal = path_exists(path_ + "-wal"), had_shm = path_exists(path_ + "-shm");
    Status s = open_and_attach();
    // A failed open must not leave SQLite's empty companions behind in a folder it cannot use.
    if (!s.ok() && !had_wal && file_size_or_zero(path_ + "-wal") == 0) {
        remove_quietly(path_ + "-wal");
        if (!had_shm) remove_quietly(path_ + "-shm");
    }
    return s;
}

Status Prefs::open_and_attach() {
    const bool existed = path_exists(path_);
    Db db;
    if (Status s = open_db(path_, kOpenReadWrite, db); !s.ok()) return s;
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {SQLITE_READONLY, "the file is read-only"};
    // Closing normally checkpoints the WAL into the file and deletes it. Until
    // the file has passed its check, that would rewrite a damaged file and
    // throw away its WAL, which may hold the newest commits.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another copy of the game may hold a lock for a moment.
    if (Status s = exec(db.get(), "PRAGMA busy_timeout = 1000"); !s.ok()) return s;
    if (Status s = quick_check(db.get()); !s.ok()) return s;
    bool ours = false;
    if (Status s = check_schema(db.get(), ours); !s.ok()) return s;
    // The main file was ours (see inspect), so what reads as another program's is its WAL's doing.
    if (!ours) return {SQLITE_CORRUPT, "reads as another program's database"};
    std::string mode;
    if (Status s = pragma_text(db.get(), "PRAGMA journal_mode = WAL", mode); !s.ok()) return s;
    if (mode != "wal") log::warn("prefs: " + path_ + " cannot use WAL; it stays in journal mode " + mode);
    // FULL syncs the WAL at every commit: a write is on disk when set_* returns.
    if (Status s = exec(db.get(), "PRAGMA synchronous = FULL"); !s.ok()) return s;
    int stamp = 0;
    if (Status s = count_of(db.get(), "PRAGMA application_id", stamp); !s.ok()) return s;
    if (stamp != kApplicationId) {
        if (Status s = exec(db.get(), ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
            !s.ok())
            return s;
    }
    sqlite3* raw = db.get();
    if (Status s = attach(std::move(db), path_, *conn_, values_); !s.ok()) return s;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!existed) sync_directory_of(path_);
    persistent_ = true;
    return {};
}

// A missing or empty file is what a fresh install has, but also what a lost
// file or a crash right after creating one leaves: with a good backup beside
// it, the backup is the player's progress.
bool Prefs::restore_missing_file() {
    const std::string backup = backup_path_for(path_);
    // An empty main file with a WAL holds its commits in the WAL; SQLite reads them.
    if (!path_exists(backup) || has_wal(path_)) return false;
    const bool missing = !path_exists(path_);
    const std::string what = path_ + (missing ? " is missing" : " is empty");
    Values saved;
    if (Status r = read_store(backup, 0, backup, saved); !r.ok()) {
        log::warn("prefs: " + what + " and the backup " + backup + " is unusable (" + r.describe() +
                  "); starting with empty prefs");
        return false;
    }
    if (saved.empty()) return false;
    if (Status s = restore_file(backup, path_); !s.ok()) {
        log::error("prefs: " + what + " and the backup " + backup + " cannot be copied to it: " + s.describe());
        return false;
    }
    sync_directory_of(path_);
    log::warn("prefs: " + what + "; restored the backup " + backup);
    return true;
}

void Prefs::run_from_memory(const std::string& why) {
    persistent_ = false;
    conn_->upsert.reset();
    conn_->db.reset();
    const std::string backup = backup_path_for(path_);
    Values values;
    std::string source;
    // The file itself when it reads and holds anything, since it is newer than its backup. With
    // no WAL, the file alone is all there is, and reading it so leaves no companions behind.
    const bool read = has_wal(path_) ? read_store(path_, 0, path_, values).ok()
                                     : read_store(main_file_alone(path_), SQLITE_OPEN_URI, path_, values).ok();
    if (read && !values.empty()) {
        source = "the values in " + path_;
    } else if (path_exists(backup) && read_store(backup, 0, backup, values).ok()) {
        source = "the backup " + backup;
    } else {
        values.clear();
        source = "empty prefs";
    }
    values_ = std::move(values);
    log::error("prefs: " + why + "; running from memory with " + source +
               ": progress made this session will not be saved");
}

void Prefs::refuse(const std::string& why) {
    refusal_ = why;
    persistent_ = false;
    conn_->upsert.reset();
    conn_->db.reset();
    values_.clear();
    log::error("prefs: " + why + "; it is left alone, and progress made this session will not be saved");
}

// A WAL that does not belong to its main file (copied in from elsewhere, or a
// leftover of a file that was replaced) makes a sound file read as damaged.
bool Prefs::set_foreign_wal_aside(const Status& problem) {
    if (!has_wal(path_) || cut_short(path_)) return false;
    Values alone;
    if (!read_store(main_file_alone(path_), SQLITE_OPEN_URI, path_, alone).ok()) return false;
    std::string error;
    std::optional<std::string> aside = move_wal_aside(path_, error);
    if (!aside) return false;
    log::error("prefs: the WAL beside " + path_ + " does not fit it (" + problem.describe() + "); moved it aside to " +
               *aside + " and kept the file");
    if (Status s = open_file(); !s.ok()) {
        run_from_memory("cannot open " + path_ + " after setting its WAL aside: " + s.describe());
        return true;
    }
    refresh_backup();
    return true;
}

void Prefs::recover(const Status& problem) {
    if (set_foreign_wal_aside(problem)) return;
    std::string error;
    std::optional<std::string> aside = move_aside(path_, error);
    if (!aside) {
        run_from_memory(path_ + " is damaged (" + problem.describe() + ") and cannot be moved aside (" + error + ")");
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
        run_from_memory("cannot open " + path_ + " after moving the damaged file aside: " + s.describe());
        return;
    }
    refresh_backup();
}

// Copies the store to `<path>.bak.tmp`, then renames it over `<path>.bak`, so a
// crash while copying never leaves a half-written backup. The game never
// deletes a key, so a store lacking keys its backup holds has lost something:
// it must not replace the backup.
void Prefs::refresh_backup() {
    const std::string backup = backup_path_for(path_);
    Values in_backup;
    if (path_exists(backup) && read_store(backup, 0, backup, in_backup).ok()) {
        size_t lacking = 0;
        for (const auto& entry : in_backup) lacking += values_.count(entry.first) == 0;
        if (lacking > 0) {
            log::warn("prefs: " + path_ + " lacks " + std::to_string(lacking) + " of the keys its backup " + backup +
                      " holds; the backup is kept as it is");
            return;
        }
        // Nothing changed since the backup was taken: copying and syncing it again would only
        // cost the launch its time.
        if (in_backup == values_) return;
    }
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

const Prefs::Value* Prefs::find(std::string_view key) const {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->first == key) return &it->second;
    }
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t Prefs::get_int(std::string_view key, int32_t def) const {
    const Value* found = find(key);
    const int32_t* v = found ? std::get_if<int32_t>(found) : nullptr;
    return v ? *v : def;
}

float Prefs::get_float(std::string_view key, float def) const {
    const Value* found = find(key);
    const float* v = found ? std::get_if<float>(found) : nullptr;
    return v ? *v : def;
}

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    const Value* found = find(key);
    const std::string* v = found ? std::get_if<std::string>(found) : nullptr;
    return v ? *v : std::string(def);
}

bool Prefs::has_key(std::string_view key) const { return find(key) != nullptr; }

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

void Prefs::defer_int(std::string_view key, int32_t value) {
    if (depth_ > 0 || !persistent_) return write(key, value);
    apply(key, value);
    if (std::find(deferred_.begin(), deferred_.end(), key) == deferred_.end()) deferred_.emplace_back(key);
}

bool Prefs::flush() {
    if (deferred_.empty()) return true;
    if (depth_ > 0) return false;
    return commit_pending();
}

void Prefs::set_write_observer(WriteObserver observer) { observer_ = std::move(observer); }

std::map<std::string, Prefs::Value> Prefs::all() const {
    std::map<std::string, Value> out(values_.begin(), values_.end());
    for (const auto& [key, value] : pending_) out[key] = value;
    return out;
}

Status Prefs::upsert(std::string_view key, const Value& value) {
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
    Status s = rc == SQLITE_DONE ? Status{} : error_of(conn_->db.get(), rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return s;
}

// Made read-only under the running game: the player's actions still count this session.
void Prefs::stop_writing(const Status& why) {
    persistent_ = false;
    deferred_.clear();  // the session's values stand in memory now, as everything else does
    conn_->upsert.reset();
    conn_->db.reset();
    log::error("prefs: cannot write " + path_ + " any more (" + why.describe() +
               "); running from memory: progress made from now on will not be saved");
}

void Prefs::apply(std::string_view key, const Value& value) {
    if (auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (observer_) observer_(key, value);
}

void Prefs::write(std::string_view key, Value value) {
    // Deferred writes waiting go to disk with this one, in one commit.
    if (depth_ > 0 || !deferred_.empty()) {
        pending_.emplace_back(std::string(key), std::move(value));
        if (depth_ == 0) commit_pending();
        return;
    }
    if (persistent_) {
        // A single statement in autocommit is its own transaction: on any error
        // SQLite rolls it back and the file keeps its last committed state.
        Status s = upsert(key, value);
        if (store_cannot_be_written(s)) {
            stop_writing(s);
        } else if (!s.ok()) {
            log::error("prefs: could not save " + in_quotes(key) + " to " + path_ + ": " + s.describe() +
                       "; it keeps its previous value");
            return;
        }
    }
    apply(key, value);
}

bool Prefs::commit_pending() {
    std::vector<std::pair<std::string, Value>> writes = std::move(pending_);
    pending_.clear();
    // Each key once, with its last value, in the order the keys were first written.
    std::vector<std::pair<std::string, Value>> last;
    for (auto& write : writes) {
        auto same = std::find_if(last.begin(), last.end(), [&](const auto& w) { return w.first == write.first; });
        if (same != last.end()) same->second = std::move(write.second);
        else last.emplace_back(std::move(write));
    }
    auto keys = [&] {
        std::string out;
        for (const auto& w : last) out += (out.empty() ? "" : ", ") + in_quotes(w.first);
        return out;
    };
    if (spoiled_) {
        spoiled_ = false;
        log::error("prefs: did not save " + keys() + ": a part of the change was abandoned; none of it is kept");
        return false;
    }
    if (last.empty() && deferred_.empty()) return true;
    if (persistent_) {
        sqlite3* db = conn_->db.get();
        // IMMEDIATE takes the write lock now, so no other copy of the game can
        // slip in between the reads the caller made and this commit.
        Status s = exec(db, "BEGIN IMMEDIATE");
        // The deferred values a write here does not replace ride along.
        for (size_t i = 0; s.ok() && i < deferred_.size(); ++i) {
            const std::string& key = deferred_[i];
            if (std::none_of(last.begin(), last.end(), [&](const auto& w) { return w.first == key; })) {
                s = upsert(key, values_.find(key)->second);
            }
        }
        for (size_t i = 0; s.ok() && i < last.size(); ++i) s = upsert(last[i].first, last[i].second);
        if (s.ok()) s = exec(db, "COMMIT");
        if (!s.ok() && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        if (store_cannot_be_written(s)) {
            stop_writing(s);
        } else if (!s.ok()) {
            if (last.empty()) {
                log::error("prefs: could not save the waiting writes to " + path_ + ": " + s.describe() +
                           "; they are tried again with the next write");
            } else {
                log::error("prefs: could not save " + keys() + " to " + path_ + ": " + s.describe() +
                           "; none of them is kept");
            }
            return false;
        }
    }
    deferred_.clear();
    for (const auto& [key, value] : last) apply(key, value);
    return true;
}

Prefs::Transaction::Transaction(Prefs& prefs) : prefs_(prefs), outermost_(prefs.depth_ == 0) {
    if (outermost_) prefs_.spoiled_ = false;
    ++prefs_.depth_;
}

Prefs::Transaction::~Transaction() {
    if (done_) return;
    --prefs_.depth_;
    if (outermost_) {
        prefs_.pending_.clear();
        prefs_.spoiled_ = false;
    } else {
        prefs_.spoiled_ = true;
    }
}

bool Prefs::Transaction::commit() {
    if (done_) return false;
    done_ = true;
    --prefs_.depth_;
    if (!outermost_) return !prefs_.spoiled_;
    return prefs_.commit_pending();
}

}  // namespace engine
