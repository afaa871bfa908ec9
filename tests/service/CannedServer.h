/*
 * Runs a small HTTP server for tests that need to decide each reply and count what was asked.
 * Requests arrive on the server's threads while the test changes routes and reads the record, so
 * both are kept under one mutex. A request is first recorded, then matched by exact path, and
 * answered with 404 if no route fits.
 */
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A content service on a free 127.0.0.1 port with canned replies, in its own thread. It
// records every request it is sent (path and query parameters).
class CannedServer {
public:
    struct Seen {
        std::string path;
        std::multimap<std::string, std::string> params;
        // An absent parameter reads the same as an empty one.
        std::string param(const std::string& name) const {
            auto it = params.find(name);
            return it == params.end() ? std::string() : it->second;
        }
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    CannedServer() {
        server_.set_keep_alive_max_count(100);
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            seen_.push_back({req.path, {req.params.begin(), req.params.end()}});
            // Unhandled lets normal routing go on; recording at this stage means requests that end
            // in 404 count as hits too.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler is copied under the lock and run outside it, so it may itself call on()
            // or hits() without deadlock, and replacing a route does not disturb a reply under
            // way.
            Handler handler;
            {
                std::lock_guard lock(mutex_);
                auto it = routes_.find(req.path);
                if (it != routes_.end()) handler = it->second;
            }
            if (handler)
                handler(req, res);
            else
                res.status = 404;
        });
        // Binding before the thread starts fixes the port and lets a failure throw while there is
        // no thread to join.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listener for about 2 seconds at most (1000 steps of 2 ms).
        for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~CannedServer() {
        // stop() makes listen_after_bind return; without it join would not come back.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void on(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(handler);
    }
    // A 200 reply with this body.
    void reply(const std::string& path, std::string body, std::string type = "application/json") {
        on(path, [body = std::move(body), type = std::move(type)](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, type.c_str());
        });
    }

    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& s : seen_) n += s.path == path;
        return n;
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return base() + path; }

private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::vector<Seen> seen_;
    int port_ = 0;
    std::thread thread_;
};
