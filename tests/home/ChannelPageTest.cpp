#include "ChannelFixture.h"
#include "service/Request.h"

#include <filesystem>
#include <set>

using engine::Key;
using namespace channel_test;
using catalog::ContentClass;

namespace {

struct PageCase {
    int pageId;
    const ChannelFamily& family;
    ContentClass cls;
    std::vector<std::string> menu;
    std::string posterPrefix;
    int tileType;
};

const std::vector<PageCase>& pageCases() {
    static const std::vector<PageCase> cases = {
        {DIAN_YING_ID, kMovieFamily, ContentClass::Movie,
         {"筛选", "全部", "动作猛片", "甜蜜爱情", "恐怖惊悚", "院线精选", "搞笑青春", "情感生活"}, "DianYing_",
         enCtlType_Film},
        {DIAN_SHI_JU_ID, kSeriesFamily, ContentClass::Series,
         {"筛选", "全部", "最新更新", "内地热播", "港台热播", "谍战风云", "热播美剧", "日韩热剧"}, "DianShiJu_",
         enCtlType_TV},
        {DONG_MAN_ID, kAnimationFamily, ContentClass::Animation,
         {"筛选", "全部", "热播动漫", "少儿卡通", "国产精选", "日本热播", "欧美推荐", "搞笑精品"}, "DongMan_",
         enCtlType_Film},
        {ZONG_YI_ID, kVarietyFamily, ContentClass::Variety,
         {"筛选", "全部", "热播综艺", "内地综艺", "日韩综艺", "港台综艺", "欧美热播", "音乐精品"}, "ZongYi_",
         enCtlType_Film},
        {ZHI_BO_ID, kLiveFamily, ContentClass::Live,
         {"央视频道", "地方卫视", "游戏综合", "体育竞技", "影视娱乐", "自定义频道"}, "ZhiBo_", enCtlType_Film},
    };
    return cases;
}

std::vector<std::string> namesOf(const nlohmann::json& frame) {
    std::vector<std::string> names;
    for (const auto& c : frame["controls"]) names.push_back(c["name"]);
    return names;
}

} // namespace

// Every page of the family table: its menu, the first slice of "全部" with posters, the
// count label and what it wrote and logged on the way.
TEST(ChannelPages, EachPageShowsItsMenuFirstSliceAndCount) {
    for (const auto& c : pageCases()) {
        SCOPED_TRACE(c.family.clientName);
        HomeBox h;
        showPage(h, c.pageId);
        const ChannelFamily& f = c.family;
        EXPECT_EQ(h.homeScene.clientName, f.clientName);
        EXPECT_EQ(h.request.REQUEST_LAYERID(), f.pageObject);
        std::vector<int> frames;
        const auto main = h.mainFrame();
        for (const auto& frame : main["frames"]) frames.push_back(frame["id"]);
        EXPECT_EQ(frames, (std::vector<int>{FRAME_TITLE_ID, f.menuFrameId, f.viewFrameId}));
        ASSERT_EQ(h.homeScene.clientFram.size(), 4u) << "title, menu, grid and the count label";
        EXPECT_EQ(h.homeScene.clientFram[3].placeholder->GetRealCtl(), h.homeScene.m_FilterTTF);

        const auto menu = h.frame(f.menuFrameId);
        EXPECT_EQ(namesOf(menu), c.menu);
        // Entry k stands 70 points below entry k - 1, 100 points in from the menu's edge.
        const auto& entries = menu["controls"];
        for (std::size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(entries[k]["grid"], (nlohmann::json{k + 1, 1, 1, 1}));
            EXPECT_EQ(entries[k]["type"], enCtlType_Menu);
            EXPECT_NEAR(entries[k]["rect"][0].get<double>(), 100, 0.01);
            EXPECT_NEAR(entries[k]["rect"][1].get<double>(), 180 + f.menuTop - 70.0 * static_cast<double>(k), 0.01);
        }

        const std::vector<int> all = listedIds(c.cls, menuList("全部"));
        const auto grid = h.frame(f.viewFrameId);
        EXPECT_EQ(idsOf(grid), firstOf(all, 20));
        EXPECT_EQ(countLabel(h), "全部  共" + std::to_string(all.size()) + "部");
        EXPECT_TRUE(h.showsText(countLabel(h)));

        const std::string address = h.serviceUrl + std::string(f.listPath) + "?classify=全部&index=0";
        const auto reply = cachedReply(h, address);
        ASSERT_TRUE(reply.is_object()) << "no reply for " << address;
        const auto& first = grid["controls"][0];
        EXPECT_EQ(first["type"], c.tileType);
        EXPECT_EQ(first["name"], reply["data"][0]["VideoName"]);
        EXPECT_EQ(first["title"], reply["data"][0][f.titleFromContext ? "VideoContext" : "VideoName"]);
        for (int id : idsOf(grid)) {
            const std::string poster = h.paths.DownPath + c.posterPrefix + std::to_string(id) + ".jpg";
            EXPECT_TRUE(std::filesystem::exists(poster)) << poster;
        }

        const std::string banner = "===========" + std::string(f.pageObject) + ":LoadVideoItem=================";
        if (f.logsRequests) {
            EXPECT_EQ(h.countLogged(banner), 1);
            EXPECT_EQ(loggedRequests(h, std::string(f.listPath)),
                      (std::vector<std::string>{std::string(f.listPath) + "?classify=全部&index=0"}));
        } else {
            EXPECT_FALSE(h.logged(banner));
            EXPECT_TRUE(loggedRequests(h, std::string(f.listPath)).empty());
        }
    }
}

