#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "app/ControlAddress.h"
#include "app/ControlRequest.h"

namespace httplib {
struct Request;
struct Response;
} // namespace httplib
namespace platform {
class HubServer;
}
class UiInbox;

// The portal's control server: remote keys, the UI tree, a screenshot, over HTTP. Its
// threads never touch the scene graph. Each request that passes the checks is handed to
// the UI thread through the inbox, run there between events, and answered once it has
// run; the waiting and the sending happen on the server's threads, so a slow client never
// holds up the UI, and the connection handling (a deadline for each header, idle
// connections closed, a bounded number of connections and workers) keeps one client from
// blocking the others.
class ControlServer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Runs a command on the UI thread; `arrived` is when its request had been read.
    using Run = std::function<ControlReply(const ControlCommand& command, TimePoint arrived)>;

    struct Settings {
        ControlAddress address;
        // What every request must carry as "Authorization: Bearer TOKEN"; empty: nothing is
        // asked, and only requests no web page could have sent are taken.
        std::string token;
        // A request the UI thread has not taken up by then is answered 503 and never runs.
        std::chrono::milliseconds uiWait{5000};
    };

    static constexpr int kWorkers = 4;
    static constexpr std::size_t kMaxConnections = 64;
    static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 4 * 1024;
    // For the whole header of a request, and the longest an idle connection is kept.
    static constexpr std::chrono::milliseconds kRequestWait{5000};
    // From a request read to the last byte of its answer sent, the wait for the UI included.
    static constexpr std::chrono::milliseconds kReplyDeadline{20000};
    // An answer the client does not take at once is kept and sent as it takes it, freeing
    // its worker: a screenshot whole (a 1920x1080 picture encodes to at most 8 MB), and a
    // few of them across all connections.
    static constexpr std::size_t kMaxAnswerKept = std::size_t{16} << 20;
    static constexpr std::size_t kMaxAnswersKept = std::size_t{64} << 20;
    // Screenshots take a worker a tenth of a second or more to encode: no more than these
    // are made at once, so that keys and queries never wait behind them.
    static constexpr int kScreenshotsAtOnce = kWorkers / 2;

    ControlServer(Settings settings, UiInbox& inbox, Run run);
    ~ControlServer(); // stops
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Binds and serves. Returns the port bound, or -1 with `error` saying why.
    int start(std::string* error);
    // On the UI thread: what still waits for it is answered 503, then serving ends.
    void stop();

private:
    struct Pending;

    void handle(const httplib::Request& request, httplib::Response& response);
    bool admitted(const httplib::Request& request, httplib::Response& response) const;
    ControlReply runOnUi(const ControlCommand& command, TimePoint arrived);

    Settings settings_;
    UiInbox& inbox_;
    Run run_;
    std::unique_ptr<platform::HubServer> http_;
    std::mutex pendingMutex_;
    std::set<std::shared_ptr<Pending>> pending_;
    bool stopping_ = false;
};
