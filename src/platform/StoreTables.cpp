// Tables of the portal's own beside `data` in the store file.
#include "platform/KeyValueStore.h"

#include "engine/Log.h"

#include <sqlite3.h>

namespace platform {

namespace {

// The portal's own names only: they go into the statements' text.
bool isTableName(const std::string& name) {
    // Turning "data" away keeps getIn, setIn and removeIn off the store's main table. SQLite
    // ignores case in table names, but "DATA" cannot slip past, since capitals fail the loop
    // below.
    if (name.empty() || name == "data") return false;
    for (char c : name)
        if (!(c >= 'a' && c <= 'z') && c != '_') return false;
    return true;
}

std::string column(sqlite3_stmt* stmt, int i) {
    // The text is fetched before its size, because a conversion to text can change the byte count.
    // A NULL column gives a null pointer and size 0, hence an empty string.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
}

} // namespace

// A table name cannot be a bound parameter, so it is written into the text, while keys and values
// stay bound. Null means a closed store, a refused name or SQL that does not compile, as when the
// table does not exist. The caller finalizes the statement.
sqlite3_stmt* KeyValueStore::prepareIn(const std::string& table, const std::string& sql) {
    if (!db_ || !isTableName(table)) return nullptr;
    std::string text = sql;
    // With table "notes", "DELETE FROM $table" becomes "DELETE FROM notes". The search restarts
    // from the front each time and still ends, since an accepted name holds no '$'.
    for (std::size_t at; (at = text.find("$table")) != std::string::npos;) text.replace(at, 6, table);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

std::optional<std::string> KeyValueStore::getIn(const std::string& table, const std::string& key) {
    // A table never written to is not there yet: nothing to find.
    sqlite3_stmt* stmt = prepareIn(table, "SELECT value FROM $table WHERE key = ?1");
    if (!stmt) return std::nullopt;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Stays empty when no row matches or the step fails; a row whose value is NULL gives an empty
    // string instead.
    std::optional<std::string> value;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        value = column(stmt, 0);
    else if (rc != SQLITE_DONE)
        logError("get from " + table + " failed");
    sqlite3_finalize(stmt);
    return value;
}

bool KeyValueStore::setIn(const std::string& table, const std::string& key, const std::string& value) {
    if (!db_ || !isTableName(table)) {
        log_.write("KeyValueStore: set in " + table + " refused");
        return false;
    }
    // The table must exist before the INSERT is prepared, or it would not compile.
    const std::string create = "CREATE TABLE IF NOT EXISTS " + table + "(key TEXT PRIMARY KEY, value TEXT)";
    if (exec(create.c_str()) != SQLITE_OK) return false;
    sqlite3_stmt* stmt = prepareIn(table, "INSERT OR REPLACE INTO $table(key, value) VALUES(?1, ?2)");
    bool done = stmt != nullptr;
    if (done) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        done = sqlite3_step(stmt) == SQLITE_DONE;
    }
    if (!done) logError("set in " + table + " failed");
    sqlite3_finalize(stmt);
    return done;
}

bool KeyValueStore::removeIn(const std::string& table, const std::string& key) {
    sqlite3_stmt* stmt = prepareIn(table, "DELETE FROM $table WHERE key = ?1");
    if (!stmt) return false; // no table: nothing kept under the key
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting an absent key from an existing table also ends in SQLITE_DONE, so it returns true.
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) logError("delete from " + table + " failed");
    sqlite3_finalize(stmt);
    return done;
}

} // namespace platform
