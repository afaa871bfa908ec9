#include "DetailBox.h"

using engine::Key;

namespace {

nlohmann::json aTitle(int id) {
    return {{"id", id}, {"name", "片名"}, {"date", "2013-01-02"}, {"quality", 2}, {"total", 8}, {"state", "全8集"}};
}

} // namespace

// After every key the focused button is the only lit one of the two rows; up lands on 详情,
// the tab row's remembered button, and the action row remembers its own.
TEST(DetailKeys, TheFocusedButtonIsTheOnlyChosenOne) {
    CannedDetailBox h;
    h.details(7001, aTitle(7001));
    h.openMovie(7001);
    struct Step {
        Key key;
        int frame, control;
        std::pair<int, int> chosen; // tab row, action row
    } steps[] = {{Key::Down, 2, 1, {0, 1}}, {Key::Right, 2, 2, {0, 2}}, {Key::Right, 2, 3, {0, 3}},
                 {Key::Right, 2, 3, {0, 3}}, {Key::Up, 1, 1, {1, 0}},   {Key::Left, 1, 1, {1, 0}},
                 {Key::Enter, 1, 1, {1, 0}}, {Key::Down, 2, 3, {0, 3}}, {Key::Down, 2, 3, {0, 3}},
                 {Key::Left, 2, 2, {0, 2}}};
    EXPECT_EQ(h.chosen(), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(h.focusedFrame(), 1);
    for (const auto& s : steps) {
        h.press(s.key);
        SCOPED_TRACE(engine::keyName(s.key));
        EXPECT_EQ(h.focusedFrame(), s.frame);
        EXPECT_EQ(h.focusedControl(s.frame), s.control);
        EXPECT_EQ(h.chosen(), s.chosen);
    }
    EXPECT_TRUE(h.scenes.roads.empty());
    EXPECT_EQ(h.sceneName(), "DianYingScene");
}

// Moving onto 演员 opens the actor list at once, with the scene's records: type 2 from the
// movie scene, 1 from the series scene. Back asks the way home to the opening position.
TEST(DetailKeys, ActorsOnTheMoveAndBackHome) {
    struct Case {
        bool series;
        int type;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series ? "series" : "movie");
        CannedDetailBox h;
        h.details(7001, aTitle(7001));
        const PagePosition page{DIAN_YING_ID, FRAME_DIANYING_VIEW, 7001, c.series ? enCtlClass_ZY : enCtlClass_DY};
        h.open(c.series ? static_cast<DetailScene&>(h.series) : h.movie, page, 7001);
        h.press(Key::Right);
        ASSERT_EQ(h.scenes.roads.size(), 1u);
        const auto& road = h.scenes.roads[0];
        EXPECT_EQ(road.name, "createActorList");
        EXPECT_EQ(road.type, c.type);
        EXPECT_EQ(road.page, page);
        EXPECT_EQ(road.video.videoID, 7001);
        EXPECT_EQ(road.localData, (LocalData{"片名", "2", "2013-01-02"}));
        h.settle();
        EXPECT_EQ(h.sceneName(), "YanYuanScene");

        h.open(c.series ? static_cast<DetailScene&>(h.series) : h.movie, page, 7001);
        h.press(Key::Down);
        h.press(Key::Back);
        ASSERT_EQ(h.scenes.roads.size(), 2u);
        EXPECT_EQ(h.scenes.roads[1].name, "goHome");
        EXPECT_EQ(h.scenes.roads[1].page, page);
    }
}

// Events that name no frame or no control are only logged, under the scene's own name; the
// menu key is only logged.
TEST(DetailKeys, EventsWithoutATargetAndTheMenuKeyOnlyLog) {
    for (bool series : {false, true}) {
        CannedDetailBox h;
        h.details(7001, aTitle(7001));
        DetailScene& scene = series ? static_cast<DetailScene&>(h.series) : h.movie;
        h.open(scene, PagePosition{TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 7001, series ? enCtlClass_DSJ : enCtlClass_DY}, 7001);
        const std::string name = scene.name();
        h.engine.log.clearCapture();
        scene.OnCommand(kKeyLeft, -1, 1);
        scene.OnCommand(kKeyEnter, 2, -1);
        scene.OnCommand(kKeyBack, -1, -1);
        h.press(Key::Menu);
        EXPECT_EQ(h.log(), (std::vector<std::string>{name + ":OnArrow error!!!", name + ":OnEnter error!!!",
                                                     name + ":OnBack error!!!", name + ":OnKeyPad KeyType menu"}));
        EXPECT_TRUE(h.scenes.roads.empty());
        EXPECT_EQ(h.chosen(), (std::pair<int, int>{1, 0}));
    }
}
