/*
 * Exercises UserDefault, a store of typed settings kept in one JSON file, and the clean-up of
 * temporaries left beside such a file. The tests open a store on a path in a temporary folder, set
 * values, and often open a second store on the same path to see what reached the disk. Problems
 * have to show in three places: the return value, the captured log, and the defaults that the
 * getters answer.
 */
#include "platform/UserDefault.h"
#include "platform/AtomicFile.h"

#include "TempDir.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setStderr(false);
        log_.startCapture();
    }
    TempDir dir_;
    engine::Log log_;
};

TEST_F(UserDefaultTest, ValuesSurviveReopenAndMissingKeysGiveDefaults) {
    const std::string path = dir_.file("UserDefault.json");
    {
        UserDefault defaults(log_);
        ASSERT_TRUE(defaults.open(path)); // no file yet: an empty store
        EXPECT_FALSE(defaults.getBool("isSettingUp"));
        EXPECT_TRUE(defaults.setBool("isSettingUp", true));
        EXPECT_TRUE(defaults.setString("Upcontent1", "[1,1,1,1]"));
        // Setting a key again replaces its value; the reopened store must give this one.
        EXPECT_TRUE(defaults.setString("Upcontent1", "[2,1,3,1]"));
        EXPECT_TRUE(defaults.setInt("volume", -7));
    }
    // Every set was written out at once, with nothing temporary left.
    EXPECT_EQ(dir_.names(), std::vector<std::string>{"UserDefault.json"});
    // A new object on the same path, so the values below can only come from the file.
    UserDefault defaults(log_);
    ASSERT_TRUE(defaults.open(path));
    EXPECT_TRUE(defaults.getBool("isSettingUp"));
    EXPECT_EQ(defaults.getString("Upcontent1"), "[2,1,3,1]");
    EXPECT_EQ(defaults.getInt("volume"), -7);
    EXPECT_EQ(defaults.getString("Upcontent2", "[1,1,1]"), "[1,1,1]");
    // A value of another kind answers the default rather than a coerced guess.
    EXPECT_EQ(defaults.getInt("Upcontent1", 5), 5);
    // "volume" holds -7, which a conversion to bool would turn into true.
    EXPECT_FALSE(defaults.getBool("volume"));
}

TEST_F(UserDefaultTest, CorruptFileGivesDefaultsIsLoggedAndIsReplacedByTheNextSet) {
    // Cut-off JSON, valid JSON that is not an object, binary bytes, and an empty file. The empty
    // file counts as corrupt, whereas a file that does not exist opens as an empty store.
    const char* corrupt[] = {"{\"isSettingUp\": tr", "[true]", "\x01\x02 garbage", ""};
    for (const char* content : corrupt) {
        const std::string path = dir_.file("UserDefault.json");
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before open reads it. It also truncates the good file left by the previous round.
        std::ofstream(path) << content;
        log_.clearCapture();
        UserDefault defaults(log_);
        EXPECT_FALSE(defaults.open(path)) << content;
        EXPECT_FALSE(log_.captured().empty()) << content;
        EXPECT_FALSE(defaults.getBool("isSettingUp", false)) << content;
        EXPECT_TRUE(defaults.setBool("isSettingUp", true));
        UserDefault again(log_);
        EXPECT_TRUE(again.open(path));
        EXPECT_TRUE(again.getBool("isSettingUp"));
    }
}

TEST_F(UserDefaultTest, AFailedWriteIsReportedAndKeepsTheValueForThisRun) {
    UserDefault defaults(log_);
    // The folder does not exist, so the later write has nowhere to go. The log is cleared
    // afterwards so that only the failed set can fill it.
    defaults.open("/nonexistent-folder-for-portal-test/UserDefault.json");
    log_.clearCapture();
    EXPECT_FALSE(defaults.setString("Upcontent2", "[1,2,1]"));
    EXPECT_FALSE(log_.captured().empty());
    EXPECT_EQ(defaults.getString("Upcontent2"), "[1,2,1]");
}

} // namespace

namespace {

// What a write killed before its rename leaves: only those temporaries go, nothing that
// merely looks like one.
TEST(LeftoverTemporaries, OnlyTheUnfinishedWritesOfTheFileGo) {
    TempDir dir;
    const std::string path = dir.file("UserDefault.json");
    for (const char* name : {"UserDefault.json", "UserDefault.json.Ab3dEf", "UserDefault.json.000000",
                             "UserDefault.json.bak", "UserDefault.json.Ab3dEfg", "UserDefault.json.Ab-dEf",
                             "Other.json.Ab3dEf", "UserDefault.jsonXAb3dEf"})
        std::ofstream(dir.file(name)) << "{}";
    // "folder" is six letters and fits the pattern of a temporary's suffix, so this entry survives
    // only because it is a directory.
    std::filesystem::create_directory(dir.file("UserDefault.json.folder"));
    // The two are .Ab3dEf and .000000: the exact file name, a dot and six letters or digits. The
    // others have a suffix of three or seven characters, a hyphen, another base name or no dot.
    EXPECT_EQ(platform::removeLeftoverTemporaries(path), 2);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Other.json.Ab3dEf", "UserDefault.json", "UserDefault.json.Ab-dEf",
                                                    "UserDefault.json.Ab3dEfg", "UserDefault.json.bak",
                                                    "UserDefault.json.folder", "UserDefault.jsonXAb3dEf"}));
    // A folder that does not exist counts as nothing to remove.
    EXPECT_EQ(platform::removeLeftoverTemporaries(dir.file("missing/UserDefault.json")), 0);
}

} // namespace
