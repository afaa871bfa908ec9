#include "service/StoreFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/RegularFile.h"
#include "platform/KeyValueStore.h"
#include "service/StoreLook.h"
#include "service/play.h"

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

// Copies the viewer's records (viewing records and title records) that SQLite can still
// read from the store set aside at `from` into `store`, so that a damaged page costs the
// records on it rather than all of them. The table is read from both ends, past a damaged
// page in its middle. Returns how many were copied.
int copyViewerRecords(const std::string& from, platform::KeyValueStore& store) {
    // What is no file (a FIFO set aside) is never handed to SQLite, which would wait on it.
    if (!platform::KeyValueStore::notAFileAmong(from).empty()) return 0;
    sqlite3* db = nullptr;
    std::map<std::string, std::string> records;
    if (sqlite3_open_v2(from.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql : {"SELECT key, value FROM data NOT INDEXED ORDER BY rowid",
                                "SELECT key, value FROM data NOT INDEXED ORDER BY rowid DESC"}) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
                auto column = [stmt](int i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
                };
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    if (std::string key = column(0); play::isViewerRecord(key)) records.emplace(std::move(key), column(1));
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    int copied = 0;
    for (const auto& [key, value] : records) copied += store.set(key, value);
    return copied;
}

} // namespace

bool openStoreFile(platform::KeyValueStore& store, const std::string& path, engine::Log& log, std::int64_t nowEpoch,
                   StoreLook* lookedAhead) {
    const std::string aside = path + ".broken-" + std::to_string(nowEpoch);
    // Why the store cannot serve, when more is known than that it cannot.
    std::string why;
    // SQLite would wait for ever on a FIFO where the store belongs: the file is looked at
    // before SQLite is given it.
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
        // Asked before the store opens it: a look still under way is stopped then.
        const bool knownSound = lookedAhead && lookedAhead->foundSound();
        if (store.open(path)) {
            // A store damaged on the disk opens and serves as if sound, and what it serves
            // is wrong or cut short: it is looked through once at every start, ahead of
            // the opening or here.
            const std::vector<std::string> problems = knownSound ? std::vector<std::string>{} : store.findDamage();
            if (problems.empty()) return true;
            // An index holds nothing of its own: built anew from the table, it is right.
            if (store.rebuildIndexes() && store.findDamage().empty()) {
                log.write("store " + path + " had damaged indexes (" + problems.front() + "); they were rebuilt");
                return true;
            }
            why = " (damaged: " + problems.front() + ")";
            store.close();
        } else if (!isUnusable(path)) {
            log.write("store " + path + " cannot be opened now; left as it is, and the portal runs without it");
            return false;
        }
    }
    log.write("store " + path + " cannot be used" + why + "; kept as " + aside + " and started afresh");
    if (!moveAside(path, aside)) {
        // A folder that cannot be written to: the store is served as it stands, if it opens.
        log.write("store " + path + " cannot be moved aside");
        return store.open(path);
    }
    // The journal files belong to the old file and would be read into the new one.
    moveAside(path + "-wal", aside + "-wal");
    moveAside(path + "-shm", aside + "-shm");
    if (!store.open(path)) {
        log.write("store " + path + " cannot be created");
        return false;
    }
    if (const int copied = copyViewerRecords(aside, store); copied > 0)
        log.write("store " + path + ": " + std::to_string(copied) + " of the viewer's records copied from " + aside);
    return true;
}

} // namespace service
