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

void ConnectionHub::closeOldestIdle(std::vector<Owned>& watched) {
    auto oldest = std::min_element(watched.begin(), watched.end(),
                                   [](const Owned& a, const Owned& b) { return a->deadline < b->deadline; });
    if (oldest == watched.end()) return;
    closeConnection(**oldest);
    watched.erase(oldest);
}

void ConnectionHub::closeOldestReply(std::vector<Owned>& watched) {
    auto oldest = watched.end();
    for (auto it = watched.begin(); it != watched.end(); ++it)
        if (!(*it)->output.empty() && (oldest == watched.end() || (*it)->replyDeadline < (*oldest)->replyDeadline))
            oldest = it;
    if (oldest == watched.end()) return;
    closeConnection(**oldest);
    watched.erase(oldest);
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

bool ConnectionHub::sendKept(Connection& c, Clock::time_point time) {
    while (!c.output.empty()) {
        const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.output.erase(0, static_cast<size_t>(n));
            // Each byte taken gives the client the time again, up to the reply's deadline.
            c.deadline = std::min(c.replyDeadline, time + c.replyStall);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void ConnectionHub::watch() {
    // Connections waiting for (the rest of) a request header, or for their client to take
    // the rest of a reply; owned by this thread alone.
    std::vector<Owned> watched;
    std::vector<pollfd> fds;
    auto count = [&] {
        std::size_t sending = 0, kept = 0;
        for (const auto& c : watched) {
            sending += !c->output.empty();
            kept += c->output.size();
        }
        sending_ = sending;
        waiting_ = watched.size() - sending;
        return kept;
    };
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            for (auto& c : incoming_) watched.push_back(std::move(c));
            incoming_.clear();
        }
        while (open_ > options_.maxConnections && !watched.empty()) closeOldestIdle(watched);
        while (count() > options_.maxRepliesKept) closeOldestReply(watched);

        fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
        Clock::time_point soonest = now() + std::chrono::seconds(1);
        for (const auto& c : watched) {
            fds.push_back(pollfd{c->fd, static_cast<short>(c->output.empty() ? POLLIN : POLLOUT), 0});
            soonest = std::min(soonest, c->deadline);
        }
        // With no connection watched there is no deadline to keep: only a new connection or
        // stop() (both wake this thread) can change anything, so an idle server sleeps.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now()).count() + 1;
        ::poll(fds.data(), fds.size(), watched.empty() ? -1 : static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
        if (fds[0].revents) {
            std::uint64_t ignored = 0;
            (void)!::read(wakeFd_, &ignored, sizeof ignored);
        }

        const Clock::time_point time = now();
        std::vector<Owned> stillWatched;
        for (size_t i = 0; i < watched.size(); ++i) {
            Owned& c = watched[i];
            const bool ready = fds[i + 1].revents != 0;
            const bool sending = !c->output.empty();
            bool open;
            if (sending) {
                open = !ready || sendKept(*c, time);
                // The reply has gone: the connection is ready for its next request, which
                // its client may have sent already.
                if (open && c->output.empty()) {
                    open = !c->closeAfterReply;
                    c->deadline = time + options_.requestWait;
                }
            } else {
                open = !ready || gather(*c);
            }
            if (open && c->output.empty() && headerComplete(c->input)) {
                --(sending ? sending_ : waiting_); // before a worker can answer it and hand it back
                {
                    std::lock_guard lock(mutex_);
                    queueRequest(std::move(c));
                }
                ready_.notify_all();
                continue;
            }
            if (open && time >= c->deadline) {
                if (c->output.empty() && !c->input.empty()) tell(c->fd, "408 Request Timeout");
                open = false; // a reply not taken in time is dropped with its connection
            }
            if (open)
                stillWatched.push_back(std::move(c));
            else
                closeConnection(*c);
        }
        watched.swap(stillWatched);
        count();
    }
    for (auto& c : watched) closeConnection(*c);
}

void ConnectionHub::queueRequest(Owned c) {
    c->costly = options_.costly && options_.costly(c->input);
    requests_.push_back(std::move(c));
}

std::deque<ConnectionHub::Owned>::iterator ConnectionHub::nextServable() {
    if (costlyRunning_ < options_.maxCostlyAtOnce) return requests_.begin();
    return std::find_if(requests_.begin(), requests_.end(), [](const Owned& c) { return !c->costly; });
}

void ConnectionHub::work() {
    for (;;) {
        Owned c;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || nextServable() != requests_.end(); });
            if (stopping_) return;
            const auto next = nextServable();
            c = std::move(*next);
            requests_.erase(next);
            costlyRunning_ += c->costly;
        }
        c->replyDeadline = Clock::time_point::max();
        const bool keep = serve_(*c);
        ++c->served;
        if (c->costly) {
            {
                std::lock_guard lock(mutex_);
                --costlyRunning_;
            }
            ready_.notify_all(); // a costly request that waited may be taken now
        }
        const bool unsent = !c->output.empty();
        if (!keep && !unsent) {
            closeConnection(*c);
            continue;
        }
        // What the client has not taken is the watcher's to send: the worker is free for
        // the next request at once, whoever is slow to read.
        c->closeAfterReply = !keep;
        c->deadline = unsent ? std::min(c->replyDeadline, now() + c->replyStall) : now() + options_.requestWait;
        // A client may have sent its next request already.
        const bool ready = !unsent && headerComplete(c->input);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                closeConnection(*c);
                continue;
            }
            if (ready)
                queueRequest(std::move(c));
            else
                incoming_.push_back(std::move(c));
        }
        if (ready)
            ready_.notify_all();
        else
            wake();
    }
}

}  // namespace platform
