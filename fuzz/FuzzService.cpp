/*
 * Answers the portal's HTTP requests on a loopback port, trying the bytes set by serve() first,
 * then the fixed patch, the one picture and last the catalogue. The constructor binds the port
 * before it starts the listening thread, and the destructor stops the server before joining that
 * thread. The caller's thread sets the served paths and body while the server's threads read them,
 * so these and the hit count are guarded by one mutex.
 */
#include "FuzzService.h"

#include <httplib.h>

#include "catalog/SigningKey.h"
#include "catalog/UpdatePackage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace fuzzing {

namespace {

// A request that came through a proxy names the whole address ("http://host/path"); the
// path is what follows the host.
std::string pathOf(const std::string& target) {
    std::string path = target;
    if (const auto scheme = path.find("://"); scheme != std::string::npos && path.rfind("http", 0) == 0) {
        const auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    if (const auto query = path.find('?'); query != std::string::npos) path.resize(query);
    return path;
}

} // namespace

catalog::VersionOffer FuzzService::offer() {
    catalog::VersionOffer o;
    o.version = "1.0.1";
    o.keySeedHex = std::string(64, '7');
    return o;
}

const catalog::UpdateFile& FuzzService::patch() {
    // Built on the first call and then shared; C++ lets one thread initialise it while others
    // wait, as answer() may run on several.
    static const catalog::UpdateFile file = [] {
        catalog::UpdateFile f;
        f.path = "/update/patch";
        f.contentType = "application/gzip";
        f.bytes = catalog::makePatchArchive(offer().version, {{"Common/Logo.png", "\x89PNG\r\n\x1a\n"}});
        f.sha256Hex = catalog::sha256Hex(f.bytes);
        f.signatureHex = catalog::SigningKey::fromSeedHex(offer().keySeedHex)->signHex(f.bytes);
        return f;
    }();
    return file;
}

FuzzService::FuzzService(std::string picture)
    : catalogue_(catalog::Catalogue::kDefaultSeed, offer()), picture_(std::move(picture)),
      server_(std::make_unique<httplib::Server>()) {
    server_->set_keep_alive_max_count(100000);
    server_->set_tcp_nodelay(true);
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fuzz service cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to about five seconds (5000 times 1 ms) for the server to run, then goes on either
    // way.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FuzzService::~FuzzService() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void FuzzService::serve(std::set<std::string> paths, std::string body) {
    std::lock_guard lock(mutex_);
    paths_ = std::move(paths);
    body_ = std::move(body);
    hits_ = 0;
}

int FuzzService::hits() const {
    std::lock_guard lock(mutex_);
    return hits_;
}

void FuzzService::answer(const httplib::Request& req, httplib::Response& res) {
    const std::string path = pathOf(req.path);
    if (std::getenv("PORTAL_FUZZ_LOG")) std::fprintf(stderr, "fuzz service: %s -> %s\n", req.path.c_str(), path.c_str());
    {
        std::lock_guard lock(mutex_);
        // The body is copied into the response under the lock, so a later serve() cannot change a
        // reply being sent.
        if (paths_.count(path)) {
            ++hits_;
            res.set_content(body_, "application/json; charset=utf-8");
            return;
        }
    }
    if (path == patch().path) {
        res.set_content(patch().bytes, patch().contentType.c_str());
        return;
    }
    // A prefix test: rfind from position 0 can match only at the start.
    if (path.rfind("/img/", 0) == 0) {
        res.set_content(picture_, "image/png");
        return;
    }
    catalog::Query query(req.params.begin(), req.params.end());
    catalog::Reply reply = catalogue_.handle(path, query, kBase);
    res.status = reply.status;
    res.set_content(reply.bytes(), reply.contentType.c_str());
}

} // namespace fuzzing