// The down key on the grid's last row asks for the next slice, with the number of tiles
// shown as its index, and the focus steps into the first new row when it arrives.
TEST(ChannelPages, DownOnTheLastRowLoadsTheNextSliceAndStepsIntoIt) {
    HomeBox h;
    showPage(h, DIAN_SHI_JU_ID);
    focusGrid(h);
    const std::vector<int> all = listedIds(ContentClass::Series, menuList("全部"));
    ASSERT_EQ(h.focusedControl(FRAME_DIANSHIJU_VIEW), all[0]);
    h.press(Key::Right);
    for (int i = 0; i < 3; ++i) h.press(Key::Down);
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_VIEW), all[16]) << "row 4, column 2";
    EXPECT_EQ(h.frame(FRAME_DIANSHIJU_VIEW)["controls"].size(), 20u);

    h.press(Key::Down);
    h.runUntilIdle();
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)), firstOf(all, 40));
    EXPECT_EQ(h.focusedControl(FRAME_DIANSHIJU_VIEW), all[21]) << "row 5, column 2";
    EXPECT_EQ(loggedRequests(h, "/api/android/lists/teleplay").back(),
              "/api/android/lists/teleplay?classify=全部&index=20");
    // The grid has scrolled so that the focused tile is whole inside it.
    const auto grid = h.frame(FRAME_DIANSHIJU_VIEW);
    for (const auto& tile : grid["controls"]) {
        if (!tile["focused"].get<bool>()) continue;
        const auto& r = tile["rect"];
        EXPECT_GE(r[1].get<double>(), 40 - 20);
        EXPECT_LE(r[1].get<double>() + r[3].get<double>(), 840 + 20);
    }
    EXPECT_EQ(countLabel(h), "全部  共" + std::to_string(all.size()) + "部") << "later slices leave the count";

    // A grid that does not hold the focus keeps its tile when a slice comes in.
    h.press(Key::Up);
    h.press(Key::Up);
    h.press(Key::Up);
    h.press(Key::Up); // row 1
    h.press(Key::Up); // the title bar
    ASSERT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    h.homeScene_DSJ.LoadVideoItem();
    h.runUntilIdle();
    EXPECT_EQ(h.frame(FRAME_DIANSHIJU_VIEW)["controls"].size(), 60u);
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.frame(FRAME_DIANSHIJU_VIEW)["current"], all[1]);
}

// A grid holds 32 rows. On the last one the down key asks for another slice on every
// press; tiles that would lie below row 32 are not added, and the focus stays.
TEST(ChannelPages, TheGridStopsAtRow32AndKeepsAskingThere) {
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    focusGrid(h);
    const std::vector<int> all = listedIds(ContentClass::Movie, menuList("全部"));
    ASSERT_GT(all.size(), 170u);
    for (int i = 0; i < 31; ++i) h.press(Key::Down);
    h.runUntilIdle();
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANYING_VIEW)), firstOf(all, 160));
    EXPECT_EQ(h.homeScene_DY.GetViewFrame()->GetCurCIndex(), 32);
    const std::string next = h.serviceUrl + "/api/android/lists/movie?classify=全部&index=160";
    EXPECT_TRUE(cachedReply(h, next).is_null()) << "nothing asked beyond the grid before the last row";

    h.press(Key::Down);
    EXPECT_FALSE(cachedReply(h, next).is_null()) << "the last row asks for the next slice";
    h.press(Key::Down); // answered from the cache at once: still nothing to add
    h.runUntilIdle();
    EXPECT_EQ(h.frame(FRAME_DIANYING_VIEW)["controls"].size(), 160u);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_VIEW), all[155]);
    h.press(Key::Up);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_VIEW), all[150]);
}

