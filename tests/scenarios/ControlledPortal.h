#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "DumpQueries.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "app/UiInbox.h"

// A whole portal with its control server on, as a box runs it: headless on the real clock
// (the server's threads live in real time), against the demo catalogue, brought to the
// home scene. The test's own thread is the portal's UI thread: clients of the control
// server run on threads of their own while it serves them.
struct ControlledPortal : testing_support::CatalogService {
    explicit ControlledPortal(const std::string& control, const std::string& token = "") {
        Options o = testing_support::headlessPortalOptions(server->baseUrl());
        o.virtualTime = false;
        o.deviceId = "aa:bb:cc:dd:ee:ff";
        o.control = control;
        o.controlToken = token;
        portal = std::make_unique<Portal>(o);
        portal->engine().log.setStderr(false);
        portal->engine().log.startCapture();
        portal->start();
        // The hand-over to the home scene comes at the loading scene's 3-second tick.
        for (int i = 0; i < 600 && !(sceneName() == "HomeScene" && portal->isIdle()); ++i) portal->runFor(0.05);
        EXPECT_EQ(sceneName(), "HomeScene");
    }

    std::string sceneName() const {
        auto scene = portal->engine().director.runningScene();
        return scene ? scene->name() : "";
    }
    int port() const { return portal->controlPort(); }

    // Runs the portal until `client`, on a thread of its own, has finished. A guard only
    // bounds a broken run: the client's requests are answered as soon as they are run.
    void serveWhile(const std::function<void()>& client) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            client();
            done = true;
            portal->inbox().post([] {}); // ends the main loop's sleep
        });
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done && std::chrono::steady_clock::now() < guard) portal->runFor(0.05);
        thread.join();
        EXPECT_TRUE(done);
    }

    std::unique_ptr<Portal> portal;
};

// A client of the control server, with generous time-outs standing guard only.
inline std::unique_ptr<httplib::Client> controlClient(int port, const std::string& host = "127.0.0.1") {
    auto client = std::make_unique<httplib::Client>(host, port);
    client->set_connection_timeout(10, 0);
    client->set_read_timeout(30, 0);
    return client;
}

// The focused frame and its focused control, as a UI dump tells them.
inline std::pair<int, int> focusIn(const nlohmann::json& dump) {
    const int frame = testing_support::focusedFrameOf(dump);
    return {frame, testing_support::focusedControlOf(dump, frame)};
}
