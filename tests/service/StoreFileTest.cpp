/*
 * Checks what openStoreFile does with a store file it cannot use at once: one that is only locked
 * must stay where it is, one that is unusable must be moved aside and replaced. RawStore prepares
 * the file over a direct SQLite connection, the fixture's KeyValueStore then opens it, and
 * setAside lists the renamed files in the test's folder. A direct connection has to be closed or
 * rolled back before the store can have the file to itself.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "HeadlessEngine.h"
#include "engine/Log.h"
#include "platform/KeyValueStore.h"
#include "service/StoreFile.h"

namespace {

namespace fs = std::filesystem;

// Also ends the name of a file set aside, here "Ovra.db.broken-1715936700".
constexpr std::int64_t kNow = 1715936700;

// A raw connection to a store file, for setting it up the way another program or an
// earlier run left it.
class RawStore {
public:
    explicit RawStore(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawStore() { sqlite3_close(db_); }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

class StoreFileTest : public ::testing::Test {
protected:
    StoreFileTest() {
        log.setStderr(false);
        log.startCapture();
    }
    std::vector<std::string> setAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("Ovra.db.broken-")) names.push_back(entry.path().filename());
        return names;
    }
    // A store with one viewing record, in the rollback journal a store of another build
    // may have been left in.
    void writeGoodStore() {
        // Closes at the end of this function, so no second connection is left when the store opens
        // the file or a case overwrites its bytes.
        RawStore raw(file);
        ASSERT_EQ(raw.exec("PRAGMA journal_mode=DELETE; CREATE TABLE data(key TEXT PRIMARY KEY, value TEXT);"
                           "INSERT INTO data VALUES('history:dianying:7','1715936000');"),
                  SQLITE_OK);
    }

    // Named after the running test so that tests do not share files. The path below is built from
    // it, so it must stay declared first.
    std::string dir = testing_support::temporaryDir(
        std::string("StoreFileTest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = dir + "/Ovra.db";
    engine::Log log;
    platform::KeyValueStore store{log};
};

TEST_F(StoreFileTest, StoreThatIsOnlyBusyIsKeptWithItsRecords) {
    writeGoodStore();
    {
        // Another program holds the file locked for longer than the store waits.
        RawStore other(file);
        // With the rollback journal an exclusive transaction shuts out readers too; in WAL mode
        // they could still read.
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE; INSERT INTO data VALUES('x','1');"), SQLITE_OK);
        service::openStoreFile(store, file, log, kNow);
        EXPECT_TRUE(setAside().empty()) << "a sound file is never set aside";
        other.exec("ROLLBACK;");
    }
    store.close();
    ASSERT_TRUE(service::openStoreFile(store, file, log, kNow));
    EXPECT_EQ(store.get("history:dianying:7"), "1715936000") << "the viewer's records are still there";
}

TEST_F(StoreFileTest, UnusableFilesAreSetAsideAndReplaced) {
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"not a database",
         [this] {
             std::ofstream out(file, std::ios::binary);
             out << std::string(8192, '\x5a');
         }},
        {"damaged schema",
         [this] {
             writeGoodStore();
             // Opening for both reading and writing keeps the contents; output alone would empty
             // the file. Bytes 0 to 99 stay intact and 100 to 499 are overwritten.
             std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(100); // page 1's b-tree header, right after the file header
             io << std::string(400, '\xff');
         }},
        {"a data table of another shape",
         [this] {
             RawStore raw(file);
             // A sound database, but without the key and value columns.
             raw.exec("CREATE TABLE data(name TEXT);");
         }},
        {"a folder in its place", [this] { fs::create_directories(file + "/inside"); }},
    };
    for (const auto& c : cases) {
        // The cases share kNow and so the same aside name; a file left from the previous case
        // would satisfy the check below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        EXPECT_TRUE(service::openStoreFile(store, file, log, kNow)) << c.what;
        EXPECT_TRUE(store.set("k", "v")) << c.what;
        const auto aside = setAside();
        EXPECT_NE(std::find(aside.begin(), aside.end(), "Ovra.db.broken-" + std::to_string(kNow)), aside.end())
            << c.what;
        store.close();
    }
}

} // namespace
