/*
 * Wires the plug-in, request client and viewing records to one box's services. The request client
 * keeps to the plug-in made just before it, so construction follows the declaration order of the
 * owning pointers, and the public references are bound last.
 */
#include "ServiceModules.h"

#include <nlohmann/json.hpp>

#include "TestBox.h"
#include "service/Request.h"
#include "service/VlcPlugin.h"
#include "service/play.h"

namespace testing_support {

ServiceModules::ServiceModules(TestBox& box, int PLATFORM)
    : box_(box),
      vlcPluginHeld_(std::make_unique<VlcPlugin>(box.engine.log, box.bridgeSlot, box.userDefault, PLATFORM)),
      requestHeld_(std::make_unique<Request>(box.engine, box.http, box.store, box.paths, *vlcPluginHeld_,
                                             box.serviceUrl)),
      playHeld_(std::make_unique<::play>(box.engine.log, box.engine.clock, box.store)), vlcPlugin(*vlcPluginHeld_),
      request(*requestHeld_), play(*playHeld_) {}

ServiceModules::~ServiceModules() = default;

void ServiceModules::load() { request.load(); }

std::optional<nlohmann::json> ServiceModules::recommendation() {
    std::optional<nlohmann::json> reply;
    request.RequestHttp(Command::TuiJian, [&](const Request::Reply& r) { reply = r; });
    // The callback writes to a local by reference, so the box must deliver the reply before this
    // returns.
    box_.settle();
    return reply;
}

} // namespace testing_support
