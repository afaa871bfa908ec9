#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace catalog {
class Catalogue;
}

namespace fuzzing {

class FuzzPortal;

// One way of reaching a screen that asks for a reply: how to open it on a freshly reset
// portal, the keys pressed when an input names none, and the catalogue address whose
// reply is the real one that screen gets (the seed).
struct ReplyVariant {
    std::string what;
    std::string keys;
    std::string seedAddress;
    std::function<void(FuzzPortal&)> open;
    // Other keys worth starting from, for the seeds.
    std::vector<std::string> moreKeys = {};
};

// A reply the portal decodes: the paths whose replies the input replaces (the query does
// not matter) and the screens that ask for them.
struct ReplyScenario {
    std::string name;
    std::set<std::string> paths;
    std::vector<ReplyVariant> variants;
};

// Every reply target, with the titles, actors and topics of `catalogue` as the ones opened.
std::vector<ReplyScenario> replyScenarios(const catalog::Catalogue& catalogue);
// The scenario of that name in the fuzz portal's catalogue; aborts for an unknown name.
const ReplyScenario& replyScenario(const std::string& name);
const std::vector<std::string>& replyScenarioNames();

// Runs one input through a scenario: the portal reset, the input's body served for the
// scenario's paths, the variant's screen opened, the keys pressed, a frame drawn and the
// UI dump written.
void runReply(const ReplyScenario& scenario, const std::string& body, int variant, const std::string& keys,
              bool keysGiven);
int runReply(const std::string& scenario, const std::uint8_t* data, std::size_t size);

} // namespace fuzzing
