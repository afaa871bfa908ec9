/*
 * Checks what VlcPlugin passes to the player bridge and what it logs, using a bridge that records
 * its calls. The whole recorded lists are compared where the text matters, so an extra call or log
 * line fails a test just as a missing one does. The last test goes through real requests to see
 * which device id reaches the server.
 */
#include <gtest/gtest.h>

#include "CannedServer.h"
#include "ServiceBox.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"

namespace {

TEST(PlayerBridge, PlaysPassThroughWithTheirBanners) {
    ServiceBox box{"http://127.0.0.1:1"};
    box.vlcPlugin.playVod("{\"url\":\"http://v/1.m3u8\"}");
    box.vlcPlugin.playLive("{\"url\":\"http://v/live\"}", "{\"data\":[]}");
    EXPECT_EQ(box.bridge->calls, (std::vector<std::string>{"playVod {\"url\":\"http://v/1.m3u8\"}",
                                                           "playLive {\"url\":\"http://v/live\"} | {\"data\":[]}"}));
    EXPECT_EQ(box.log(), (std::vector<std::string>{"========== playVod ==========", "========== playLive =========="}));
}

TEST(PlayerBridge, DeviceIdComesFromTheBridgeExceptOnPlatform3) {
    struct Case {
        int platform;
        std::string id;
        bool asksBridge;
    } cases[] = {{0, "aa:bb:cc:00:11:22", true}, {2, "aa:bb:cc:00:11:22", true}, {3, "00:00:00:00:00:00", false}};
    for (const auto& c : cases) {
        ServiceBox box{"http://127.0.0.1:1", c.platform};
        EXPECT_EQ(box.vlcPlugin.getLocalMacAddress(), c.id) << c.platform;
        EXPECT_EQ(box.bridge->calls.size(), c.asksBridge ? 1u : 0u) << c.platform;
        EXPECT_EQ(box.log(), (std::vector<std::string>{"========== VlcPlugin:getDeviceImei() ==========",
                                                       "==========mac:" + c.id}))
            << c.platform;
    }
}

TEST(PlayerBridge, RequestsCarryTheIdReadOnce) {
    CannedServer server;
    server.reply("/api", "{}");
    ServiceBox box{server.base()};
    box.prepareStorage();
    box.request.load();
    box.bridge->setImei("11:22:33:44:55:66"); // too late: the id is fixed for the process
    for (int i = 0; i < 2; ++i) box.request.HTTPRequest(Command::TuiJian, server.url("/api"), nullptr, false);
    box.settle();
    ASSERT_EQ(server.seen().size(), 2u);
    for (const auto& seen : server.seen()) EXPECT_EQ(seen.param("mac"), "aa:bb:cc:00:11:22");
    // Loading and two requests together ask the bridge for the id once.
    EXPECT_EQ(std::count(box.bridge->calls.begin(), box.bridge->calls.end(), "getDeviceImei"), 1);
}

} // namespace
