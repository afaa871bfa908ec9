/*
 * Queues jobs under a mutex and runs them with it released.
 */
#include "app/UiInbox.h"

void UiInbox::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
    if (wake_) wake_();
}

bool UiInbox::runPosted() {
    std::deque<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        // A job that posts another puts it in the emptied queue, left for the next call.
        jobs.swap(jobs_);
    }
    for (auto& job : jobs) job();
    return !jobs.empty();
}

void UiInbox::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, timeout, [this] { return !jobs_.empty(); });
}
