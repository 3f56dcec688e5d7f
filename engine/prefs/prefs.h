#pragma once
// The game's preferences and progress: a small key-value store of ints, floats
// and strings kept in an SQLite file. Every write is committed and synced to
// disk before it returns, so nothing the player earned is lost to a crash or a
// power cut. The one exception is asked for by name: defer_int, for what play
// spends in a fight, where a sync in the frame would stall it.
//
// A damaged file never stops the game: on open it is checked, and a file that
// fails is moved aside (kept, never deleted) and replaced by the backup taken
// at the last good open, or by an empty store when there is none. A file that
// is only unreadable or unwritable is left where it is, and the session runs
// from memory: the player's actions take effect, one warning says they will not
// be saved. Something at the path that is not a store of ours (a folder, a
// foreign file or database) is never touched; see refusal().
//
// Main thread only: the store does no locking of its own, and its callbacks run
// on the thread that writes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

namespace prefs_detail {
struct Connection;
struct Status;
}  // namespace prefs_detail

class Prefs {
public:
    using Value = std::variant<int32_t, float, std::string>;
    using WriteObserver = std::function<void(std::string_view key, const Value& value)>;

    // A store that lives in memory only: no file, no backup, no recovery. For
    // the tests of modules that need a Prefs.
    static constexpr const char kInMemory[] = ":memory:";

    // Opens (creating if needed) the database at `path` and refreshes its backup
    // `<path>.bak`, unless the file holds less than the backup does. Never
    // throws for a bad file: a damaged store of ours is renamed to
    // `<path>.corrupt-YYYYMMDD-HHMMSS[-N]` and the backup restored in its place,
    // with a log line saying so; a missing or empty file beside a good backup
    // gets the backup. When the file cannot be written (read-only, its folder
    // read-only, no permission, no room), the session runs from memory, seeded
    // from the file itself when it can be read, else from the backup; see
    // persistent().
    explicit Prefs(std::string path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // SDL's per-user folder for the game (created if needed) + "prefs.sqlite".
    static std::string default_path(const std::string& org = "shooter", const std::string& app = "shooter");

    // Reads never touch the disk and never fail. An absent key gives `def`, and
    // so does a key holding another type than the one asked for: there is no
    // conversion, so get_float on an int key returns `def`, not the int.
    int32_t get_int(std::string_view key, int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view def = "") const;
    bool has_key(std::string_view key) const;

    // Writes replace whatever the key held, of any type, and are durable when
    // they return. Keys and strings are arbitrary bytes. A write that fails on a
    // store that can still be written (disk full, I/O error) is logged with the
    // key and SQLite's error and changes nothing: the key keeps its last
    // committed value. A write refused because the file has become read-only
    // turns the session into a memory one (one warning) and takes effect. NaN
    // cannot be stored (SQLite has no NaN), so set_float refuses it.
    void set_int(std::string_view key, int32_t value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);

    // A write that may wait for the disk: it reads back and reaches the write observer at once,
    // and is committed with the store's next durable write or transaction, at flush(), or when
    // the store closes, whichever comes first. A crash or power cut before then loses it: the key
    // reads its last durable value next run. For what play spends mid-fight (a grenade thrown, a
    // rocket fired, a kit used), where a sync would stall the frame and a loss only gives the
    // item back. Inside an open transaction it is one of the transaction's writes.
    void defer_int(std::string_view key, int32_t value);
    // Commits the deferred writes now (one sync). True when none is left waiting; false when
    // the disk refused (logged; they stay waiting and read as written) or a transaction is open
    // (its commit will carry them).
    bool flush();
    // Whether deferred writes wait for the disk.
    bool has_deferred() const { return !deferred_.empty(); }

    // Called after every successful write with the key and the value written;
    // not called for a write that failed. Pass nullptr to stop.
    void set_write_observer(WriteObserver observer);

    // Every key and value, for dumps (pending writes of an open transaction included).
    std::map<std::string, Value> all() const;

    // Several writes kept together or not at all: while a Transaction is open,
    // every set_* on the store (by anyone) is held back, reads see the held
    // writes, and commit() makes them durable in one SQLite transaction. A
    // transaction that ends without a successful commit keeps nothing, and the
    // store reads as it did before it began. The write observer sees the writes
    // when they commit.
    //
    // A Transaction opened while another is open joins it: its commit() only
    // answers whether its writes are still held; the outermost one decides. An
    // inner one that ends without commit() spoils the outer one, whose commit
    // then fails, so no caller's half-done operation can reach the disk.
    class Transaction {
    public:
        explicit Transaction(Prefs& prefs);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True when every write made since the transaction began is kept:
        // durable on disk, or taken for the session when it runs from memory.
        // False when the disk refused (I/O error, disk full, failed sync) or an
        // inner transaction was abandoned: nothing is kept, one log line says
        // why, and reads answer the last committed values. Call it once.
        [[nodiscard]] bool commit();

    private:
        Prefs& prefs_;
        bool outermost_;
        bool done_ = false;
    };

    // Whether a transaction is open: writes are being held back.
    bool in_transaction() const { return depth_ > 0; }

    const std::string& path() const { return path_; }
    // False when the file could not be opened for writing and this session's
    // writes live in memory only (also for kInMemory). The game can tell the
    // player progress will not be saved.
    bool persistent() const { return persistent_; }
    // Why the path is not a store this game may use, leaving it untouched: its
    // folder is missing, it is a folder, or it is a file or database that is
    // not ours. Empty otherwise. The session then runs from memory; a path the
    // user chose on the command line should end the run instead.
    const std::string& refusal() const { return refusal_; }

private:
    void open();
    prefs_detail::Status open_file();
    prefs_detail::Status open_and_attach();
    bool restore_missing_file();
    void run_from_memory(const std::string& why);
    void refuse(const std::string& why);
    void recover(const prefs_detail::Status& problem);
    bool set_foreign_wal_aside(const prefs_detail::Status& problem);
    void refresh_backup();
    void write(std::string_view key, Value value);
    prefs_detail::Status upsert(std::string_view key, const Value& value);
    void stop_writing(const prefs_detail::Status& why);
    bool commit_pending();
    void apply(std::string_view key, const Value& value);
    const Value* find(std::string_view key) const;

    std::string path_;
    std::unique_ptr<prefs_detail::Connection> conn_;
    // Mirror of the committed rows (and of deferred writes), so reads are free and keep working
    // whatever the disk does.
    std::map<std::string, Value, std::less<>> values_;
    WriteObserver observer_;
    // Writes held by the open transaction, in the order they were made.
    std::vector<std::pair<std::string, Value>> pending_;
    // Keys whose value in values_ was deferred and is not on disk yet.
    std::vector<std::string> deferred_;
    int depth_ = 0;
    bool spoiled_ = false;
    bool persistent_ = false;
    std::string refusal_;
};

}  // namespace engine
