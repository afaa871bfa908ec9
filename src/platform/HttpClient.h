#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

namespace detail { struct HttpTransfer; }

using RequestId = std::uint64_t;

struct HttpRequest {
    // The address as the caller has it; it is percent-encoded for the wire only.
    std::string url;
    // Non-empty: the body goes into this file (through a temporary file beside it, made
    // when the transfer starts, renamed on a 200 reply and removed otherwise) and
    // onComplete gets an empty body. Files are asked for without compression.
    std::string filePath;
    // A long download has no total time-out; it fails instead when it stalls.
    bool longDownload = false;

    // The reply arrived: its HTTP status (any, not only 200) and its body, decoded from
    // gzip when the server compressed it.
    std::function<void(long status, const std::string& body)> onComplete;
    // No reply: no connection, time-out, stall, transport or file error, or a body larger
    // than the client's limits.
    std::function<void(const std::string& reason)> onFailure;
    // Bytes received so far and the expected total (0 while unknown); at most one event
    // per transfer per poll.
    std::function<void(std::int64_t received, std::int64_t total)> onProgress;
};

// GET requests on libcurl's multi interface, driven from the UI thread: nothing runs in
// the background, and every callback runs inside poll() or drainAll(), one at a time, on
// the caller's thread. Callbacks may start new requests and cancel any request. The
// client must not be destroyed from inside one of its own callbacks.
//
// Each host gets a few transfers at once, as browsers allow it connections, counted
// apart for replies and for downloads so that a page's reply never waits behind its
// pictures; the rest wait their turn in the order they were asked for.
class HttpClient {
public:
    struct Limits {
        // What a reply may hold once decoded: replies run to a few kilobytes.
        std::int64_t replyBytes = 4 << 20;
        // What a download may write: a picture of the largest size that is shown.
        std::int64_t fileBytes = 16 << 20;
        // What a long download (an update) may write; its owner also checks the free
        // space as the file grows.
        std::int64_t longDownloadBytes = std::int64_t{2} << 30;
        // Replies, and downloads, in flight at once to one host.
        int transfersPerHost = 6;
    };

    struct Timeouts {
        long connectMs = 10'000;
        long totalMs = 30'000;
        // Stall detection for long downloads: fail when fewer than stallBytesPerSecond
        // arrive per second for stallSeconds.
        long stallBytesPerSecond = 1;
        long stallSeconds = 30;
    };

    HttpClient();
    ~HttpClient(); // cancels what is in flight; no callback runs afterwards
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Apply to requests asked for afterwards.
    void setTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }
    const Timeouts& timeouts() const { return timeouts_; }
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    // Starts a request and returns its id (never 0). No callback runs before the next
    // poll(), not even for a request that fails at once.
    RequestId get(HttpRequest request);
    // Drops the request: its callbacks never run, a partial file is removed. False when
    // the id is unknown or already finished.
    bool cancel(RequestId id);

    // Non-blocking: moves every transfer forward and delivers what has finished.
    void poll();
    // Blocking: runs until nothing is in flight, including requests that callbacks start
    // meanwhile. Each request is bounded by its own time-out; `giveUp`, asked between
    // waits of at most a tenth of a second, ends it early (the program is stopping).
    void drainAll(const std::function<bool()>& giveUp = {});
    // Requests asked for whose callback has not run yet, waiting ones included.
    std::size_t inFlight() const { return active_.size() + finished_.size() + waiting_.size(); }

private:
    using Transfer = detail::HttpTransfer;
    struct Host {
        int running = 0;                // transfers holding a turn, until delivered
        std::deque<RequestId> waiting;  // in the order asked; cancelled ones are skipped
    };

    void start(std::unique_ptr<Transfer> transfer);
    void startWaiting();
    void release(Transfer& transfer);
    void deliverProgress();
    void collectFinished();
    void deliver(Transfer& transfer);
    void detach(Transfer& transfer);

    void* multi_ = nullptr; // made with the first request
    std::string curlMissing_; // why libcurl could not be loaded
    Timeouts timeouts_;
    Limits limits_;
    RequestId nextId_ = 1;
    std::map<std::string, Host> hosts_;
    std::map<RequestId, std::unique_ptr<Transfer>> waiting_;
    std::map<RequestId, std::unique_ptr<Transfer>> active_;
    std::deque<std::unique_ptr<Transfer>> finished_;
};

} // namespace platform
