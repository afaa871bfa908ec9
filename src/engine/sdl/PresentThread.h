#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::sdl {

// Runs one present at a time on a thread of its own, so that a present that blocks (a
// round trip to the X server, a wait for the display) never holds up reading the next key.
class PresentThread {
public:
    // `onIdle` runs on the present thread each time a present has finished and the thread
    // is free for the next.
    explicit PresentThread(std::function<void()> onIdle);
    ~PresentThread();
    PresentThread(const PresentThread&) = delete;
    PresentThread& operator=(const PresentThread&) = delete;

    bool busy() const;
    // Starts `job`; the last one must have finished (not busy).
    void start(std::function<void()> job);
    void waitIdle();

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void()> onIdle_;
    std::function<void()> job_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine::sdl