// A menu entry lists its category from the start, with the count of that list; entering
// it again starts over from index 0 (answered by the response cache).
TEST(ChannelPages, AMenuEntryListsItsCategoryFromTheStart) {
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    h.press(Key::Down); // the menu, on 筛选
    h.press(Key::Down);
    h.press(Key::Down); // 动作猛片
    h.press(Key::Enter);
    h.runUntilIdle();
    const std::vector<int> action = listedIds(ContentClass::Movie, menuList("动作猛片"));
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANYING_VIEW)), firstOf(action, 20));
    EXPECT_EQ(countLabel(h), "动作猛片  共" + std::to_string(action.size()) + "部");
    EXPECT_EQ(h.frame(FRAME_DIANYING_MENU)["chosen"], 3);
    EXPECT_EQ(h.homeScene_DY.m_FilterType, HomeScene_Channel::kMenuMode);
    EXPECT_EQ(h.homeScene_DY.m_szMainFilter, "动作猛片");

    h.press(Key::Right);
    for (int i = 0; i < 4; ++i) h.press(Key::Down);
    h.runUntilIdle();
    ASSERT_EQ(h.frame(FRAME_DIANYING_VIEW)["controls"].size(), 40u);
    h.press(Key::Left);
    h.press(Key::Enter);
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANYING_VIEW)), firstOf(action, 20)) << "the same entry again starts over";
    EXPECT_EQ(countLabel(h), "动作猛片  共" + std::to_string(action.size()) + "部");
}

