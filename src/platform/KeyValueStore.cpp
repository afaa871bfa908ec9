#include "platform/KeyValueStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

namespace platform {

KeyValueStore::KeyValueStore(engine::Log& log) : log_(log) {}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path) {
    close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        logError("cannot open " + path);
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=NORMAL;") ||
        !exec("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY, value TEXT)") || !prepareKept()) {
        close();
        return false;
    }
    return true;
}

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

bool KeyValueStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        log_.write(std::string("KeyValueStore: ") + sql + " failed: " + (message ? message : "?"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

void KeyValueStore::logError(const std::string& what) {
    log_.write("KeyValueStore: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
}

} // namespace platform
