#pragma once

#include <memory>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Node;

// Runs actions on nodes. It holds its targets weakly: an action whose node has gone
// simply ends with it.
class ActionManager {
public:
    // `startedAt` is the clock reading when the action starts: its first update counts the
    // time from then, not from the update before (which may lie long before, when the
    // main loop slept). Without it the action takes the whole first step.
    void run(const std::shared_ptr<Node>& target, const ActionPtr& action, double startedAt = kUnknownStart);
    void stop(const Node& target, const Action& action);
    void stopAll(const Node& target);
    void stopEverything() { running_.clear(); }

    // Advances every action by `dt`, the time since the last update; `now` is the clock
    // reading at this update, which newer actions measure their first step from.
    void update(double dt, double now = kUnknownStart);
    static constexpr double kUnknownStart = -1e300;
    std::size_t runningCount() const;

private:
    struct Running {
        std::weak_ptr<Node> target;
        const Node* key;
        ActionPtr action;
        double startedAt;
    };
    std::vector<Running> running_;
};

} // namespace engine
