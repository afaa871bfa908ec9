#include "catalog/CatalogServer.h"

#include "platform/HubServer.h"

#include <httplib.h>

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace catalog {

using platform::ConnectionHub;
using platform::HubServer;

namespace {

using namespace std::chrono_literals;

std::string errorBody(int status, const std::string& message) {
    return Replies::error(status, message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Host headers end up inside the addresses we hand out; accept only plain host names,
// addresses and ports.
bool plainHost(const std::string& h) {
    return !h.empty() && h.size() <= 255 &&
           h.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") == std::string::npos;
}

// The HTTP library does not hand its socket to handlers; dropping a connection without a
// word shuts down the socket of the request being answered under the library.
void hangUp() {
    if (const int fd = HubServer::currentSocket(); fd >= 0) shutdown(fd, SHUT_RDWR);
}

ConnectionHub::Options hubOptions(const ServerOptions& options) {
    ConnectionHub::Options hub;
    hub.workers = options.threads;
    // Room under the process's limit of open files for the files and sockets besides the
    // connections, so that a new connection can still be accepted once old ones are closed.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128)
        hub.maxConnections = std::min<std::size_t>(hub.maxConnections, files.rlim_cur - 64);
    return hub;
}

const char* kNotJson = "<html><head><title>503</title></head><body>服务维护中</body></html>";
const char* kWrongShape = R"({"errorcode":"none","total":"many","data":"wrong shape"})";
constexpr size_t kDripPieces = 64;

}  // namespace

CatalogServer::CatalogServer(ServerOptions options, std::shared_ptr<Sleeper> sleeper)
    : options_(std::move(options)),
      sleeper_(sleeper ? std::move(sleeper) : std::make_shared<RealSleeper>()),
      service_(options_.seed, options_.offer),
      http_(std::make_unique<HubServer>(hubOptions(options_))) {
    for (const Fault& f : options_.faults) faults_.add(f);
    for (const auto& [id, total] : options_.episodeTotals) service_.setEpisodeTotal(id, total);
    if (!options_.mediaFile.empty()) {
        std::ifstream in(options_.mediaFile, std::ios::binary);
        service_.setMediaFile(std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

CatalogServer::~CatalogServer() { stop(); }

bool CatalogServer::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (port_ > 0) return fail("already started");
    // Headers and body leave in separate writes; without this, Nagle's algorithm and the
    // client's delayed acknowledgement hold every small reply back by some 40 ms.
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(64 * 1024);
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Requests the library itself refused (a malformed request line, an unknown method)
        // get the same JSON error as ours.
        if (res.body.empty()) res.set_content(errorBody(res.status, res.status == 400 ? "bad request" : "error"),
                                              "application/json; charset=utf-8");
    });
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(errorBody(500, "internal error"), "application/json; charset=utf-8");
    });
    http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });

    port_ = http_->startServing(options_.bind, options_.port);
    if (port_ <= 0) {
        const std::string address = options_.port == 0 ? options_.bind : options_.bind + ":" + std::to_string(options_.port);
        return fail("cannot bind " + address + (http_->error().empty() ? "" : ": " + http_->error()));
    }
    return true;
}

bool CatalogServer::running() const { return http_->is_running(); }

void CatalogServer::stop() {
    if (port_ <= 0) return;
    sleeper_->interrupt();
    http_->stopServing();
}

std::string CatalogServer::baseUrl() const {
    const std::string host = options_.bind == "0.0.0.0" || options_.bind.empty() ? "127.0.0.1"
                             : options_.bind.find(':') != std::string::npos ? "[" + options_.bind + "]"
                                                                            : options_.bind;
    return "http://" + host + ":" + std::to_string(port_);
}

std::string CatalogServer::baseFor(const httplib::Request& req) const {
    if (!options_.publicBase.empty()) return options_.publicBase;
    const std::string host = req.get_header_value("Host");
    return plainHost(host) ? "http://" + host : baseUrl();
}

