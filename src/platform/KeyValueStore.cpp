#include "platform/KeyValueStore.h"

#include "engine/Log.h"
#include "engine/RegularFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <string_view>

namespace platform {

KeyValueStore::KeyValueStore(engine::Log& log) : log_(log) {}

KeyValueStore::~KeyValueStore() { close(); }

namespace {

// The file as an SQLite URI that marks it immutable: no locks and no -shm file, which a
// read-only folder cannot hold.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

bool isReadOnlyFailure(int rc) {
    rc &= 0xff;
    return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM;
}

// A full disk: SQLite cannot make the WAL's -shm file there and says so as an I/O error.
bool isFullDiskFailure(int rc) {
    rc &= 0xff;
    return rc == SQLITE_FULL || rc == SQLITE_IOERR;
}

} // namespace

std::string KeyValueStore::notAFileAmong(const std::string& path) {
    for (const std::string& file : {path, path + "-wal", path + "-shm"})
        if (const std::string kind = engine::otherThanAFile(file); !kind.empty())
            return file + " is " + kind + ", not a regular file";
    return {};
}

bool KeyValueStore::open(const std::string& path) {
    close();
    // SQLite opens the files itself, and would wait on a FIFO for ever: what it is to open
    // is looked at first.
    if (const std::string why = notAFileAmong(path); !why.empty()) {
        log_.write("KeyValueStore: cannot open " + path + ": " + why);
        return false;
    }
    int rc = openWritable(path);
    if (rc == SQLITE_OK) return true;
    const std::string why = db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    close();
    // A read-only folder or file (a read-only mount, a store shipped with the box) still
    // holds what earlier runs kept: serve it, and let every set fail.
    if (isReadOnlyFailure(rc) && openReadOnly(path)) {
        log_.write("KeyValueStore: " + path + " is read-only; what it holds is served, nothing new is kept");
        return true;
    }
    // So is a store on a full disk: the viewer's records stay in sight until the next start.
    if (isFullDiskFailure(rc) && openReadOnly(path)) {
        log_.write("KeyValueStore: " + path + " cannot be written (" + why +
                   "); what it holds is served, nothing new is kept");
        return true;
    }
    log_.write("KeyValueStore: cannot open " + path + ": " + why);
    return false;
}

int KeyValueStore::openWritable(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return rc;
    // SQLite opens a file it may not write for reading only, without saying so.
    if (sqlite3_db_readonly(db_, "main") == 1) return SQLITE_READONLY;
    sqlite3_busy_timeout(db_, 2000);
    for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;",
                            "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY, value TEXT)",
                            // The picture map is searched by value; the index leaves the table
                            // as it was, so files from before it open unchanged.
                            "CREATE INDEX IF NOT EXISTS data_value ON data(value)"}) {
        if ((rc = exec(sql)) != SQLITE_OK) return rc;
    }
    return prepareKept() ? SQLITE_OK : SQLITE_ERROR;
}

bool KeyValueStore::openReadOnly(const std::string& path) {
    // A store in WAL mode is read through its -shm file, which a read-only folder may
    // lack and cannot get; then the file is read as it stands, which is all it holds after
    // a clean exit.
    for (bool immutable : {false, true}) {
        close();
        const std::string name = immutable ? immutableUri(path) : path;
        int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) continue;
        sqlite3_busy_timeout(db_, 2000);
        if (exec("SELECT 1 FROM data LIMIT 1", /*quiet=*/true) == SQLITE_OK && prepareKept()) return true;
    }
    close();
    return false;
}

namespace {

// What SQLite's quick check of every page and the counts of each index against the rows of
// the table find wrong in `db`, at most a few lines. `told` turns false when a step could
// not be run for a reason that is no damage (a store served read-only from before the
// index lacks it; a look stopped halfway; a lock).
std::vector<std::string> damageIn(sqlite3* db, bool& told) {
    std::vector<std::string> problems;
    // A store too damaged to be looked through says so instead of answering.
    auto fail = [&] {
        const int code = sqlite3_errcode(db) & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR)
            problems.emplace_back(sqlite3_errmsg(db));
        else
            told = false;
    };
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text && std::string_view(text) != "ok") problems.emplace_back(text);
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) fail();
    sqlite3_finalize(stmt);
    if (!problems.empty()) return problems;
    // The quick check leaves out whether each index holds an entry for each row, which
    // the full check takes several times as long to find: a count of each tells the index
    // that lost entries, or has entries of rows that are gone.
    stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM data NOT INDEXED),"
                           " (SELECT count(*) FROM (SELECT key FROM data INDEXED BY sqlite_autoindex_data_1 ORDER BY key)),"
                           " (SELECT count(*) FROM (SELECT value FROM data INDEXED BY data_value ORDER BY value))",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto rows = sqlite3_column_int64(stmt, 0);
        const char* indexes[] = {"sqlite_autoindex_data_1", "data_value"};
        for (int i = 0; i < 2; ++i)
            if (const auto entries = sqlite3_column_int64(stmt, i + 1); entries != rows)
                problems.push_back("index " + std::string(indexes[i]) + " holds " + std::to_string(entries) +
                                   " entries for " + std::to_string(rows) + " rows");
    } else {
        fail();
    }
    sqlite3_finalize(stmt);
    return problems;
}

} // namespace

