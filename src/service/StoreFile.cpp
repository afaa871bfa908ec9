#include "service/StoreFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "platform/KeyValueStore.h"

namespace service {

namespace {

// Moves `from` to `to` if it exists; false when it exists and cannot be moved.
bool moveAside(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) return true;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

// The primary result code of running `sql` to its end on `db`.
int run(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        do rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW);
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc & 0xff;
}

bool hasRow(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    bool row = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return row;
}

// Whether the file at `path` can never serve as the store: not a database, damaged, a
// table `data` of another shape, or not a file at all. A sound database that could not be
// opened just now (locked by another program, a full or read-only disk) is not: setting
// it aside would hide the viewer's records behind an empty store.
bool isUnusable(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status)) return false;
    if (!std::filesystem::is_regular_file(status)) return true;

    sqlite3* db = nullptr;
    bool unusable = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int rc = run(db, "SELECT count(*) FROM sqlite_master");
        if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
            unusable = true;
        else if (rc == SQLITE_OK && hasRow(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='data'"))
            unusable = run(db, "SELECT key, value FROM data LIMIT 0") != SQLITE_OK;
    }
    sqlite3_close(db);
    return unusable;
}

} // namespace

bool openStoreFile(platform::KeyValueStore& store, const std::string& path, engine::Log& log, std::int64_t nowEpoch) {
    const std::string aside = path + ".broken-" + std::to_string(nowEpoch);
    // SQLite would wait for ever on a FIFO where the store belongs: the file is looked at
    // before SQLite is given it.
    std::string why;
    if (const std::string kind = engine::otherThanAFile(path); !kind.empty()) {
        why = " (" + path + " is " + kind + ", not a regular file)";
    } else {
        // A journal file that is no file holds nothing of the store: it alone goes aside.
        for (const char* journal : {"-wal", "-shm"}) {
            const std::string file = path + journal;
            if (const std::string kind = engine::otherThanAFile(file); !kind.empty()) {
                log.write("store " + file + " is " + kind + ", not a regular file; kept as " + aside + journal);
                moveAside(file, aside + journal);
            }
        }
        if (store.open(path)) return true;
        if (!isUnusable(path)) {
            log.write("store " + path + " cannot be opened now; left as it is, and the portal runs without it");
            return false;
        }
    }
    log.write("store " + path + " cannot be used" + why + "; kept as " + aside + " and started afresh");
    if (!moveAside(path, aside)) {
        log.write("store " + path + " cannot be moved aside");
        return false;
    }
    // The journal files belong to the old file and would be read into the new one.
    moveAside(path + "-wal", aside + "-wal");
    moveAside(path + "-shm", aside + "-shm");
    if (store.open(path)) return true;
    log.write("store " + path + " cannot be created");
    return false;
}

} // namespace service
