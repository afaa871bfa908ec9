#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "catalog/CatalogService.h"
#include "catalog/UpdateFiles.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace fuzzing {

// The content service a fuzzed portal talks to, on loopback in its own threads: the demo
// catalogue's replies for every address, except that the addresses of the paths under
// test get the bytes under test as a 200 body, and every picture is one small shipped
// picture (so that delivering pictures to tiles is exercised without making any).
//
// The portal reaches it through the proxy settings of the process (see FuzzPortal), so an
// address a fuzzed reply names reaches this service whatever host it names, and nothing
// leaves the machine.
class FuzzService {
public:
    // What replies name as the service: scheme and host of every address in them.
    static constexpr const char* kBase = "http://portal.fuzz";

    explicit FuzzService(std::string picture);

    // What the catalogue offers as an update: a patch for the portal's own version, signed
    // with a fixed key.
    static catalog::VersionOffer offer();
    // The patch served at "/update/patch": the same bytes and signature in every process
    // (the catalogue's own patch is drawn afresh by each), so that a version reply written
    // into the seeds at build time verifies when the fuzzer runs.
    static const catalog::UpdateFile& patch();
    ~FuzzService();
    FuzzService(const FuzzService&) = delete;
    FuzzService& operator=(const FuzzService&) = delete;

    int port() const { return port_; }
    // From now on requests for these paths (without the query) get `body`.
    void serve(std::set<std::string> paths, std::string body);
    // Every address back to the catalogue.
    void clear() { serve({}, {}); }
    // How many requests reached a path under test since the last serve().
    int hits() const;

    catalog::CatalogService& catalogue() { return catalogue_; }

private:
    void answer(const httplib::Request& req, httplib::Response& res);

    catalog::CatalogService catalogue_;
    std::string picture_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::set<std::string> paths_;
    std::string body_;
    int hits_ = 0;
};

} // namespace fuzzing
