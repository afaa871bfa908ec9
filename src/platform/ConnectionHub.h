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
#include <thread>
#include <vector>

namespace platform {

// The connections of an HTTP server, and the workers that answer their requests. A
// connection holds no worker while it is idle or while the header of its next request is
// still arriving: one thread watches all of them, gathers each header, and hands only a
// complete one to a worker. Slow or idle clients, however many, thus never keep a request
// waiting for a worker; each costs a file descriptor, and those are bounded too.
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
        // The steady clock when empty; tests give a clock of their own.
        std::function<Clock::time_point()> now;
    };

    struct Connection {
        int fd = -1;
        std::string input; // read from the socket and not consumed yet
        int served = 0;    // requests answered on it
        Clock::time_point deadline;
    };

    // Answers the request whose header is at the start of `connection.input`, taking out
    // what it consumes; true to keep the connection for another request. Runs on a worker.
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

private:
    using Owned = std::unique_ptr<Connection>;

    void watch();
    void work();
    bool gather(Connection& connection); // false: close it
    void closeConnection(Connection& connection);
    void closeOldestIdle(std::vector<Owned>& waiting);
    Clock::time_point now() const { return options_.now(); }

    Options options_;
    Serve serve_;
    int wakeFd_ = -1;
    std::atomic<std::size_t> open_{0}, waiting_{0};

    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false, stopping_ = false;
    std::vector<Owned> incoming_;      // for the watcher: adopted, or back from a worker
    std::deque<Owned> requests_;       // for the workers: a whole header has arrived
    std::thread watcher_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