std::vector<std::string> KeyValueStore::findDamage() {
    if (!db_) return {"the store is not open"};
    bool told = true;
    return damageIn(db_, told);
}

bool KeyValueStore::looksSound(const std::string& path, const std::atomic<bool>& stop) {
    // Nothing is made where there is no file, and what is no file is not handed to SQLite.
    std::error_code ec;
    if (!notAFileAmong(path).empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    sqlite3* db = nullptr;
    bool sound = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_progress_handler(
            db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(&stop));
        // Only a store in WAL mode, as every file the store has opened is, is read beside the
        // connection that opens it for writing; another mode needs the file to itself.
        sqlite3_stmt* stmt = nullptr;
        const bool wal = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
                         sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) &&
                         std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
        sqlite3_finalize(stmt);
        bool told = true;
        sound = wal && damageIn(db, told).empty() && told && !stop.load();
    }
    sqlite3_close(db);
    return sound;
}

bool KeyValueStore::rebuildIndexes() { return db_ && exec("REINDEX", /*quiet=*/true) == SQLITE_OK; }

void KeyValueStore::close() {
    sqlite3_finalize(getStmt_);
    sqlite3_finalize(setStmt_);
    sqlite3_finalize(keysStmt_);
    getStmt_ = setStmt_ = keysStmt_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool KeyValueStore::prepareKept() {
    if (sqlite3_prepare_v3(db_, "SELECT value FROM data WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &getStmt_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", -1,
                           SQLITE_PREPARE_PERSISTENT, &setStmt_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "SELECT key FROM data WHERE value = ?1", -1, SQLITE_PREPARE_PERSISTENT, &keysStmt_,
                           nullptr) != SQLITE_OK) {
        logError("cannot prepare statements");
        return false;
    }
    return true;
}

std::optional<std::string> KeyValueStore::get(const std::string& key) {
    if (!db_) return std::nullopt;
    sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    int rc = sqlite3_step(getStmt_);
    if (rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
        result = text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(getStmt_, 0))) : std::string();
    } else if (rc != SQLITE_DONE) {
        logError("get failed");
    }
    sqlite3_reset(getStmt_);
    sqlite3_clear_bindings(getStmt_);
    return result;
}

bool KeyValueStore::set(const std::string& key, const std::string& value) {
    if (!db_) {
        log_.write("KeyValueStore: set on a closed store");
        return false;
    }
    sqlite3_bind_text(setStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(setStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(setStmt_);
    sqlite3_reset(setStmt_);
    sqlite3_clear_bindings(setStmt_);
    if (rc != SQLITE_DONE) {
        logError("set failed");
        return false;
    }
    return true;
}

std::vector<std::string> KeyValueStore::keysWithValue(const std::string& value) {
    std::vector<std::string> keys;
    if (!db_) return keys;
    sqlite3_bind_text(keysStmt_, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(keysStmt_)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(keysStmt_, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(keysStmt_, 0)));
    }
    if (rc != SQLITE_DONE) logError("look-up by value failed");
    sqlite3_reset(keysStmt_);
    sqlite3_clear_bindings(keysStmt_);
    return keys;
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::entriesWithValuePrefix(const std::string& prefix) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!db_) return entries;
    // Once per start, before the first request: the values that begin with the prefix lie
    // between it and the prefix with its last byte one higher, which the index of values
    // walks without reading the other rows (a busy store holds tens of thousands). Texts
    // compare byte by byte, so the range holds every one of them; the test of the prefix
    // itself stays, for a prefix that cannot be raised.
    std::string past = prefix;
    while (!past.empty() && static_cast<unsigned char>(past.back()) == 0xFF) past.pop_back();
    if (!past.empty()) past.back() = static_cast<char>(static_cast<unsigned char>(past.back()) + 1);
    sqlite3_stmt* stmt = nullptr;
    const char* sql = past.empty() ? "SELECT key, value FROM data WHERE substr(value, 1, length(?1)) = ?1"
                                   : "SELECT key, value FROM data WHERE value >= ?1 AND value < ?2"
                                     " AND substr(value, 1, length(?1)) = ?1";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        logError("look-up by value prefix failed");
        return entries;
    }
    sqlite3_bind_text(stmt, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_TRANSIENT);
    if (!past.empty()) sqlite3_bind_text(stmt, 2, past.data(), static_cast<int>(past.size()), SQLITE_TRANSIENT);
    int rc;
    auto column = [stmt](int i) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    };
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) entries.emplace_back(column(0), column(1));
    if (rc != SQLITE_DONE) logError("look-up by value prefix failed");
    sqlite3_finalize(stmt);
    return entries;
}

bool KeyValueStore::remove(const std::string& key) {
    if (!db_) return false;
    sqlite3_stmt* stmt = nullptr;
    bool done = sqlite3_prepare_v2(db_, "DELETE FROM data WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK;
    if (done) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        done = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!done) logError("delete failed");
    sqlite3_finalize(stmt);
    return done;
}

int KeyValueStore::exec(const char* sql, bool quiet) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && !quiet) log_.write(std::string("KeyValueStore: ") + sql + " failed: " + (message ? message : "?"));
    sqlite3_free(message);
    return rc;
}

void KeyValueStore::logError(const std::string& what) {
    log_.write("KeyValueStore: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
}

} // namespace platform