// Replies asked for by an earlier list never add to the list that shows now: a second
// category chosen before the first has come, one entry pressed ten times, a filter
// choice while a slice is still loading.
TEST(ChannelPages, RepliesOfAnEarlierListAreDropped) {
    struct Case {
        const char* what;
        std::vector<Key> keys; // pressed from the menu's 动作猛片 entry, nothing answered between
        std::string listed;
        std::vector<int> expected;
    };
    catalog::ListRequest comedy;
    comedy.classify = "无";
    comedy.type = "爱情";
    comedy.region = comedy.year = "全部";
    comedy.sort = "按更新时间排序";
    const std::vector<Case> cases = {
        {"another entry before the first has come",
         {Key::Enter, Key::Down, Key::Enter},
         "甜蜜爱情",
         firstOf(listedIds(ContentClass::Movie, menuList("甜蜜爱情")), 20)},
        {"one entry ten times", std::vector<Key>(10, Key::Enter), "动作猛片",
         firstOf(listedIds(ContentClass::Movie, menuList("动作猛片")), 20)},
        {"a filter choice while the next slice loads",
         {Key::Right, Key::Down, Key::Down, Key::Down, Key::Down, Key::Left, Key::Up, Key::Up, Key::Enter, Key::Right,
          Key::Enter},
         "爱情  全部  全部  按更新时间排序",
         firstOf(listedIds(ContentClass::Movie, comedy), 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeBox h;
        showPage(h, DIAN_YING_ID);
        h.press(Key::Down);
        h.press(Key::Down);
        h.press(Key::Down); // 动作猛片
        if (c.keys.front() == Key::Right) {
            // The grid of 动作猛片 first, so that its next slice can be under way.
            h.press(Key::Enter);
            h.runUntilIdle();
        }
        for (Key k : c.keys) h.engine.director.dispatchKey(k);
        EXPECT_GT(h.http.inFlight(), 1u) << "the requests are under way together";
        h.runUntilIdle();
        const auto ids = idsOf(h.frame(FRAME_DIANYING_VIEW));
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a tile twice";
        EXPECT_EQ(countLabel(h).rfind(c.listed + "  共", 0), 0u) << countLabel(h);
    }
}

// A list reply that comes after the viewer has moved on to another page is dropped: the
// new page shows only its own tiles, and the live page's channel list stays as it was.
TEST(ChannelPages, AReplyForAPageNoLongerShowingIsDropped) {
    HomeBox h;
    showPage(h, ZHI_BO_ID);
    const std::string liveList = h.homeScene_ZB.TVList();
    ASSERT_FALSE(liveList.empty());
    h.advance(601); // every cached reply is stale: each request goes to the network
    h.run(0.05);

    h.homeScene_ZB.OnEnter(FRAME_ZHIBUO_MENU, 2); // 地方卫视
    ASSERT_GT(h.http.inFlight(), 0u);
    h.homeScene.nextPage(DIAN_YING_ID); // as a title bar move does
    const auto moviesGrid = h.homeScene_DY.GetViewFrame();
    h.homeScene_DY.LoadVideoItem();     // the movies page's next slice is under way too...
    h.homeScene.nextPage(DIAN_SHI_JU_ID); // ...when the viewer moves on
    h.runUntilIdle();

    EXPECT_EQ(h.homeScene_ZB.TVList(), liveList) << "a dropped reply leaves the channel list";
    EXPECT_EQ(h.homeScene.clientName, "DianShiJu");
    EXPECT_EQ(h.request.REQUEST_LAYERID(), "HomeScene_DSJ");
    EXPECT_EQ(idsOf(h.frame(FRAME_DIANSHIJU_VIEW)), firstOf(listedIds(ContentClass::Series, menuList("全部")), 20));
    EXPECT_EQ(moviesGrid->GetCtlCount(), 0) << "the movies page's replies added nothing";
    EXPECT_FALSE(h.homeScene_DY.GetViewFrame()) << "the page let go of its frames when it was left";
    EXPECT_EQ(countLabel(h), "全部  共" + std::to_string(listedIds(ContentClass::Series, menuList("全部")).size()) + "部");
}

// Enter on a poster opens the detail scene of its family with the page position for the
// way back; enter on a menu entry opens nothing.
TEST(ChannelPages, EnterOnAPosterOpensItsDetailScene) {
    struct Case {
        int pageId;
        int viewFrameId, ctlClass;
        std::string road;
    } cases[] = {{DIAN_YING_ID, FRAME_DIANYING_VIEW, enCtlClass_DY, "createMovieDetail"},
                 {DIAN_SHI_JU_ID, FRAME_DIANSHIJU_VIEW, enCtlClass_DSJ, "createSeriesDetail"},
                 {DONG_MAN_ID, FRAME_DONGMAN_VIEW, enCtlClass_DM, "createSeriesDetail"},
                 {ZONG_YI_ID, FRAME_ZHONGYI_VIEW, enCtlClass_ZY, "createSeriesDetail"},
                 {ZHI_BO_ID, FRAME_ZHIBUO_VIEW, enCtlClass_ZB, "createMovieDetail"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road + " " + std::to_string(c.pageId));
        HomeBox h;
        showPage(h, c.pageId);
        focusGrid(h);
        h.press(Key::Right);
        const int tile = h.focusedControl(c.viewFrameId);
        ASSERT_GT(tile, 0);
        h.press(Key::Enter);
        h.settle();
        ASSERT_NE(h.scenes.last(), nullptr);
        EXPECT_EQ(h.scenes.last()->name, c.road);
        EXPECT_EQ(h.scenes.last()->page, (PagePosition{c.pageId, c.viewFrameId, tile, c.ctlClass}));
        EXPECT_EQ(h.scenes.last()->video, VideoRecord{tile});
        EXPECT_NE(h.sceneName(), "HomeScene");
        EXPECT_FALSE(h.homeScene.DateTime->m_TimeID.active()) << "the clock stops when the home scene goes";
    }
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    h.press(Key::Down);
    h.press(Key::Down); // 全部
    h.press(Key::Enter);
    EXPECT_TRUE(h.scenes.roads.empty());
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

// Back from a detail scene the page is built anew on 全部 and the tile that was entered
// takes the focus when it is in the first slice, which the response cache gives at once.
TEST(ChannelPages, TheWayBackFocusesTheEnteredTileOfTheFirstSlice) {
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    const std::vector<int> all = listedIds(ContentClass::Movie, menuList("全部"));
    h.homeScene_DY.OnEnter(FRAME_DIANYING_MENU, 3); // another list meanwhile
    h.runUntilIdle();
    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(DIAN_YING_ID, FRAME_DIANYING_VIEW, all[7]));
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANYING_VIEW);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_VIEW), all[7]);
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], DIAN_YING_ID);
    EXPECT_EQ(countLabel(h), "全部  共" + std::to_string(all.size()) + "部");

    // A tile of a later slice is not there yet: the grid's first tile has the focus.
    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(DIAN_YING_ID, FRAME_DIANYING_VIEW, all[25]));
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANYING_VIEW);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_VIEW), all[0]);
}

