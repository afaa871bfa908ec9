/*
 * Runs queued jobs on one worker thread with the lock released, so add() waits for no job; add()
 * wakes the worker, which wakes waitIdle() when the queue runs dry.
 */
#include "engine/DecodeThread.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// Linux gives each thread a niceness of its own.
void yieldToTheUiThread() {
#if defined(__linux__)
    // Niceness 0 becomes 10, while 12 would give 22 and is held at the highest value, 19.
    const auto self = static_cast<id_t>(::syscall(SYS_gettid));
    const int current = ::getpriority(PRIO_PROCESS, self);
    ::setpriority(PRIO_PROCESS, self, current + 10 > 19 ? 19 : current + 10);
#endif
}

} // namespace

// thread_ is declared last, so the mutex, queue and flags exist before run() touches them.
DecodeThread::DecodeThread() : thread_([this] { run(); }) {}

DecodeThread::~DecodeThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void DecodeThread::add(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DecodeThread::waitIdle() {
    std::unique_lock lock(mutex_);
    // run() takes a job off the queue before running it, so an empty queue alone does not mean
    // idle.
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void DecodeThread::run() {
    yieldToTheUiThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        job();
        job = nullptr; // what it holds goes outside the lock
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

} // namespace engine
