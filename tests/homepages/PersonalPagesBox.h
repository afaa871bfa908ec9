#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "HomePagesModules.h"
#include "TestBox.h"
#include "engine/Sprite.h"
#include "personal/ProfilePicture.h"
#include "service/play.h"
#include "shell/Definitions.h"
#include "toolkit/UiDump.h"

// The home scene with the recommend, personal and settings pages on a headless test box,
// its store and user defaults open, talking to the demo catalogue (or another service),
// with the roads to other scenes recorded.
struct PersonalPagesBox : testing_support::CatalogService, testing_support::TestBox, HomePagesModules {
    explicit PersonalPagesBox(std::vector<catalog::Fault> faults = {})
        : PersonalPagesBox(std::move(faults), std::nullopt) {}
    // Against another content service than the demo catalogue.
    explicit PersonalPagesBox(const std::string& serviceUrl) : PersonalPagesBox({}, serviceUrl) {}

    // One action of the viewer, as the detail scenes write it: the title record first,
    // then the action entry. Each action is one second after the one before, so that the
    // lists have a defined order, newest first.
    void record(const std::string& type, int classNumber, int id, const std::string& name = "", int episodes = 1,
                const std::string& classWord = "") {
        clock.advance(1);
        play.savecache(id, name.empty() ? "标题" + std::to_string(id) : name, "", episodes, classNumber);
        play.saveaction(type, classWord.empty() ? play::classWord(classNumber) : classWord, id);
    }

    // A home scene showing `pageId` with the focus on its tile, as one built from the page
    // position (pageId, 1, pageId).
    void showPage(int pageId) {
        engine.director.runWithScene(homeScene.create(nullptr, HomeScene::Page(pageId, 1, pageId)));
        run(0.05);
        runUntilIdle();
    }
    // The home scene on the recommend page, from the catalogue's recommendation.
    void showRecommend() {
        const std::optional<nlohmann::json> reply = services.recommendation();
        ASSERT_TRUE(reply) << "no recommendation";
        engine.director.runWithScene(homeScene.create(&*reply, HomeScene::Page(TUI_JIAN_ID, 1, 1)));
        run(0.05);
        runUntilIdle();
    }
    void pressAll(std::initializer_list<engine::Key> keys) {
        for (auto k : keys) press(k);
    }

    nlohmann::json dump() const { return dumpUi(engine.director.runningScene().get()); }
    nlohmann::json frame(int id) const { return testing_support::frameOf(dump(), id); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    int focusedControl(int frameId) const { return testing_support::focusedControlOf(dump(), frameId); }
    // The ids of the personal page's tiles, in grid order.
    std::vector<int> tiles() const {
        std::vector<int> ids;
        const nlohmann::json grid = frame(FRAME_GE_REN_CENTER);
        for (const auto& c : grid["controls"]) ids.push_back(c["id"]);
        return ids;
    }
    std::string sceneName() const {
        auto scene = engine.director.runningScene();
        return scene ? scene->name() : "";
    }
    // Every entry of the store that is not a cached reply or picture (their keys are
    // digits only), to show that reading the viewing records changed none.
    std::string recordsContent() {
        return store.query("SELECT key,value FROM data WHERE key GLOB '*[^0-9]*' ORDER BY key;");
    }

    ::classify& list = geRen.classify;
    SettingUpLeft& settings = sheZhi.settingUpLeft;

private:
    PersonalPagesBox(std::vector<catalog::Fault> faults, const std::optional<std::string>& serviceUrl)
        : CatalogService(std::move(faults)), TestBox(Display::Headless, serviceUrl.value_or(server->baseUrl())),
          HomePagesModules(static_cast<TestBox&>(*this)) {
        bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
        openStorage();
        userDefault.open(dataDir() + "/" + platform::UserDefault::kFileName);
        services.load();
    }
};
