#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "RecordingScenes.h"
#include "ServiceModules.h"
#include "TestBox.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "personal/HomeScene_ChaZhao.h"
#include "personal/ImportAlter.h"
#include "personal/classify_find.h"
#include "personal/search.h"
#include "toolkit/UiDump.h"

// The search scene with its keypad and category box on a headless test box, against the
// demo catalogue (or any other service), with the roads to other scenes recorded.
struct SearchBox : testing_support::CatalogService, testing_support::TestBox {
    explicit SearchBox(std::vector<catalog::Fault> faults = {})
        : SearchBox(std::move(faults), std::string()) {}
    // Against another service at `serviceUrl`; the demo catalogue still runs beside it.
    SearchBox(std::vector<catalog::Fault> faults, const std::string& serviceUrl)
        : CatalogService(std::move(faults)),
          TestBox(Display::Headless, serviceUrl.empty() ? server->baseUrl() : serviceUrl) {
        bridgeSlot->setDeviceId("aa:bb:cc:dd:ee:ff");
    }

    // The search scene running, as the home scene's search tile opens it.
    void open() {
        openStorage();
        services.load();
        engine.director.runWithScene(scene.create());
        settle();
    }

    // The remote keys that type `text` (letters and digits) on the keypad from wherever its
    // focus is, each letter through its pop-up.
    void type(const std::string& text) {
        for (char c : text) {
            int key = 0;
            std::size_t place = 0;
            if (c == '0') key = 11;
            for (int k = 1; k <= 9 && key == 0; ++k) {
                auto found = ImportAlter::charactersOf(k).find(c);
                if (found != std::string_view::npos) key = k, place = found;
            }
            ASSERT_NE(key, 0) << "no key types " << c;
            goToKey(key);
            press(engine::Key::Enter);
            if (key == 1 || key == 11) continue;
            static constexpr engine::Key pick[] = {engine::Key::Enter, engine::Key::Left, engine::Key::Up,
                                                   engine::Key::Right, engine::Key::Down};
            press(pick[place]);
        }
    }
    // Moves the keypad's focus to `key` with the left key, which runs round all fourteen
    // keys whether or not a search has been answered.
    void goToKey(int key) {
        for (int i = 0; i < search::kKeyCount && keypad.AtConfirmNum != key; ++i) press(engine::Key::Left);
        ASSERT_EQ(keypad.AtConfirmNum, key);
    }
    // Types `text` and presses the magnifier without waiting for the reply.
    void askFor(const std::string& text) {
        type(text);
        goToKey(search::kMagnifier);
        engine.director.dispatchKey(engine::Key::Enter);
    }
    // Types `text` and presses the magnifier; the reply is in when it returns.
    void searchFor(const std::string& text) {
        askFor(text);
        http.drainAll();
        settle();
    }

    std::string sceneName() const {
        auto running = engine.director.runningScene();
        return running ? running->name() : "";
    }
    nlohmann::json dump() const { return dumpUi(engine.director.runningScene().get()); }
    int focusedFrame() const { return testing_support::focusedFrameOf(dump()); }
    nlohmann::json tiles() const { return testing_support::frameOf(dump(), HomeScene_ChaZhao::kCenterFrame)["controls"]; }
    int focusedTile() const { return testing_support::focusedControlOf(dump(), HomeScene_ChaZhao::kCenterFrame); }
    // A visible sprite of the running scene shows this picture.
    bool shows(const std::string& image) const {
        const nlohmann::json shown = dump();
        for (const auto& s : shown["sprites"])
            if (s["image"] == image) return true;
        return false;
    }
    std::string input() const { return keypad.ContMessage->string(); }
    std::string caption() const { return keypad.Result->string(); }
    std::string categoryText() const { return classify.Content->string(); }
    const std::vector<testing_support::RecordingScenes::Road>& roads() const { return scenes.roads; }

    testing_support::ServiceModules services{*this};
    Request& request = services.request;
    testing_support::RecordingScenes scenes;
    HomeScene_ChaZhao scene{engine, request, scenes, keypad, classify};
    search keypad{engine, scene, importAlter, classify};
    ImportAlter importAlter{keypad};
    classify_find classify{engine, scene};
};