// Events that name no frame or no control are logged with each page's own lines, and an
// enter on a frame or control that is not there with the family's second line.
TEST(ChannelPages, EventsWithoutATargetAreLoggedWithThePagesLines) {
    HomeBox h;
    showPage(h, DIAN_YING_ID);
    struct Case {
        HomeScene_Channel& page;
        std::string prefix, missing;
    } cases[] = {{h.homeScene_DY, "HomeScene_DY", "HomeScene_DianYing:OnEnter error!!!"},
                 {h.homeScene_DSJ, "HomeScene_DSJ", "HomeScene_DianShiJuScene:OnEnter error!!!"},
                 {h.homeScene_DM, "HomeScene_DM", "HomeScene_DM:OnEnter error!!!"},
                 {h.homeScene_ZY, "HomeScene_ZY", "HomeScene_ZY:OnEnter error!!!"},
                 {h.homeScene_ZB, "HomeScene_ZB", "HomeScene_ZB:OnEnter error!!!"}};
    for (auto& c : cases) {
        h.engine.log.clearCapture();
        c.page.OnCommand(kKeyLeft, -1, -1);
        c.page.OnCommand(kKeyEnter, FRAME_TITLE_ID, -1);
        c.page.OnCommand(kKeyBack, -1, 4);
        c.page.OnCommand(kKeyEnter, 999, 1);               // no such frame
        c.page.OnCommand(kKeyEnter, FRAME_TITLE_ID, 4242); // no such control
        c.page.OnCommand(kKeySelection, -1, -1);           // focus reports are not handled
        EXPECT_EQ(h.log(), (std::vector<std::string>{c.prefix + ":OnArrow error!!!", c.prefix + ":OnEnter error!!!",
                                                     c.prefix + ":OnBack error!!!", c.missing, c.missing}));
    }
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

// A list request that fails shows the network notice and changes nothing; the next down
// key on the last row tries again.
TEST(ChannelPages, AFailedSliceKeepsTheGridAndTheLabel) {
    HomeBox h({*catalog::parseFault("/api/android/lists/movie?*index=20*=status:503,times:1", nullptr)});
    showPage(h, DIAN_YING_ID);
    focusGrid(h);
    const std::string label = countLabel(h);
    for (int i = 0; i < 4; ++i) h.press(Key::Down);
    EXPECT_TRUE(h.logged("HTTPRequest failed !!!"));
    EXPECT_TRUE(h.showsText("无法连接到网络，请确认网络连接是否正常"));
    h.runUntilIdle();
    EXPECT_EQ(h.frame(FRAME_DIANYING_VIEW)["controls"].size(), 20u);
    EXPECT_EQ(countLabel(h), label);
    EXPECT_EQ(h.homeScene_DY.GetViewFrame()->GetCurCIndex(), 4);

    h.press(Key::Down);
    h.runUntilIdle();
    EXPECT_EQ(h.frame(FRAME_DIANYING_VIEW)["controls"].size(), 40u);
    EXPECT_EQ(h.homeScene_DY.GetViewFrame()->GetCurCIndex(), 5);
    EXPECT_EQ(countLabel(h), label);
}

// The live page has no title tile: left at the left edge of 动漫 opens it while the title
// bar keeps marking 动漫, right at the right edge of 电视剧 skips it; from the live page
// left goes to 电视剧 and right to 动漫.
TEST(ChannelPages, TheLivePageIsReachedOnlyFromTheLeftEdgeOfAnimation) {
    HomeBox h;
    showPage(h, DIAN_SHI_JU_ID);
    focusGrid(h);
    for (int i = 0; i < 5; ++i) h.press(Key::Right); // past the grid's right edge
    EXPECT_EQ(h.homeScene.clientName, "DongMan");
    EXPECT_EQ(h.focusedFrame(), FRAME_TITLE_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), DONG_MAN_ID);

    h.runUntilIdle();
    h.press(Key::Down); // the menu
    h.press(Key::Left); // the page's left edge
    h.runUntilIdle();
    EXPECT_EQ(h.homeScene.clientName, "ZhiBo");
    EXPECT_EQ(h.request.REQUEST_LAYERID(), "HomeScene_ZB");
    EXPECT_EQ(h.frame(FRAME_TITLE_ID)["chosen"], DONG_MAN_ID);
    EXPECT_EQ(h.focusedControl(FRAME_TITLE_ID), DONG_MAN_ID);
    EXPECT_FALSE(h.frame(FRAME_ZHIBUO_VIEW).is_null());
    EXPECT_EQ(countLabel(h).rfind("全部  共", 0), 0u);

    h.press(Key::Down);
    h.press(Key::Left);
    EXPECT_EQ(h.homeScene.clientName, "DianShiJu");
    h.homeScene.nextPage(ZHI_BO_ID);
    h.press(Key::Down);
    h.press(Key::Right);
    for (int i = 0; i < 5; ++i) h.press(Key::Right);
    EXPECT_EQ(h.homeScene.clientName, "DongMan");
}

