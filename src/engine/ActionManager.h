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
    void run(const std::shared_ptr<Node>& target, const ActionPtr& action);
    void stop(const Node& target, const Action& action);
    void stopAll(const Node& target);
    void stopEverything() { running_.clear(); }

    void update(double dt);
    std::size_t runningCount() const;

private:
    struct Running {
        std::weak_ptr<Node> target;
        const Node* key;
        ActionPtr action;
    };
    std::vector<Running> running_;
};

} // namespace engine
