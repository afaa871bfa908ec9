#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "HeadlessEngine.h"
#include "StoreIntegrity.h"
#include "engine/Log.h"
#include "platform/KeyValueStore.h"
#include "service/StoreFile.h"
#include "service/StoreLook.h"

namespace {

namespace fs = std::filesystem;
using testing_support::emptyIndexPage;
using testing_support::integrityOf;
using testing_support::overwritePage;
using testing_support::pagesOf;
using testing_support::randomBytes;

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

// A store damaged on the disk, as a failing flash card or a cut write leaves it, opens as
// if sound. Start-up looks it through: an index that is wrong is built anew and the store
// is kept with every record; a table that is damaged sets the store aside, and the
// viewer's records that can still be read from it are in the fresh store.
TEST_F(StoreFileTest, AStoreDamagedOnTheDiskIsMendedOrSetAsideWithTheViewersRecords) {
    struct Case {
        const char* what;
        const char* damaged; // the table or index whose pages are overwritten
        int records;          // viewing records and title records each
        std::function<void(const std::vector<int>& pages, int pageSize)> damage;
        // Set aside rather than mended in place; all: with every record of the viewer's.
        bool setAside, all;
    } cases[] = {
        {"an index that has lost its entries", "data_value", 20,
         [this](const std::vector<int>& pages, int size) { overwritePage(file, pages.front(), size, emptyIndexPage(size)); },
         false, true},
        // Pages that are no index pages cannot even be emptied for the index to be built
        // anew; the table is whole, and the fresh store gets all of the viewer's records.
        {"random bytes over an index", "sqlite_autoindex_data_1", 200,
         [this](const std::vector<int>& pages, int size) {
             for (int page : pages) overwritePage(file, page, size, randomBytes(static_cast<std::size_t>(size)));
         },
         true, true},
        {"random bytes over a page of the table", "data", 200,
         [this](const std::vector<int>& pages, int size) {
             overwritePage(file, pages[pages.size() / 2], size, randomBytes(static_cast<std::size_t>(size)));
         },
         true, false},
    };
    // Looked at on opening, or ahead of it on another thread while the first frame is drawn.
    for (const auto& c : cases) for (const bool ahead : {false, true}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(ahead ? "looked at ahead" : "looked at on opening");
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::map<std::string, std::string> records;
        {
            platform::KeyValueStore writer(log);
            ASSERT_TRUE(writer.open(file));
            for (int i = 0; i < c.records; ++i) {
                const std::string id = std::to_string(20000 + i);
                records["history:dianying:" + id] = std::to_string(1715936000 + i);
                records["cache:" + id] = R"({"video_id":)" + id + R"(,"video_name":"标题 )" + id +
                                         R"(","img":"http://127.0.0.1/img/266x400/title/)" + id + R"(.jpg","totle":1,"class":2})";
            }
            for (const auto& [key, value] : records) ASSERT_TRUE(writer.set(key, value));
            ASSERT_TRUE(writer.set("123456789", "1715936000:{\"data\":[]}")); // a cached reply
        } // closed: everything is in the file itself, no journal is left
        const auto pages = pagesOf(file, c.damaged);
        if (!pages) GTEST_SKIP() << "this SQLite has no page statistics";
        ASSERT_FALSE(pages->first.empty());
        c.damage(pages->first, pages->second);
        ASSERT_NE(integrityOf(file), "ok") << "the damage shows";

        const std::atomic<bool> noStop{false};
        EXPECT_FALSE(platform::KeyValueStore::looksSound(file, noStop)) << "damage is never taken for sound";

        log.startCapture();
        std::optional<service::StoreLook> look;
        if (ahead) look.emplace(file);
        ASSERT_TRUE(service::openStoreFile(store, file, log, kNow, look ? &*look : nullptr));
        EXPECT_EQ(integrityOf(file), "ok");
        EXPECT_EQ(!setAside().empty(), c.setAside);
        int kept = 0;
        for (const auto& [key, value] : records) {
            const auto stored = store.get(key);
            if (stored && *stored != value) ADD_FAILURE() << key << " reads " << *stored;
            kept += stored == value;
        }
        if (c.all) {
            EXPECT_EQ(kept, 2 * c.records) << "every record is kept";
        }
        if (c.setAside) {
            if (!c.all) {
                EXPECT_GT(kept, c.records) << "the records on the pages that can be read are copied";
                EXPECT_LT(kept, 2 * c.records) << "those on the damaged page are not there to copy";
            }
            EXPECT_TRUE(log.contains("store " + file + ": " + std::to_string(kept) + " of the viewer's records copied from " +
                                     file + ".broken-" + std::to_string(kNow)));
            EXPECT_FALSE(store.get("123456789")) << "a cached reply is no record of the viewer's";
        } else {
            bool rebuilt = false;
            for (const auto& line : log.captured())
                rebuilt = rebuilt || (line.starts_with("store " + file + " had damaged indexes (") &&
                                      line.ends_with("); they were rebuilt"));
            EXPECT_TRUE(rebuilt);
        }
        store.close();
    }
}

// The look ahead of the opening says sound only where it has looked the whole store through
// as the opening would: never for a file it may not read beside the connection that writes
// it, one it cannot count the indexes of, one held by another program, or when stopped.
TEST_F(StoreFileTest, TheLookAheadTakesForSoundOnlyAStoreItLookedThrough) {
    auto soundStore = [this] {
        platform::KeyValueStore writer(log);
        ASSERT_TRUE(writer.open(file));
        ASSERT_TRUE(writer.set("history:dianying:7", "1715936000"));
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        bool stopped, sound;
    } cases[] = {
        {"a sound store", soundStore, false, true},
        {"a sound store, the look stopped", soundStore, true, false},
        {"no file: a store to be made", [] {}, false, false},
        {"a store in the rollback journal", [this] { writeGoodStore(); }, false, false},
        {"a store from before the index of values",
         [&] {
             soundStore();
             RawStore(file).exec("DROP INDEX data_value;");
         },
         false, false},
        {"a FIFO in its place", [this] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false, false},
        {"a FIFO in place of its WAL",
         [&] {
             soundStore();
             ASSERT_EQ(::mkfifo((file + "-wal").c_str(), 0600), 0);
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        const std::atomic<bool> stop{c.stopped};
        EXPECT_EQ(platform::KeyValueStore::looksSound(file, stop), c.sound);
    }
    // Another program holds the store locked: the look does not wait for it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    soundStore();
    RawStore other(file);
    ASSERT_EQ(other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO data VALUES('x','1');"), SQLITE_OK);
    const std::atomic<bool> noStop{false};
    EXPECT_FALSE(platform::KeyValueStore::looksSound(file, noStop));
    other.exec("ROLLBACK;");
}

} // namespace
