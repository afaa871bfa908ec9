#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine { class Log; }

namespace platform {

// The portal's key-value store: one SQLite file with the table
// data(key TEXT PRIMARY KEY, value TEXT), shared by the response cache, the image map
// and the viewing records. WAL journal with synchronous=NORMAL: a set that returned is in
// the WAL file and survives the process being killed.
//
// Not thread-safe: the portal uses it from its one UI thread.
class KeyValueStore {
public:
    explicit KeyValueStore(engine::Log& log);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Creates the file and the table when missing. Closes a store already open. Refuses,
    // without touching them, a store or journal files that are something other than
    // regular files (a FIFO, a device, a socket, a folder).
    bool open(const std::string& path);
    // Which of the store file at `path` and its journal files is no regular file, and
    // what it is, in one line; empty when each is a regular file or missing.
    static std::string notAFileAmong(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Looks the open store through for damage: SQLite's quick check of every page, and
    // the entries of each index counted against the rows of the table. What it finds
    // wrong, at most a few lines; empty when the store is sound.
    std::vector<std::string> findDamage();
    // The same look through the store file at `path`, before it is opened, on a connection
    // of its own that only reads, so that it can run on another thread. True only when it
    // found the store sound; false when it found damage or could not tell: no file, one not
    // in WAL mode, no index to count, a lock, or `stop` set before it was done.
    static bool looksSound(const std::string& path, const std::atomic<bool>& stop);
    // Builds every index of the store anew from its tables; false when that failed.
    bool rebuildIndexes();

    std::optional<std::string> get(const std::string& key);
    // Inserts or replaces; false (and logged) when the store is closed or the write failed.
    bool set(const std::string& key, const std::string& value);
    // The keys whose value is exactly `value`, in no particular order.
    std::vector<std::string> keysWithValue(const std::string& value);
    // The entries whose value begins with `prefix`, in no particular order.
    std::vector<std::pair<std::string, std::string>> entriesWithValuePrefix(const std::string& prefix);
    // False (and logged) when the store is closed or the delete failed.
    bool remove(const std::string& key);

    // Tables of the portal's own beside `data` in the same file, of the same two columns,
    // for what the system keeps that is none of the viewing records' business. `table` is
    // a name of the portal's (lower-case letters and "_"), never outside input; the table
    // is made by the first set. A get from a table not made yet finds nothing.
    std::optional<std::string> getIn(const std::string& table, const std::string& key);
    bool setIn(const std::string& table, const std::string& key, const std::string& value);
    bool removeIn(const std::string& table, const std::string& key);

    // Runs one read-only SQL statement and answers JSON text
    //   {"data":[{"key":...,"value":...}, ...]}
    // with one object per row in the order the statement produced, members named after
    // the statement's result columns. Text columns become JSON strings, integer and real
    // columns JSON numbers (so count(*) is a number), NULL becomes null.
    //
    // A statement that is refused (not read-only, more than one statement, touching
    // anything but reading tables) or that fails answers the empty text "": it does not
    // decode, which is how callers already recognise a failed query, and it cannot be
    // mistaken for a genuine empty result. The reason is logged.
    std::string query(const std::string& sql);

private:
    int openWritable(const std::string& path);
    bool openReadOnly(const std::string& path);
    int exec(const char* sql, bool quiet = false);
    void logError(const std::string& what);
    bool prepareKept();
    // A statement on one of the portal's own tables ("$table" in `sql` names it); null when
    // the store is closed, the name is not one of the portal's or the table is not there.
    sqlite3_stmt* prepareIn(const std::string& table, const std::string& sql);

    engine::Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* setStmt_ = nullptr;
    sqlite3_stmt* keysStmt_ = nullptr;
};

} // namespace platform
