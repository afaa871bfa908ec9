/*
 * Exercises the key-value store against real SQLite files, each in a folder of its own that goes
 * when the test ends. Tests of lasting content write through one store, or a raw SQLite handle,
 * and read through a second one on the same path, so the answers must come from disk. Two helpers
 * fork: one dies by SIGKILL with its store open, the other runs checks without root's rights and
 * hands back failures as text. Other tests hold look-ups by value and by prefix to exact sets of
 * keys.
 */
#include "platform/KeyValueStore.h"

#include "ChildProcess.h"
#include "TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using platform::KeyValueStore;

namespace {

// Runs `check` in a child process as an ordinary user, to whom file permissions apply
// (root ignores them), and answers what the check reported: empty when all held.
std::string asOrdinaryUser(const std::function<std::string()>& check) {
    return testing_support::inChildProcess([&] {
        // The group has to change first: once the user id is no longer root's, the process may not
        // change its group. A failure becomes the report, so a caller expecting an empty one fails
        // instead of passing with root's rights.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("cannot drop root");
        return check();
    });
}

// A portal killed right after a set returned: the store still open, nothing checkpointed.
bool killedAfterASet(const std::string& path, const std::string& key, const std::string& value) {
    // True only if the child died by SIGKILL, which it sends itself after both open and set
    // succeeded. If either fails it leaves through `_exit(1)`, a normal exit that reads as false,
    // without running the exit handlers inherited from the test process.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        engine::Log log;
        log.setStderr(false);
        KeyValueStore store(log);
        // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to close
        // its file.
        if (store.open(path) && store.set(key, value)) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    // Zero reads as a normal exit, so a failed `waitpid` also answers false.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Covers the folder and the entries directly in it, not deeper ones. Read rights go to others too,
// because the user the checks run as need not own the files.
void makeReadOnly(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The execute bits stay so that files inside can still be reached by name; without write
    // permission none can be created or deleted there.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}


TEST(KeyValueStoreTest, SetGetOverwriteAndSurviveReopen) {
    TempDir dir;
    engine::Log log;
    log.setStderr(false);
    {
        KeyValueStore store(log);
        ASSERT_TRUE(store.open(dir.file("Ovra.db")));
        EXPECT_TRUE(store.isOpen());
        EXPECT_FALSE(store.get("history:dianying:7"));
        EXPECT_TRUE(store.set("history:dianying:7", "1700000000"));
        EXPECT_TRUE(store.set("history:dianying:7", "1700000100"));
        // Quotes and binary-looking text go through bound parameters untouched.
        EXPECT_TRUE(store.set("it's", "x'); DROP TABLE data; --"));
        EXPECT_TRUE(store.set("empty", ""));
        store.close();
        EXPECT_FALSE(store.isOpen());
        // This key was stored above, so the missing answer comes from the store being closed, not
        // from an unknown key.
        EXPECT_FALSE(store.get("it's"));
        EXPECT_FALSE(store.set("k", "v"));
    }
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(dir.file("Ovra.db")));
    EXPECT_EQ(store.get("history:dianying:7"), "1700000100");
    EXPECT_EQ(store.get("it's"), "x'); DROP TABLE data; --");
    // `get` answers an optional, and an empty optional does not equal "", so this also tells a
    // stored empty value from a missing key.
    EXPECT_EQ(store.get("empty"), "");
}

TEST(KeyValueStoreTest, KeysWithAValueAreFoundByExactValueEvenWithQuotes) {
    TempDir dir;
    engine::Log log;
    log.setStderr(false);
    KeyValueStore store(log);
    EXPECT_TRUE(store.keysWithValue("x").empty()) << "a closed store has nothing";
    ASSERT_TRUE(store.open(dir.file("Ovra.db")));
    const std::string path = "/data/it's/TuiJian_1.jpg";
    store.set("111", path);
    store.set("222", path);
    store.set("333", "/data/it's/TuiJian_10.jpg");
    // Pasted into the SQL text, this value would close the quote and make the condition true for
    // all four rows; exactly one may be found.
    store.set("444", "' OR 1=1 --");
    auto keys = store.keysWithValue(path);
    // The look-up's order is not part of what is tested.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"111", "222"}));
    EXPECT_TRUE(store.keysWithValue("' OR 1=1 --").size() == 1);
    EXPECT_TRUE(store.keysWithValue("nothing").empty());
}

// The entries whose value begins with a prefix, and only those: the values just before
// and just past the range the look-up walks, characters that mean something to LIKE or
// GLOB, bytes at the top of the range and a prefix that is the whole value.
TEST(KeyValueStoreTest, EntriesWithAValuePrefixAreExactlyThoseBeginningWithIt) {
    TempDir dir;
    engine::Log log;
    log.setStderr(false);
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(dir.file("Ovra.db")));
    // Around the prefix "/d/Ovra_Download/", key 3 is one byte short, and 5 and 4 have '.' and '0'
    // where the slash stands, the bytes right before and after it. Key 8 would match 7's prefix if
    // % and _ were wildcards. The literal of key 11 is split because a digit straight after \xff
    // would be read as part of the escape.
    const std::vector<std::pair<std::string, std::string>> all = {
        {"1", "/d/Ovra_Download/TuiJian_1.jpg"}, {"2", "/d/Ovra_Download/"},  {"3", "/d/Ovra_Download"},
        {"4", "/d/Ovra_Download0"},              {"5", "/d/Ovra_Download.x"}, {"6", "/d/Ovra_Download/\xff\xfe"},
        {"7", "/d/Ovra_%_Download/a"},           {"8", "/d/Ovra_X_Download/a"}, {"9", "/d/Ovra_%_Download/"},
        {"10", "ab\xff"},                        {"11", "ab\xff\xff" "1"},       {"12", "ac"},
        {"13", "\xff\xff"},                      {"14", "\xff"},               {"15", ""}};
    for (const auto& [key, value] : all) ASSERT_TRUE(store.set(key, value));
    struct Case {
        std::string prefix;
        std::vector<std::string> keys;
    };
    // A range's end is usually the prefix with its last byte raised by one, which 0xff does not
    // allow. For "ab\xff" the first value past the range is "ac", key 12, which must stay out;
    // "\xff" and "\xff\xff" have no upper end at all.
    for (const Case& c : std::vector<Case>{{"/d/Ovra_Download/", {"1", "2", "6"}},
                                           {"/d/Ovra_%_Download/", {"7", "9"}},
                                           {"ab\xff", {"10", "11"}},
                                           {"\xff", {"13", "14"}},
                                           {"\xff\xff", {"13"}},
                                           {"/d/Ovra_Download/TuiJian_1.jpg", {"1"}},
                                           {"/nowhere/", {}}}) {
        SCOPED_TRACE(c.prefix);
        std::vector<std::string> keys;
        for (const auto& [key, value] : store.entriesWithValuePrefix(c.prefix)) {
            keys.push_back(key);
            EXPECT_EQ(store.get(key), value);
        }
        // Keys sort as text, "10" before "2", so both sides go through the same sort before they
        // are compared.
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }
}

TEST(KeyValueStoreTest, OpenFailsForAPathThatCannotHoldAFile) {
    engine::Log log;
    // Capture starts before the open, since the last check wants the failure to have left a line
    // in the log.
    log.startCapture();
    log.setStderr(false);
    KeyValueStore store(log);
    EXPECT_FALSE(store.open("/nonexistent-folder-for-portal-test/Ovra.db"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(store.get("x"));
    EXPECT_FALSE(log.captured().empty());
}

TEST(KeyValueStoreTest, AWriteThatReturnedSurvivesTheProcessBeingKilled) {
    TempDir dir;
    const std::string path = dir.file("Ovra.db");
    // The file does not exist yet, so the child creates it as well. Stopping here on false
    // matters: without a successful set before the kill, the read below would prove nothing.
    ASSERT_TRUE(killedAfterASet(path, "favorit:dianying:42", "1700000042"));

    engine::Log log;
    log.setStderr(false);
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.get("favorit:dianying:42"), "1700000042");
}

TEST(KeyValueStoreTest, AReadOnlyFolderIsServedAsItIsAndSetsFail) {
    // The store as a clean exit leaves it (one file), and as a killed portal leaves it (the
    // latest sets only in the -wal file beside it).
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "left by a killed portal" : "left by a clean exit");
        TempDir dir;
        const std::string path = dir.file("Ovra.db");
        {
            // This scope closes the store before the fork below; an SQLite connection must not be
            // carried into a child process.
            engine::Log log;
            log.setStderr(false);
            KeyValueStore store(log);
            ASSERT_TRUE(store.open(path));
            ASSERT_TRUE(store.set("111", "/data/TuiJian_1.jpg"));
            ASSERT_TRUE(store.set("history:dianying:7", "1700000000"));
        }
        if (killed) {
            ASSERT_TRUE(killedAfterASet(path, "favorit:dianying:42", "1700000042"));
            // Makes sure the kill left the state this round is about; otherwise the later read of
            // that key could be served from the main file.
            ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
        }
        makeReadOnly(dir.path());

        std::string report = asOrdinaryUser([&]() -> std::string {
            std::string failures;
            // Expectations failing in a child process would not reach the parent's test result, so
            // each failed check adds its name to a string that the parent compares with "".
            auto expect = [&](bool held, const char* what) {
                if (!held) failures += std::string(what) + "; ";
            };
            engine::Log log;
            log.setStderr(false);
            log.startCapture();
            KeyValueStore store(log);
            expect(store.open(path), "opens");
            expect(store.get("111") == "/data/TuiJian_1.jpg", "gets a picture map entry");
            expect(store.get("history:dianying:7") == "1700000000", "gets a record");
            if (killed) expect(store.get("favorit:dianying:42") == "1700000042", "gets what only the -wal file holds");
            expect(store.keysWithValue("/data/TuiJian_1.jpg") == std::vector<std::string>{"111"}, "finds by value");
            expect(store.query("SELECT count(*) AS n FROM data").find("\"n\":") != std::string::npos, "queries");
            // Drops whatever opening and reading logged, so the line looked for below can only
            // come from the refused set.
            log.clearCapture();
            expect(!store.set("222", "/data/TuiJian_2.jpg"), "refuses a set");
            expect(!log.captured().empty(), "logs the refused set");
            expect(!store.get("222"), "keeps nothing new");
            return failures;
        });
        EXPECT_EQ(report, "");
        EXPECT_EQ(dir.names(), killed ? (std::vector<std::string>{"Ovra.db", "Ovra.db-shm", "Ovra.db-wal"})
                                      : (std::vector<std::string>{"Ovra.db"}))
            << "nothing is created in a read-only folder";
        // Gives the owner write permission again, without which an ordinary user's `TempDir` could
        // not delete the files inside.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    }
}

TEST(KeyValueStoreTest, LookUpByValueUsesAnIndexAddedToOldFilesWithoutChangingTheTable) {
    TempDir dir;
    const std::string path = dir.file("Ovra.db");
    // SQLite keeps the text of a CREATE TABLE in `sqlite_master`, so comparing it at the end shows
    // whether opening altered the definition.
    const std::string table = "CREATE TABLE data(key TEXT PRIMARY KEY, value TEXT)";
    {
        // A store from before the index, in the rollback journal mode older files may have.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, (table + "; INSERT INTO data VALUES('111', '/data/TuiJian_1.jpg')").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    engine::Log log;
    log.setStderr(false);
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.keysWithValue("/data/TuiJian_1.jpg"), std::vector<std::string>{"111"});
    const std::string plan = store.query("EXPLAIN QUERY PLAN SELECT key FROM data WHERE value = 'x'");
    // Both checks are needed: SQLite's plan also says USING when it scans a whole index, and only
    // a plan without SCAN goes straight to the matching rows.
    EXPECT_NE(plan.find("USING"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
    EXPECT_EQ(store.query("SELECT sql FROM sqlite_master WHERE name = 'data'"), R"({"data":[{"sql":")" + table + R"("}]})");
}

} // namespace

// A table of the portal's own beside `data`: made by its first set, kept across a reopen,
// apart from `data` (the store query sees both), and only under the portal's own names.
TEST(KeyValueStoreTest, OwnTablesKeepTheirEntriesApartFromData) {
    TempDir dir;
    engine::Log log;
    log.setStderr(false);
    const std::string path = dir.file("Ovra.db");
    {
        KeyValueStore store(log);
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIn("playback_positions", "7:1"), std::nullopt) << "no table yet";
        EXPECT_FALSE(store.removeIn("playback_positions", "7:1"));
        ASSERT_TRUE(store.setIn("playback_positions", "7:1", "93.5"));
        ASSERT_TRUE(store.setIn("playback_positions", "7:1", "95"));
        ASSERT_TRUE(store.setIn("playback_positions", "7:2", "12"));
        EXPECT_EQ(store.get("7:1"), std::nullopt) << "not in data";
        // SQL cannot bind a table name as a parameter, so the name itself has to be judged.
        // Refused are the main table, a name with SQL in it, one with a capital letter and an
        // empty one; the set after the loop shows that `data` still works.
        for (const char* name : {"data", "x; DROP TABLE data", "Upper", ""})
            EXPECT_FALSE(store.setIn(name, "k", "v")) << name;
        ASSERT_TRUE(store.set("k", "v"));
    }
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIn("playback_positions", "7:1"), "95");
    EXPECT_TRUE(store.removeIn("playback_positions", "7:1"));
    EXPECT_EQ(store.getIn("playback_positions", "7:1"), std::nullopt);
    EXPECT_EQ(store.getIn("playback_positions", "7:2"), "12");
    EXPECT_EQ(store.get("k"), "v");
    // One row remains: 7:1 was overwritten, not added twice, and then removed, while 7:2 was left
    // alone.
    EXPECT_EQ(store.query("SELECT key, value FROM playback_positions"), R"({"data":[{"key":"7:2","value":"12"}]})");
}
