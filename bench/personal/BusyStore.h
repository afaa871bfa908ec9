#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "service/play.h"

// A store file as a box that has kept years of viewing writes it: `count` action entries
// (history, favourites and subscriptions of every kind) with their title records. Written
// in one transaction, straight into the file: written one by one, each safely on disk
// before the next, they would take minutes.
inline void writeBusyStore(const std::string& file, int count) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY, value TEXT); BEGIN;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO data(key, value) VALUES(?, ?)", -1, &insert, nullptr);
    auto put = [&](const std::string& key, const std::string& value) {
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    };
    const char* types[] = {play::kHistory, play::kHistory, play::kFavourite, play::kSubscription};
    for (int i = 0; i < count; ++i) {
        const int id = 100000 + i, classNumber = 2 + i % 5;
        const nlohmann::json record = {{"video_id", id}, {"video_name", "标题" + std::to_string(id)},
                                       {"img", ""},      {"totle", 20},
                                       {"class", classNumber}};
        put("cache:" + std::to_string(id), record.dump());
        put(std::string(types[i % 4]) + ":" + play::classWord(classNumber) + ":" + std::to_string(id),
            std::to_string(1700000000 + i));
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
