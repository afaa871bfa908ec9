#pragma once

#include "catalog/CatalogService.h"
#include "catalog/FaultPlan.h"
#include "catalog/Sleeper.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace platform {
class HubServer;
}  // namespace platform

namespace catalog {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: any free port, readable from port() once started
    uint64_t seed = Catalogue::kDefaultSeed;
    // Workers answering requests. A connection holds one only while its request is being
    // answered, never while it is idle or still sending its header.
    int threads = 16;
    std::vector<Fault> faults;
    VersionOffer offer;
    // Scheme and host that picture and media addresses start with; empty: the Host the
    // client used, so that addresses work from wherever the service was reached.
    std::string publicBase;
    // Episode totals the episode-total address reports instead of the catalogue's, by
    // title id: how a series that gained or lost episodes is shown on demand.
    std::map<int, int> episodeTotals;
    // A media file served at every clip address in place of the made clips (a real video
    // for the player to be measured with); empty: the made clips.
    std::string mediaFile;
};

// The demo content service on HTTP. Start it, read port(), point the portal at baseUrl();
// stop() (or the destructor) ends it, cutting short any delay or stall in progress.
class CatalogServer {
public:
    explicit CatalogServer(ServerOptions options, std::shared_ptr<Sleeper> sleeper = nullptr);
    ~CatalogServer();
    CatalogServer(const CatalogServer&) = delete;
    CatalogServer& operator=(const CatalogServer&) = delete;

    bool start(std::string* error = nullptr);
    void stop();
    bool running() const;

    int port() const { return port_; }
    std::string baseUrl() const;
    FaultPlan& faults() { return faults_; }
    CatalogService& service() { return service_; }
    const Catalogue& catalogue() const { return service_.catalogue(); }

private:
    void serve(const httplib::Request& req, httplib::Response& res);
    std::string baseFor(const httplib::Request& req) const;

    ServerOptions options_;
    std::shared_ptr<Sleeper> sleeper_;
    CatalogService service_;
    FaultPlan faults_;
    std::unique_ptr<platform::HubServer> http_;
    int port_ = -1;
};

}  // namespace catalog
