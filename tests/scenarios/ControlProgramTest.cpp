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

namespace {

// The real program started with its log on a pipe that the test reads line by line.
class RunningPortal {
public:
    explicit RunningPortal(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(PORTAL_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PORTAL_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        log_ = fds[0];
    }
    ~RunningPortal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (log_ >= 0) ::close(log_);
    }

    // Reads the log until a line containing `text` has come, and returns that line; empty
    // when the program ends first (or, as a guard only, a minute passes without a line).
    std::string lineWith(const std::string& text) {
        for (;;) {
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                lines_.push_back(line);
                if (line.find(text) != std::string::npos) return line;
            }
            pollfd p{log_, POLLIN, 0};
            char buffer[4096];
            ssize_t n = 0;
            if (::poll(&p, 1, 60000) <= 0 || (n = ::read(log_, buffer, sizeof buffer)) <= 0) return {};
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }
    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    pid_t pid_ = -1;
    int log_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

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
    for (const auto& line : again.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    httplib::Client client("127.0.0.2", portIn(listening));
    client.set_read_timeout(30, 0);
    auto device = client.Get("/query/device", {{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(device);
    EXPECT_EQ(device->status, 200);
}
