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
    // Non-empty: the body goes into this file (through a temporary file beside it that is
    // renamed on a 200 reply and removed otherwise) and onComplete gets an empty body.
    std::string filePath;
    // A long download has no total time-out; it fails instead when it stalls.
    bool longDownload = false;

    // The reply arrived: its HTTP status (any, not only 200) and its body, decoded from
    // gzip when the server compressed it.
    std::function<void(long status, const std::string& body)> onComplete;
    // No reply: no connection, time-out, stall, transport or file error.
    std::function<void(const std::string& reason)> onFailure;
    // Bytes received so far and the expected total (0 while unknown); at most one event
    // per transfer per poll.
    std::function<void(std::int64_t received, std::int64_t total)> onProgress;
};

// GET requests on libcurl's multi interface, driven from the UI thread: nothing runs in
// the background, and every callback runs inside poll() or drainAll(), one at a time, on
// the caller's thread. Callbacks may start new requests and cancel any request. The
// client must not be destroyed from inside one of its own callbacks.
class HttpClient {
public:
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

    // Applies to requests started afterwards.
    void setTimeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }
    const Timeouts& timeouts() const { return timeouts_; }

    // Starts a request and returns its id (never 0). No callback runs before the next
    // poll(), not even for a request that fails at once.
    RequestId get(HttpRequest request);
    // Drops the request: its callbacks never run, a partial file is removed. False when
    // the id is unknown or already finished.
    bool cancel(RequestId id);

    // Non-blocking: moves every transfer forward and delivers what has finished.
    void poll();
    // Blocking: runs until nothing is in flight, including requests that callbacks start
    // meanwhile. Each request is bounded by its own time-out.
    void drainAll();
    // Requests started whose callback has not run yet.
    std::size_t inFlight() const { return active_.size() + finished_.size(); }

private:
    using Transfer = detail::HttpTransfer;

    void deliverProgress();
    void collectFinished();
    void deliver(Transfer& transfer);
    void detach(Transfer& transfer);

    void* multi_ = nullptr;
    Timeouts timeouts_;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> active_;
    std::deque<std::unique_ptr<Transfer>> finished_;
};

} // namespace platform
