#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void ActionManager::run(const std::shared_ptr<Node>& target, const ActionPtr& action, double startedAt) {
    if (!target || !action) return;
    action->start(*target);
    running_.push_back({target, target.get(), action, startedAt});
}

void ActionManager::stop(const Node& target, const Action& action) {
    for (auto& r : running_)
        if (r.key == &target && r.action.get() == &action) r.action = nullptr;
}

void ActionManager::stopAll(const Node& target) {
    for (auto& r : running_)
        if (r.key == &target) r.action = nullptr;
}

void ActionManager::update(double dt, double now) {
    // Actions started by an action's callback during this pass wait for the next one.
    std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        ActionPtr action = running_[i].action;
        if (!action) continue;
        auto target = running_[i].target.lock();
        if (!target) {
            running_[i].action = nullptr;
            continue;
        }
        // An action started since the last update has run only since it started.
        double step = dt;
        const double startedAt = running_[i].startedAt;
        if (startedAt != kUnknownStart && now != kUnknownStart && now - startedAt >= 0 && now - startedAt < dt)
            step = now - startedAt;
        running_[i].startedAt = kUnknownStart;
        if (action->step(step) >= 0 || action->isDone()) {
            // The callback may have stopped it and run a new one in the same slot's place.
            if (i < running_.size() && running_[i].action == action) running_[i].action = nullptr;
        }
    }
    std::erase_if(running_, [](const Running& r) { return r.action == nullptr || r.target.expired(); });
}

std::size_t ActionManager::runningCount() const {
    return static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(), [](const Running& r) {
        return r.action != nullptr && !r.target.expired();
    }));
}

} // namespace engine
