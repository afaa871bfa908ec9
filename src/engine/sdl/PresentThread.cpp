/*
 * Hands jobs one at a time to a worker thread; `job_`, guarded by the mutex, is both the hand-over
 * slot and the busy flag.
 */
#include "engine/sdl/PresentThread.h"

namespace engine::sdl {

PresentThread::PresentThread(std::function<void()> onIdle) : onIdle_(std::move(onIdle)), thread_([this] { run(); }) {}

PresentThread::~PresentThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool PresentThread::busy() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(job_);
}

void PresentThread::start(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
    }
    wake_.notify_one();
}

void PresentThread::waitIdle() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !job_; });
}

void PresentThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || job_; });
        if (job_) {
            // A copy is run, so `job_` stays set and `busy` and `waitIdle` count the job until it
            // has returned.
            auto job = job_;
            lock.unlock();
            job();
            lock.lock();
            job_ = nullptr;
            done_.notify_all();
            lock.unlock();
            // Called unlocked, so the callback can call `busy` or `start` without deadlocking.
            if (onIdle_) onIdle_();
            lock.lock();
        }
        // Checked after the job, so one already handed over still runs before the destructor's
        // join returns.
        if (stopping_) return;
    }
}

} // namespace engine::sdl
