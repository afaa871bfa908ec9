/*
 * Moves each connection between one watcher thread and a pool of workers. An adopted socket enters
 * the incoming list, from which the watcher takes it, polls it and collects input until a header
 * is complete; it then goes to the request queue, where a worker serves it and either closes it or
 * passes it back. One owner holds a connection at a time, so its fields need no lock; the mutex
 * guards the two lists and the start and stop flags. A write to the event descriptor gets the
 * watcher out of its poll, while the condition variable rouses workers.
 */
#include "platform/ConnectionHub.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// An empty line ends the header, whether its line ends are CRLF or bare LF.
bool headerComplete(const std::string& input) {
    return input.find("\r\n\r\n") != std::string::npos || input.find("\n\n") != std::string::npos;
}

// A last word before hanging up on a client that broke the rules.
void tell(int fd, const char* statusLine) {
    const std::string reply = std::string("HTTP/1.1 ") + statusLine + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

ConnectionHub::ConnectionHub(Options options, Serve serve) : options_(std::move(options)), serve_(std::move(serve)) {
    // Filled in here because now() calls the function without checking it for empty.
    if (!options_.now) options_.now = [] { return Clock::now(); };
    // Without a worker, complete requests would stay in the queue unanswered.
    options_.workers = std::max(1, options_.workers);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ConnectionHub::~ConnectionHub() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ConnectionHub::start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    watcher_ = std::thread([this] { watch(); });
    for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { work(); });
}

void ConnectionHub::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    // The flag is already set, so both kinds of thread find it when roused. The lock is released
    // before joining, since they need the mutex to see the flag and leave. Only after the joins
    // are the connections left in the lists closed.
    wake();
    ready_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    std::lock_guard lock(mutex_);
    for (auto& c : incoming_) closeConnection(*c);
    for (auto& c : requests_) closeConnection(*c);
    incoming_.clear();
    requests_.clear();
}

void ConnectionHub::adopt(int fd) {
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->deadline = now() + options_.requestWait;
    // Counted before the connection is handed over, because the watcher could close it at once and
    // count it out again.
    ++open_;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            incoming_.push_back(std::move(c));
            c = nullptr;
        }
    }
    // Still set only when the hub is stopping; the socket was taken over, so it is closed here.
    if (c) closeConnection(*c);
    wake();
}

void ConnectionHub::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void ConnectionHub::closeConnection(Connection& c) {
    // The descriptor is set to -1 after closing, so a second call neither closes it again nor
    // lowers the count twice.
    if (c.fd < 0) return;
    --open_; // first: whoever sees the connection closed sees it counted out
    ::close(c.fd);
    c.fd = -1;
}

void ConnectionHub::closeOldestIdle(std::vector<Owned>& waiting) {
    // Each deadline is its starting moment plus the same wait, so the earliest deadline belongs to
    // the connection that has waited longest.
    auto oldest = std::min_element(waiting.begin(), waiting.end(),
                                   [](const Owned& a, const Owned& b) { return a->deadline < b->deadline; });
    if (oldest == waiting.end()) return;
    closeConnection(**oldest);
    waiting.erase(oldest);
}

bool ConnectionHub::gather(Connection& c) {
    char buffer[4096];
    // The size is tested before each read, so input can pass the limit by up to one buffer: with a
    // limit of 16384 bytes it may reach 20480.
    while (c.input.size() <= options_.maxHeaderBytes) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            c.input.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // The socket is drained for now. True only means the connection stays open; the watcher
        // checks separately whether the header is complete.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        // Closed by the client, or broken; a client that sent its request whole and then
        // closed its side still gets the reply.
        return n == 0 && headerComplete(c.input);
    }
    // Input beyond the limit is accepted if it holds a whole header, as the excess may be a body
    // or further requests.
    if (headerComplete(c.input)) return true;
    tell(c.fd, "431 Request Header Fields Too Large");
    return false;
}

void ConnectionHub::watch() {
    // Connections waiting for (the rest of) a request header, owned by this thread alone.
    std::vector<Owned> waiting;
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& c : incoming_) waiting.push_back(std::move(c));
            incoming_.clear();
        }
        while (open_ > options_.maxConnections && !waiting.empty()) closeOldestIdle(waiting);
        waiting_ = waiting.size();

        // Slot 0 is the wake descriptor, so waiting[i] is matched by fds[i + 1]. The waiting list
        // must keep its order and size until the results are read.
        fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
        // The poll lasts until the nearest deadline, but about a second at most. The conversion to
        // milliseconds drops fractions, hence the extra one: with 0.4 ms left it waits 1 ms
        // instead of spinning on 0.
        Clock::time_point soonest = now() + std::chrono::seconds(1);
        for (const auto& c : waiting) {
            fds.push_back(pollfd{c->fd, POLLIN, 0});
            soonest = std::min(soonest, c->deadline);
        }
        // With no connection waiting there is no deadline to keep: only a new connection or
        // stop() (both wake this thread) can change anything, so an idle server sleeps.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now()).count() + 1;
        ::poll(fds.data(), fds.size(), waiting.empty() ? -1 : static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (fds[0].revents) {
            std::uint64_t count = 0;
            (void)!::read(wakeFd_, &count, sizeof count);
        }

        const Clock::time_point time = now();
        std::vector<Owned> stillWaiting;
        for (size_t i = 0; i < waiting.size(); ++i) {
            Owned& c = waiting[i];
            bool open = !fds[i + 1].revents || gather(*c);
            // Tested before the deadline, so a header completed in this round is still served even
            // if its time has just run out.
            if (open && headerComplete(c->input)) {
                --waiting_; // before a worker can answer it and hand it back
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(std::move(c));
                }
                ready_.notify_one();
                continue;
            }
            if (open && time >= c->deadline) {
                // A client that sent part of a request is told why; one that sent nothing is
                // closed without a reply.
                if (!c->input.empty()) tell(c->fd, "408 Request Timeout");
                open = false;
            }
            if (open) {
                stillWaiting.push_back(std::move(c));
            } else {
                --waiting_;
                closeConnection(*c);
            }
        }
        waiting.swap(stillWaiting);
        waiting_ = waiting.size();
    }
    // The loop leaves only at its top, where this list holds every connection the watcher still
    // owns.
    for (auto& c : waiting) closeConnection(*c);
}

void ConnectionHub::work() {
    for (;;) {
        Owned c;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            // Stopping takes priority over queued requests; those are left for stop() to close.
            if (stopping_) return;
            c = std::move(requests_.front());
            requests_.pop_front();
        }
        // Runs without the lock, so a slow answer holds up neither the watcher nor the other
        // workers.
        const bool keep = serve_(*c);
        ++c->served;
        if (!keep) {
            closeConnection(*c);
            continue;
        }
        c->deadline = now() + options_.requestWait;
        // A client may have sent its next request already.
        const bool ready = headerComplete(c->input);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                closeConnection(*c);
                continue;
            }
            // A next header already read into the input goes straight back to the workers. Its
            // bytes have left the socket, so they would not make the watcher's poll return.
            if (ready)
                requests_.push_back(std::move(c));
            else
                incoming_.push_back(std::move(c));
        }
        if (ready)
            ready_.notify_one();
        else
            wake();
    }
}

}  // namespace platform
