#include "service/StoreLook.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/KeyValueStore.h"

namespace service {

StoreLook::StoreLook(std::string path) {
    // An SQLite built without threads could not serve two connections from two threads.
    if (sqlite3_threadsafe() == 0) {
        done_ = true;
        return;
    }
    thread_ = std::thread([this, path = std::move(path)] {
        // Behind the UI thread, which decodes and draws the first frame meanwhile: on a box
        // of one core the look takes only the time the UI thread leaves.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
        sound_ = platform::KeyValueStore::looksSound(path, stop_);
        done_.store(true, std::memory_order_release);
    });
}

StoreLook::~StoreLook() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool StoreLook::foundSound() {
    const bool first = !asked_;
    asked_ = true;
    if (!done_.load(std::memory_order_acquire)) {
        stop_ = true;
        return false;
    }
    return first && sound_;
}

} // namespace service
