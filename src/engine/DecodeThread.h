#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// Runs jobs (decoding pictures) on a thread of its own, one after another in the order
// they were given, so that the UI thread never waits for one. The thread runs at a lower
// priority than the one that made it: on a box with one core, a frame goes before a
// picture that is not yet on the screen.
class DecodeThread {
public:
    DecodeThread();
    // Drops the jobs that wait and lets the one in hand finish.
    ~DecodeThread();
    DecodeThread(const DecodeThread&) = delete;
    DecodeThread& operator=(const DecodeThread&) = delete;

    void add(std::function<void()> job);
    // Returns once every job given so far has run.
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false; // a job is in hand
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
