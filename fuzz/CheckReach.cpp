// Checks that every way in to a reply target still reaches the screen that asks for the
// reply: opened with the catalogue's own reply and the keys it presses by default, each
// variant must send at least one request to the paths its input replaces. A screen that
// stopped asking (another key to reach a button, another address) would otherwise leave
// its target fuzzing nothing at all.
#include <cstdio>

#include "FuzzPortal.h"
#include "ReplyScenarios.h"

int main() {
    fuzzing::FuzzPortal& p = fuzzing::FuzzPortal::get();
    int missed = 0;
    for (const std::string& name : fuzzing::replyScenarioNames()) {
        const fuzzing::ReplyScenario& scenario = fuzzing::replyScenario(name);
        for (std::size_t v = 0; v < scenario.variants.size(); ++v) {
            const fuzzing::ReplyVariant& variant = scenario.variants[v];
            const std::string reply = p.catalogueReply(variant.seedAddress);
            fuzzing::runReply(scenario, reply, static_cast<int>(v), variant.keys, true);
            const int hits = p.service().hits();
            std::printf("%-14s %zu %-42s %d request%s\n", name.c_str(), v, variant.what.c_str(), hits, hits == 1 ? "" : "s");
            if (hits == 0) ++missed;
        }
    }
    if (missed) std::printf("%d way%s in reached nothing\n", missed, missed == 1 ? "" : "s");
    return missed ? 1 : 0;
}
