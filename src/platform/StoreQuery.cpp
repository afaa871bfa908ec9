// The store query of KeyValueStore: one read-only statement in, JSON rows out.
#include "platform/KeyValueStore.h"

#include "engine/Log.h"
#include "platform/Json.h"

#include <sqlite3.h>

namespace platform {

namespace {

// Only reading tables and calling functions may be compiled into a query statement.
// sqlite3_stmt_readonly alone lets through ATTACH (which creates files), PRAGMA
// assignments and transaction control, none of which a query has any business doing.
int allowOnlyReading(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// A runaway statement (say, an unbounded recursive query) must not freeze the UI thread
// forever; this bounds the work of one query to roughly a billion virtual-machine steps.
constexpr int kProgressStride = 1000;
constexpr long kMaxProgressCalls = 1'000'000;

int stopWhenTooLong(void* counter) {
    auto calls = static_cast<long*>(counter);
    return ++*calls > kMaxProgressCalls ? 1 : 0;
}

bool onlySeparatorsFollow(const char* tail) {
    for (; tail && *tail; ++tail) {
        char c = *tail;
        if (c != ';' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    }
    return true;
}

Json columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_NULL:
        return nullptr;
    default: {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        int size = sqlite3_column_bytes(stmt, column);
        return std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0);
    }
    }
}

} // namespace

std::string KeyValueStore::query(const std::string& sql) {
    auto refuse = [&](const std::string& why) {
        log_.write("KeyValueStore: query refused (" + why + "): " + sql);
        return std::string();
    };
    if (!db_) return refuse("store is closed");

    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(db_, allowOnlyReading, nullptr);
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    if (rc != SQLITE_OK) return refuse(sqlite3_errmsg(db_));
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    if (!stmt) return refuse("no statement");
    if (!onlySeparatorsFollow(tail)) return refuse("more than one statement");
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) return refuse("not a read-only query");

    const int columns = sqlite3_column_count(stmt);
    Json rows = Json::array();
    long progressCalls = 0;
    sqlite3_progress_handler(db_, kProgressStride, stopWhenTooLong, &progressCalls);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Json row = Json::object();
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(stmt, c);
            row[name ? name : ""] = columnValue(stmt, c);
        }
        rows.push_back(std::move(row));
    }
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (rc != SQLITE_DONE) {
        log_.write("KeyValueStore: query failed (" + std::string(sqlite3_errmsg(db_)) + "): " + sql);
        return {};
    }
    return toJsonText(Json{{"data", std::move(rows)}});
}

} // namespace platform
