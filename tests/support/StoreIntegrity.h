#pragma once

#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// What SQLite's full check says of a store file ("ok" when sound), read without writing.
inline std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            answer = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

// The pages of one table or index of a store file, and its page size, from SQLite's own
// page statistics; nothing where SQLite was built without them.
inline std::optional<std::pair<std::vector<int>, int>> pagesOf(const std::string& path, const std::string& name) {
    sqlite3* db = nullptr;
    std::optional<std::pair<std::vector<int>, int>> found;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT pageno, pgsize FROM dbstat WHERE name = ?1 ORDER BY pageno", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            found.emplace();
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                found->first.push_back(sqlite3_column_int(stmt, 0));
                found->second = sqlite3_column_int(stmt, 1);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return found;
}

inline void overwritePage(const std::string& path, int page, int pageSize, const std::string& bytes) {
    std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string randomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// An index page that holds no entries: sound as a page, wrong as an index.
inline std::string emptyIndexPage(int pageSize) {
    std::string page(static_cast<std::size_t>(pageSize), '\0');
    page[0] = 0x0a; // a leaf of an index
    page[5] = static_cast<char>((pageSize >> 8) & 0xff); // where cells would start: the page's end
    page[6] = static_cast<char>(pageSize & 0xff);
    return page;
}

} // namespace testing_support