// TVList holds the live page's last reply: after paging down twice, the third slice only;
// a group's first slice replaces it.
TEST(ChannelPages, TheChannelListHoldsTheLastLiveSlice) {
    HomeBox h;
    showPage(h, ZHI_BO_ID);
    const std::string head = h.serviceUrl + "/api/android/lists/live?classify=";
    EXPECT_EQ(nlohmann::json::parse(h.homeScene_ZB.TVList()), cachedReply(h, head + "全部&index=0"));
    focusGrid(h);
    for (int i = 0; i < 8; ++i) h.press(Key::Down);
    h.runUntilIdle();
    ASSERT_EQ(h.frame(FRAME_ZHIBUO_VIEW)["controls"].size(), 40u);
    const auto third = cachedReply(h, head + "全部&index=40");
    ASSERT_TRUE(third.is_object()) << "paged down twice";
    EXPECT_EQ(nlohmann::json::parse(h.homeScene_ZB.TVList()), third);

    h.homeScene_ZB.OnEnter(FRAME_ZHIBUO_MENU, 4); // 体育竞技
    h.runUntilIdle();
    const auto sports = cachedReply(h, head + "体育竞技&index=0");
    EXPECT_EQ(nlohmann::json::parse(h.homeScene_ZB.TVList()), sports);
    EXPECT_EQ(idsOf(h.frame(FRAME_ZHIBUO_VIEW)), listedIds(ContentClass::Live, menuList("体育竞技")));
    EXPECT_EQ(countLabel(h), "体育竞技  共" + std::to_string(sports["total"].get<int>()) + "部");
    EXPECT_EQ(h.frame(FRAME_ZHIBUO_MENU)["chosen"], 4);
}

// Moving along the title bar through every page leaves nothing of the pages passed: no
// frames, no count label, no poster.
TEST(ChannelPages, PageSwitchesLeaveNothingOfTheOldPageBehind) {
    HomeBox h;
    h.startToHome();
    for (int i = 0; i < 4; ++i) {
        h.press(Key::Right); // 电影, 电视剧, 动漫, 综艺
        h.runUntilIdle();
    }
    h.press(Key::Left);
    h.press(Key::Down);
    h.press(Key::Left); // the live page
    h.runUntilIdle();
    ASSERT_EQ(h.homeScene.clientName, "ZhiBo");
    h.press(Key::Up);
    h.press(Key::Left); // 电视剧: the title bar still focuses 动漫, so left goes one tile further on
    h.press(Key::Left);
    h.press(Key::Left); // 推荐
    h.runUntilIdle();
    ASSERT_EQ(h.homeScene.clientName, "TuiJian");
    const auto d = h.dump();
    const auto main = h.mainFrame();
    ASSERT_EQ(main["frames"].size(), 2u);
    EXPECT_EQ(h.homeScene.clientFram.size(), 2u);
    for (const auto& l : d["labels"]) EXPECT_EQ(l["text"].get<std::string>().find("  共"), std::string::npos);
    for (const auto& s : d["sprites"])
        for (const char* prefix : {"DianYing_", "DianShiJu_", "DongMan_", "ZongYi_", "ZhiBo_"})
            EXPECT_EQ(s["image"].get<std::string>().find(prefix), std::string::npos) << s["image"];
}