void CatalogServer::serve(const httplib::Request& req, httplib::Response& res) {
    const auto q = req.target.find('?');
    const std::string pathAndQuery =
        q == std::string::npos ? req.path : req.path + "?" + httplib::detail::decode_url(req.target.substr(q + 1), true);
    const std::optional<Fault> fault = faults_.take(req.path, pathAndQuery);

    if (fault && fault->delayMs > 0 && !sleeper_->sleepFor(std::chrono::milliseconds(fault->delayMs))) {
        hangUp();  // shutting down: do not answer late
        return;
    }
    if (fault && fault->drop) {
        hangUp();
        return;
    }
    if (fault && fault->status) {
        res.status = fault->status;
        res.set_content(errorBody(fault->status, "fault on demand"), "application/json; charset=utf-8");
        return;
    }

    if (fault && fault->redirect) {
        // Round and round: a client that follows redirects without a bound never gets out.
        res.status = 302;
        res.set_header("Location", req.target);
        res.set_content(errorBody(302, "moved"), "application/json; charset=utf-8");
        return;
    }

    Query query(req.params.begin(), req.params.end());
    Reply reply = service_.handle(req.path, query, baseFor(req));
    if (fault && (fault->notJson || fault->wrongShape)) {
        reply.status = 200;
        reply.shared.reset();
        reply.body = fault->notJson ? kNotJson : kWrongShape;
        reply.contentType = fault->notJson ? "text/html; charset=utf-8" : "application/json; charset=utf-8";
    }
    if (fault && fault->empty) {
        reply.status = 200;
        reply.shared.reset();
        reply.body.clear();
    }
    if (fault && fault->rewrite.any() && reply.status == 200) {
        reply.body = rewriteBody(fault->rewrite, reply.bytes());
        reply.shared.reset();
    }
    res.status = reply.status;
    if (fault && fault->dripMs > 0) {
        // A slow peer: the whole reply, but in small pieces with pauses between them.
        auto body = reply.shared ? reply.shared : std::make_shared<const std::string>(std::move(reply.body));
        const size_t pieces = std::max<size_t>(1, std::min<size_t>(body->size(), kDripPieces));
        const size_t piece = (body->size() + pieces - 1) / pieces;
        const auto pause = std::chrono::milliseconds(fault->dripMs / static_cast<int>(pieces));
        std::shared_ptr<Sleeper> sleeper = sleeper_;
        res.set_content_provider(body->size(), reply.contentType,
                                 [body, piece, pause, sleeper](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0 && !sleeper->sleepFor(pause)) return false;
                                     sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                                     return true;
                                 });
        return;
    }
    if (fault && (fault->truncate || fault->stallMs > 0)) {
        // Announce the whole body, send the first half, then (for a stall) go silent before
        // hanging up: what a client sees from a peer that dies or freezes mid-reply.
        auto body = reply.shared ? reply.shared : std::make_shared<const std::string>(std::move(reply.body));
        const int stallMs = fault->stallMs;
        std::shared_ptr<Sleeper> sleeper = sleeper_;
        res.set_content_provider(body->size(), reply.contentType,
                                 [body, stallMs, sleeper](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t half = body->size() / 2;
                                     if (offset < half) {
                                         sink.write(body->data() + offset, half - offset);
                                         return true;
                                     }
                                     if (stallMs > 0) sleeper->sleepFor(std::chrono::milliseconds(stallMs));
                                     return false;
                                 });
        return;
    }
    if (reply.shared) {
        auto body = reply.shared;
        res.set_content_provider(body->size(), reply.contentType, [body](size_t offset, size_t length, httplib::DataSink& sink) {
            sink.write(body->data() + offset, std::min(length, body->size() - offset));
            return true;
        });
    } else {
        res.set_content(std::move(reply.body), reply.contentType);
    }
}

}  // namespace catalog
