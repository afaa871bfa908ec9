// Rows far longer than a screen: every item the service sends is reached, and a row costs
// the tiles and pictures of what is near the screen, not of the whole list.
#include <set>

#include "ActorBox.h"
#include "CannedServer.h"
#include "toolkit/TVFrame.h"

namespace {

using engine::Key;

enum class Scene { Topic, Actors, Works };

struct LongRow {
    const char* what;
    Scene scene;
    int count;
    const char* path; // the reply's path
    int frame;        // the row's frame
    bool downFirst;   // the row lies below the scene's first frame
};

// A reply of `count` items whose pictures lie under /pic/ of `service`.
std::string replyFor(const LongRow& row, const CannedServer& service) {
    nlohmann::json items = nlohmann::json::array();
    for (int i = 1; i <= row.count; ++i) {
        const std::string img = service.url("/pic/" + std::to_string(i) + ".jpg");
        const std::string name = "名" + std::to_string(i);
        if (row.scene == Scene::Topic)
            items.push_back({{"VideoID", i}, {"VideoClass", enCtlClass_DY}, {"VideoName", name}, {"VideoImg", img}});
        else
            items.push_back({{"id", i}, {"class", enCtlClass_DY}, {"name", name}, {"img", img}});
    }
    if (row.scene == Scene::Topic)
        return nlohmann::json{{"data", {{"SubJectID", 4}, {"SubJectImg", ""}, {"VideoItem", items}}}}.dump();
    return nlohmann::json{{"id", 3}, {"name", "甲"}, {"data", items}}.dump();
}

void open(ActorBox& h, const LongRow& row) {
    if (row.scene == Scene::Topic) h.openTopic({TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 4, enCtlClass_ZT}, 4);
    else if (row.scene == Scene::Actors) h.openList(YanYuanScene::kFromMovie, ActorBox::listPage(), {}, 1);
    else h.openActor(3);
}

std::set<std::string> picturesAsked(const CannedServer& service) {
    std::set<std::string> asked;
    for (const auto& seen : service.seen())
        if (seen.path.rfind("/pic/", 0) == 0) asked.insert(seen.path);
    return asked;
}

class LongRowsTest : public ::testing::TestWithParam<LongRow> {};

// Right from the first item reaches the last, one item a key; the row keeps every item,
// has tiles only near the screen, and asked for a picture only as its item came near.
// Back and forth at the far end, and out of the row and in again, the focus keeps its
// place.
TEST_P(LongRowsTest, RightUntilTheEndReachesTheLastItem) {
    const LongRow row = GetParam();
    CannedServer service;
    service.reply(row.path, replyFor(row, service));
    ActorBox h({}, service.base());
    open(h, row);
    ASSERT_EQ(h.frame(row.frame)["items"], row.count);
    EXPECT_EQ(h.tiles(row.frame).size(), static_cast<std::size_t>(TVFrame::kMinWindowCtls));
    EXPECT_EQ(picturesAsked(service).size(), static_cast<std::size_t>(TVFrame::kMinWindowCtls))
        << "pictures only for the tiles near the screen";
    if (row.downFirst) h.press(Key::Down);
    ASSERT_EQ(h.focusedFrame(), row.frame);

    for (int id = 2; id <= row.count; ++id) {
        h.press(Key::Right);
        ASSERT_EQ(h.focusedControl(row.frame), id);
    }
    h.press(Key::Right);
    h.runUntilIdle();
    EXPECT_EQ(h.focusedControl(row.frame), row.count) << "nothing lies beyond the last item";
    const auto frame = h.frame(row.frame);
    EXPECT_EQ(frame["currentIndex"], row.count);
    EXPECT_LE(frame["made"].get<int>(), TVFrame::kMinWindowCtls + 1);
    EXPECT_EQ(picturesAsked(service).size(), static_cast<std::size_t>(row.count)) << "each item's picture once";

    for (int i = 0; i < 40; ++i) h.press(Key::Left);
    EXPECT_EQ(h.focusedControl(row.frame), row.count - 40);
    if (row.downFirst) {
        h.press(Key::Up);
        h.press(Key::Down);
        EXPECT_EQ(h.focusedControl(row.frame), row.count - 40) << "the row remembers its place";
    }
    for (int i = 0; i < 40; ++i) h.press(Key::Right);
    EXPECT_EQ(h.focusedControl(row.frame), row.count);
    EXPECT_EQ(h.sceneName(), row.scene == Scene::Topic    ? "SubJect"
                             : row.scene == Scene::Actors ? "YanYuanScene"
                                                          : "YanYuanDetailsScene");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LongRowsTest,
    ::testing::Values(LongRow{"TopicOf500", Scene::Topic, 500, "/api/android/info/subject", SubJect::kItemFrame, false},
                      LongRow{"ActorWith300Works", Scene::Works, 300, "/api/android/info/star", YanYuanDetailsScene::kWorkFrame, true},
                      LongRow{"ListOf1000Actors", Scene::Actors, 1000, "/api/android/info/starList", YanYuanScene::kActorFrame, true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
