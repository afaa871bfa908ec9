#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <httplib.h>

#include "CatalogService.h"
#include "HeadlessEngine.h"
#include "RunningPortal.h"

namespace {

// The port of "control: listening on http://ADDR:PORT...".
int portIn(const std::string& line) {
    const auto address = line.find("http://");
    const auto colon = address == std::string::npos ? address : line.find(':', address + 7);
    return colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
}

} // namespace

// The program's own options, log and token file, as an operator meets them.
TEST(ControlProgram, ListensWhereToldNamesItsPortAndShowsANewTokenOnce) {
    testing_support::CatalogService catalogue;
    const std::string dir = testing_support::temporaryDir("control-program");
    const std::vector<std::string> args = {"--headless",
                                           "--service",
                                           catalogue.server->baseUrl(),
                                           "--data",
                                           dir + "/data",
                                           "--res",
                                           testing_support::resourceDir(),
                                           "--control",
                                           "127.0.0.2:0"};
    const std::string file = dir + "/data/control-token";
    std::string token;
    {
        RunningPortal portal(args);
        const std::string listening = portal.lineWith("control: listening on http://127.0.0.2:");
        ASSERT_FALSE(listening.empty());
        std::getline(std::ifstream(file), token);
        ASSERT_EQ(token.size(), 64u);
        // The port is taken from the line itself, so this checks the wording around it and that
        // the line names the token's file.
        EXPECT_EQ(listening, "control: listening on http://127.0.0.2:" + std::to_string(portIn(listening)) +
                                 ", requests carry the token in " + file);
        int shown = 0;
        for (const auto& line : portal.lines()) shown += line.find(token) != std::string::npos;
        EXPECT_EQ(shown, 1);

        httplib::Client client("127.0.0.2", portIn(listening));
        client.set_read_timeout(30, 0);
        auto refused = client.Get("/query/device");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401);
        auto device = client.Get("/query/device", {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(device);
        EXPECT_EQ(device->status, 200);
        EXPECT_NE(device->body.find("\"version\":\"1.0.0\""), std::string::npos) << device->body;
    }
    // The next start takes the same token from its file, and shows it nowhere.
    RunningPortal again(args);
    const std::string listening = again.lineWith("control: listening on");
    ASSERT_FALSE(listening.empty());
    // A failed ASSERT above would have left the test, so the token has its 64 characters here; an
    // empty one would be found in every line.
    for (const auto& line : again.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    httplib::Client client("127.0.0.2", portIn(listening));
    client.set_read_timeout(30, 0);
    auto device = client.Get("/query/device", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(device);
    EXPECT_EQ(device->status, 200);
}
