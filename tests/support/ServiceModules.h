#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

class Request;
class VlcPlugin;
class play;

namespace testing_support {

class TestBox;

// The player plug-in, the request client and the viewing records on a test box, handed
// its services as the portal hands them, for the tests of the modules above them. Built
// here, so that a test includes the request client's header only where it calls the
// client itself.
class ServiceModules {
public:
    // `PLATFORM` is the host's platform number (3 fixes the device id).
    explicit ServiceModules(TestBox& box, int PLATFORM = 0);
    ~ServiceModules();
    ServiceModules(const ServiceModules&) = delete;
    ServiceModules& operator=(const ServiceModules&) = delete;

    // Reads the device id, as start-up does once the store is open.
    void load();
    // The recommendation as start-up asks for it (the response cache applies), once the
    // box has let it arrive; nothing after a failure.
    std::optional<nlohmann::json> recommendation();

private:
    TestBox& box_;
    std::unique_ptr<VlcPlugin> vlcPluginHeld_;
    std::unique_ptr<Request> requestHeld_;
    std::unique_ptr<::play> playHeld_;

public:
    VlcPlugin& vlcPlugin;
    Request& request;
    ::play& play;
};

} // namespace testing_support
