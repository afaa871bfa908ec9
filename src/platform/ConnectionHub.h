#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// The connections of an HTTP server, and the workers that answer their requests. A
// connection holds no worker while it is idle, while the header of its next request is
// still arriving, or while its client has yet to take the reply: one thread watches all of
// them, gathers each header, hands only a complete one to a worker, and sends what the
// worker's reply left unsent. A connection is answered one request at a time, the next
// only once the last reply has gone out. Slow, idle or unread clients, however many, thus
// never keep a request waiting for a worker; each costs a file descriptor and the reply
// it has not taken, and those are bounded too.
class ConnectionHub {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        int workers = 16;
        // How long a connection may take to send the whole header of its next request,
        // counted from the moment it is ready for one: accepted, or its last reply sent.
        // An idle connection kept alive is closed at the same moment.
        std::chrono::milliseconds requestWait{5000};
        std::size_t maxHeaderBytes = 16 * 1024;
        // Past this many open connections, the one that has waited longest for a request
        // is closed.
        std::size_t maxConnections = 1024;
        // The unsent part of one reply the hub keeps for its client, sending it as the
        // client takes it; a reply larger than this is written by its worker until no
        // more than this is left.
        std::size_t maxReplyKept = std::size_t{1} << 20;
        // The unsent replies of all connections together; past it the connection whose
        // reply has waited longest is dropped.
        std::size_t maxRepliesKept = std::size_t{64} << 20;
        // Requests that take a worker long (told by their header), of which no more than
        // `maxCostlyAtOnce` are answered at once: the other workers stay free for the rest,
        // however many costly ones wait. Empty: none is.
        std::function<bool(std::string_view header)> costly;
        int maxCostlyAtOnce = 1;
        // The steady clock when empty; tests give a clock of their own.
        std::function<Clock::time_point()> now;
    };

    struct Connection {
        int fd = -1;
        std::string input;  // read from the socket and not consumed yet
        std::string output; // of the last reply, what the client has not taken yet
        int served = 0;     // requests answered on it
        Clock::time_point deadline;
        // Set by whoever serves the request: by when the rest of its reply must have gone,
        // and how long the client may take nothing of it meanwhile.
        Clock::time_point replyDeadline = Clock::time_point::max();
        std::chrono::milliseconds replyStall{5000};
        bool closeAfterReply = false;
        bool costly = false; // the request waiting to be answered
    };

    // Answers the request whose header is at the start of `connection.input`, taking out
    // what it consumes, and leaving in `connection.output` what the client did not take
    // at once; true to keep the connection for another request. Runs on a worker.
    using Serve = std::function<bool(Connection& connection)>;

    ConnectionHub(Options options, Serve serve);
    ~ConnectionHub(); // stops
    ConnectionHub(const ConnectionHub&) = delete;
    ConnectionHub& operator=(const ConnectionHub&) = delete;

    void start();
    // Closes every connection once the requests being answered are done. Answers in
    // progress should be cut short by whoever serves them.
    void stop();

    // Takes over an accepted socket. Any thread.
    void adopt(int fd);
    // Looks at the clock again, after the one given in the options moved.
    void wake();
    std::size_t openConnections() const { return open_; }
    // Of those, the ones waiting for (the rest of) a request header.
    std::size_t waitingConnections() const { return waiting_; }
    // Of those, the ones whose client has not taken all of its reply yet.
    std::size_t sendingConnections() const { return sending_; }

private:
    using Owned = std::unique_ptr<Connection>;

    void watch();
    void work();
    // Hands a connection whose request header is complete to the workers. Under the lock.
    void queueRequest(Owned connection);
    // The first request a worker may take now; end() when none. Under the lock.
    std::deque<Owned>::iterator nextServable();
    bool gather(Connection& connection); // false: close it
    bool sendKept(Connection& connection, Clock::time_point now); // false: close it
    void closeOldestReply(std::vector<Owned>& watched);
    void closeConnection(Connection& connection);
    void closeOldestIdle(std::vector<Owned>& waiting);
    Clock::time_point now() const { return options_.now(); }

    Options options_;
    Serve serve_;
    int wakeFd_ = -1;
    std::atomic<std::size_t> open_{0}, waiting_{0}, sending_{0};

    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false, stopping_ = false;
    std::vector<Owned> incoming_;      // for the watcher: adopted, or back from a worker
    std::deque<Owned> requests_;       // for the workers: a whole header has arrived
    int costlyRunning_ = 0;
    std::thread watcher_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
