#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace catalog {

// How the service waits for a delay or a stall. Waits end early when the server stops, so
// that a stalled download never holds up a shutdown.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    // False when the wait was cut short by interrupt().
    virtual bool sleepFor(std::chrono::milliseconds ms) = 0;
    virtual void interrupt() = 0;
};

class RealSleeper : public Sleeper {
public:
    bool sleepFor(std::chrono::milliseconds ms) override {
        std::unique_lock<std::mutex> lock(mutex_);
        return !wake_.wait_for(lock, ms, [this] { return stopped_; });
    }
    void interrupt() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
};

}  // namespace catalog
