#include "CatalogPortal.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/Modules.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"

using engine::Key;

namespace {

// From the recommend page to the movies page's grid, on its first poster.
void toMovieGrid(CatalogPortal& h) {
    h.startToHome();
    h.press(Key::Right); // 电影
    h.portal->runUntilIdle();
    h.press(Key::Down);
    h.press(Key::Right);
    ASSERT_EQ(h.focusedFrame(), FRAME_DIANYING_VIEW);
}

} // namespace

// A movie page scrolled down to its 32nd row holds 160 tiles, and every one of them has
// its own downloaded poster: none is lost while a whole slice of posters is fetched at
// once. Only the tiles near the grid's area hold their posters' pixels; scrolled back, the
// first rows show theirs again.
TEST(ChannelScenario, AMoviePageScrolledTo160TilesShowsEveryPoster) {
    CatalogPortal h;
    toMovieGrid(h);
    for (int i = 0; i < 31; ++i) h.press(Key::Down);
    h.portal->runUntilIdle();
    const auto& grid = h.portal->modules().homeScene_DY.GetViewFrame();
    ASSERT_EQ(grid->GetCtlCount(), 160);
    EXPECT_FALSE(h.logged("HTTPDownload failed !!!"));
    auto check = [&](int firstShownRow) {
        int named = 0, holding = 0;
        for (const auto& tile : grid->GetChildList()) {
            const std::string file = "Ovra_Download/DianYing_" + std::to_string(tile->GetCtlID()) + ".jpg";
            const auto& poster = tile->GetImgBack();
            ASSERT_TRUE(poster);
            named += poster->imageName().find(file) != std::string::npos;
            holding += poster->hasTexture();
            const int row = tile->GetMinCroIndex();
            if (row == firstShownRow || row == firstShownRow + 1) {
                EXPECT_TRUE(poster->hasTexture()) << "tile " << tile->GetCtlID() << " on screen without its poster";
            }
        }
        EXPECT_EQ(named, 160);
        EXPECT_LE(holding, 30) << "posters far out of view keep their pixels";
    };
    check(31);
    for (int i = 0; i < 31; ++i) h.press(Key::Up);
    h.portal->runUntilIdle();
    check(1);
    const auto d = h.dump();
    int posters = 0;
    for (const auto& sprite : d["sprites"])
        posters += sprite["image"].get<std::string>().find("Ovra_Download/DianYing_") != std::string::npos;
    EXPECT_EQ(posters, 10) << "two rows of five on screen";
}

// Enter on a poster opens the movie's detail scene, and back from there rebuilds the
// movies page with the focus on that poster (it is in the first slice, there at once from
// the response cache).
TEST(ChannelScenario, EnterOnAPosterOpensItsDetailsAndBackReturnsToIt) {
    CatalogPortal h;
    toMovieGrid(h);
    h.press(Key::Right); // the second poster
    const int tile = h.focusedControl(FRAME_DIANYING_VIEW);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "DianYingScene");
    h.press(Key::Back);
    h.portal->runUntilIdle();
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.portal->modules().homeScene.clientName, "DianYing");
    EXPECT_EQ(h.focusedFrame(), FRAME_DIANYING_VIEW);
    EXPECT_EQ(h.focusedControl(FRAME_DIANYING_VIEW), tile);
}

// With a trace file the portal writes a timeline that trace viewers load: a span for each
// key up to the frame that shows it, each frame with the area it repainted, each request
// and download with its address, status and size, and each change of scene.
TEST(ChannelScenario, TheTraceTimesKeysFramesRequestsAndSceneChanges) {
    const std::string file = testing_support::temporaryDir(testing_support::currentTestName()) + "/trace.json";
    {
        catalog::CatalogServer server{catalog::ServerOptions{}};
        ASSERT_TRUE(server.start(nullptr));
        Options o = testing_support::headlessPortalOptions(server.baseUrl());
        o.traceFile = file;
        Portal portal(o);
        portal.engine().log.setStderr(false);
        portal.start();
        portal.runFor(3.05);
        portal.runUntilIdle();
        for (Key k : {Key::Right, Key::Down, Key::Right, Key::Down}) portal.pressKey(k);
        portal.runUntilIdle();
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    const auto events = nlohmann::json::parse(text.str()); // the whole file is one JSON array
    ASSERT_TRUE(events.is_array());

    std::map<std::string, int> count;
    std::vector<nlohmann::json> keys;
    for (const auto& e : events) {
        const std::string name = e["name"];
        ++count[name];
        if (name.rfind("key ", 0) == 0) keys.push_back(e);
        if (name == "frame") {
            EXPECT_EQ(e["ph"], "X");
            EXPECT_GT(e["args"]["repainted_points"].get<double>(), 0);
        }
        if (name == "request" && e["ph"] == "e") {
            EXPECT_NE(e["args"]["url"].get<std::string>().find("/api/android/"), std::string::npos);
            EXPECT_TRUE(e["args"]["status"] == 200 || e["args"]["status"] == "cache") << e;
            EXPECT_GT(e["args"]["bytes"].get<int>(), 0);
        }
        if (name == "download" && e["ph"] == "e") {
            EXPECT_EQ(e["args"]["status"], 200);
            EXPECT_GT(e["args"]["bytes"].get<int>(), 0);
        }
        if (name == "scene change") {
            EXPECT_EQ(e["args"]["to"], "HomeScene");
        }
    }
    ASSERT_EQ(keys.size(), 4u);
    const char* names[] = {"key right", "key down", "key right", "key down"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(keys[i]["name"], names[i]);
        EXPECT_EQ(keys[i]["args"]["shown"], 1) << "each move is shown by a frame";
    }
    EXPECT_EQ(count["scene change"], 1);
    EXPECT_GT(count["frame"], 5);
    EXPECT_GT(count["request"], 2); // a begin and an end each
    EXPECT_GT(count["download"], 2);
    EXPECT_EQ(count["handle key"], 4);
}
