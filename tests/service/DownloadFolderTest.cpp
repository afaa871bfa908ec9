#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServiceBox.h"
#include "platform/StringHash.h"
#include "service/DownloadFolder.h"
#include "service/ResponseCache.h"

namespace {

namespace fs = std::filesystem;

void touch(const std::string& path, fs::file_time_type when) {
    std::ofstream(path) << "x";
    fs::last_write_time(path, when);
}

// Start-up removes what killed runs left behind and forgets the pictures that have gone,
// and nothing else: not a download still being written, not a picture on disk, not a
// cached reply (whose key has the same form), not a record.
TEST(DownloadFolder, StartUpTidiesWhatWasLeftBehindAndNothingElse) {
    ServiceBox box{"http://127.0.0.1:1"};
    box.prepareStorage();
    const std::string down = box.paths.DownPath;
    auto& store = box.store;
    const auto now = fs::file_time_type::clock::now();
    const auto startedAt = now - service::kUnfinishedAfter;

    touch(down + "TuiJian_1.jpg.partAb3dEf", now - std::chrono::hours(1)); // a killed run's
    touch(down + "DianYing_7.jpg.partQ1w2E3", now); // being written right now
    touch(down + "DianYing_3.jpg", now - std::chrono::hours(1)); // a finished picture

    const std::string kept = platform::hashText("http://img/3.jpg");
    const std::string gone = platform::hashText("http://img/4.jpg");
    const std::string emptied = platform::hashText("http://img/5.jpg");
    const std::string cached = platform::hashText("http://svc/api/android/recommend/index");
    const std::string elsewhere = platform::hashText("http://img/6.jpg");
    store.set(kept, down + "DianYing_3.jpg");
    store.set(gone, down + "DianYing_4.jpg");
    store.set(emptied, "");
    store.set(cached, service::cacheValue(1700000000, "{\"data\":[]}"));
    store.set(elsewhere, "/somewhere/else.jpg");
    store.set("history:dianying:3", "1700000000");
    store.set("cache:3", "");

    const auto tidied = service::tidyDownloads(store, down, startedAt);
    EXPECT_EQ(tidied.unfinishedFiles, 1);
    EXPECT_EQ(tidied.forgottenPictures, 2);
    EXPECT_FALSE(fs::exists(down + "TuiJian_1.jpg.partAb3dEf"));
    EXPECT_TRUE(fs::exists(down + "DianYing_7.jpg.partQ1w2E3"));
    EXPECT_TRUE(fs::exists(down + "DianYing_3.jpg"));
    EXPECT_EQ(store.get(kept), down + "DianYing_3.jpg");
    EXPECT_FALSE(store.get(gone).has_value());
    EXPECT_FALSE(store.get(emptied).has_value());
    EXPECT_TRUE(store.get(cached).has_value());
    EXPECT_TRUE(store.get(elsewhere).has_value()) << "a path outside the picture folder is not the folder's";
    EXPECT_TRUE(store.get("history:dianying:3").has_value());
    EXPECT_TRUE(store.get("cache:3").has_value());

    const auto again = service::tidyDownloads(store, down, startedAt);
    EXPECT_EQ(again.unfinishedFiles + again.forgottenPictures, 0);
}

} // namespace
