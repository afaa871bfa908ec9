#include "platform/KeyValueStore.h"

#include "TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::KeyValueStore;

namespace {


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
        EXPECT_FALSE(store.get("it's"));
        EXPECT_FALSE(store.set("k", "v"));
    }
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(dir.file("Ovra.db")));
    EXPECT_EQ(store.get("history:dianying:7"), "1700000100");
    EXPECT_EQ(store.get("it's"), "x'); DROP TABLE data; --");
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
    store.set("444", "' OR 1=1 --");
    auto keys = store.keysWithValue(path);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"111", "222"}));
    EXPECT_TRUE(store.keysWithValue("' OR 1=1 --").size() == 1);
    EXPECT_TRUE(store.keysWithValue("nothing").empty());
}

TEST(KeyValueStoreTest, OpenFailsForAPathThatCannotHoldAFile) {
    engine::Log log;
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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log log;
        log.setStderr(false);
        KeyValueStore store(log);
        bool ok = store.open(path) && store.set("favorit:dianying:42", "1700000042");
        char byte = ok ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        ::pause(); // killed here, with the store still open and nothing checkpointed
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(byte, 'y');
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::Log log;
    log.setStderr(false);
    KeyValueStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.get("favorit:dianying:42"), "1700000042");
}

} // namespace
