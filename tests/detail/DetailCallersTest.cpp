#include "DetailBox.h"

#include "service/ResponseCache.h"

using engine::Key;

namespace {

// The detail roads leading to the real scenes of the box, as the portal's do.
struct DetailRoads : testing_support::RecordingScenes {
    explicit DetailRoads(DetailBox& box) : box_(box) {}
    ScenePtr createMovieDetail(const PagePosition& page, const VideoRecord& video) override {
        return box_.movie.create(page, video);
    }
    ScenePtr createSeriesDetail(const PagePosition& page, const VideoRecord& video) override {
        return box_.series.create(page, video);
    }

private:
    DetailBox& box_;
};

} // namespace

// Whoever opens a detail scene, with whichever position and class: the scene of the class
// opens, asks for the details of the entered title under its class's address (or, for a
// topic's item, for nothing), and gives the position back unchanged on the way home.
TEST(DetailCallers, EveryOpenerGetsItsSceneAndItsPositionBack) {
    using catalog::ContentClass;
    struct Case {
        const char* opener;
        ContentClass title;
        PagePosition page; // ctlID 0: the title's id
        const char* scene;
        const char* detailsPath; // nullptr: no details asked for
    } cases[] = {
        {"recommend movie", ContentClass::Movie, {TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 0, enCtlClass_DY}, "DianYingScene", "movie"},
        {"movie channel", ContentClass::Movie, {DIAN_YING_ID, FRAME_DIANYING_VIEW, 0, enCtlClass_DY}, "DianYingScene", "movie"},
        {"series channel", ContentClass::Series, {DIAN_SHI_JU_ID, FRAME_DIANSHIJU_VIEW, 0, enCtlClass_DSJ}, "DianShiJuScene",
         "teleplay"},
        {"animation channel", ContentClass::Animation, {DONG_MAN_ID, FRAME_DONGMAN_VIEW, 0, enCtlClass_DM}, "DianShiJuScene",
         "teleplay"},
        {"variety channel", ContentClass::Variety, {ZONG_YI_ID, FRAME_ZHONGYI_VIEW, 0, enCtlClass_ZY}, "DianShiJuScene",
         "teleplay"},
        {"live page", ContentClass::Live, {ZHI_BO_ID, FRAME_ZHIBUO_VIEW, 0, enCtlClass_ZB}, "DianYingScene", "movie"},
        {"personal record", ContentClass::Animation, {GE_REN_ID, FRAME_GE_REN_CENTER, 0, enCtlClass_DM}, "DianShiJuScene",
         "teleplay"},
        {"search result", ContentClass::Live, {TUI_JIAN_ID, 1, 1, enCtlClass_ZB}, "DianYingScene", "movie"},
        {"actor's work", ContentClass::Series, {TUI_JIAN_ID, 1, 1, enCtlClass_DSJ}, "DianShiJuScene", "teleplay"},
        {"topic item", ContentClass::Movie, {TUI_JIAN_ID, FRAME_TUI_JIAN_ID, 4, enCtlClass_ZT}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        CatalogDetailBox h;
        DetailRoads roads(h);
        const auto& title = *h.catalogue().ofClass(c.title)[2];
        PagePosition page = c.page;
        if (page.ctlID == 0) page.ctlID = title.id;
        // A topic opens the movie scene for its items, whatever their class.
        auto scene = c.scene ? roads.createDetail(page, VideoRecord{title.id}) : roads.createMovieDetail(page, {title.id});
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->name(), c.scene ? c.scene : "DianYingScene");
        h.engine.director.replaceScene(scene);
        h.settle();
        h.runUntilIdle();
        // The reply is in the response cache under the address that was asked.
        const std::string address = h.serviceUrl + "/api/android/info/" + (c.detailsPath ? c.detailsPath : "movie") +
                                    "?id=" + std::to_string(title.id);
        EXPECT_EQ(h.store.get(service::cacheKey(address)).has_value(), c.detailsPath != nullptr);
        const DetailScene& shown = scene->name() == "DianYingScene" ? static_cast<DetailScene&>(h.movie) : h.series;
        EXPECT_EQ(shown.ParPageTab, page);
        EXPECT_EQ(shown.history.has_value(), c.detailsPath != nullptr);
        if (shown.history) {
            EXPECT_EQ(shown.history->name, title.name);
        }
        h.press(Key::Back);
        ASSERT_FALSE(h.scenes.roads.empty());
        EXPECT_EQ(h.scenes.roads.back().name, "goHome");
        EXPECT_EQ(h.scenes.roads.back().page, page);
    }
}
