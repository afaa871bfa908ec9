#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Work that other threads hand to the UI thread, which alone touches the scene graph: it
// runs the jobs between events, like keys from the remote. A posted job wakes the UI
// thread where it sleeps, so that an idle portal needs no polling to notice one.
class UiInbox {
public:
    using Job = std::function<void()>;

    // Any thread.
    void post(Job job);
    // For a UI thread that sleeps in something else (a window's event queue): called after
    // each post, on the posting thread. Set it before anything is posted.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

    // UI thread: runs the jobs posted so far, in order; false when there were none.
    bool runPosted();
    // UI thread: sleeps until a job is posted or `timeout` has passed.
    void waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Job> jobs_;
    std::function<void()> wake_;
};
