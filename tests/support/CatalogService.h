#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/CatalogServer.h"

namespace testing_support {

// The demo catalogue served in-process on a free loopback port (link portal_catalog_lib).
// As a base listed before a test box, it starts first and stops last, after the box has
// closed its connections, so that stopping does not wait for them.
struct CatalogService {
    explicit CatalogService(std::vector<catalog::Fault> faults = {}) : CatalogService(withFaults(std::move(faults))) {}
    explicit CatalogService(catalog::ServerOptions serverOptions) {
        server = std::make_unique<catalog::CatalogServer>(std::move(serverOptions));
        std::string error;
        if (!server->start(&error)) ADD_FAILURE() << "catalogue did not start: " << error;
    }
    std::unique_ptr<catalog::CatalogServer> server;

private:
    static catalog::ServerOptions withFaults(std::vector<catalog::Fault> faults) {
        catalog::ServerOptions serverOptions;
        serverOptions.faults = std::move(faults);
        return serverOptions;
    }
};

} // namespace testing_support
