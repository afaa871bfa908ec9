/*
 * Shares immutable byte strings by key under one mutex and drops them in the order they were
 * added, whatever their use since. Callers hold shared pointers, so bytes they have stay valid
 * after being dropped.
 */
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace catalog {

// Made pictures and clips, kept in memory up to a byte budget; the oldest go first.
class ByteCache {
public:
    explicit ByteCache(size_t budget) : budget_(budget) {}

    std::shared_ptr<const std::string> find(const std::string& key) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : it->second;
    }

    std::shared_ptr<const std::string> put(const std::string& key, std::string bytes) {
        auto value = std::make_shared<const std::string>(std::move(bytes));
        std::lock_guard<std::mutex> lock(mutex_);
        auto [it, inserted] = items_.emplace(key, value);
        if (!inserted) return it->second;  // another thread made it first
        order_.push_back(key);
        used_ += value->size();
        // The newest entry stays even when it alone exceeds the budget. With a budget of 100,
        // adding 50 to a held 60 gives 110, so the 60 goes and 50 remain.
        while (used_ > budget_ && order_.size() > 1) {
            auto old = items_.find(order_.front());
            used_ -= old->second->size();
            items_.erase(old);
            order_.pop_front();
        }
        return value;
    }

    size_t bytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return used_;
    }

private:
    mutable std::mutex mutex_;
    size_t budget_;
    size_t used_ = 0;
    std::map<std::string, std::shared_ptr<const std::string>> items_;
    std::deque<std::string> order_;
};

}  // namespace catalog
