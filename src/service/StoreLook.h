#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace service {

// The look through the store file for damage, made on a thread of its own while start-up
// draws its first frame, before the store is opened: the loading scene's first tick then
// opens a store already known to be sound instead of reading all of it first. Only this
// portal writes the file (it holds the data folder) and nothing writes it before it is
// opened, so what the look found still holds then. Whatever the look cannot tell, or has
// not finished, the store is looked through on opening as before.
class StoreLook {
public:
    // Starts looking at the store file at `path`; nothing is written.
    explicit StoreLook(std::string path);
    ~StoreLook();
    StoreLook(const StoreLook&) = delete;
    StoreLook& operator=(const StoreLook&) = delete;

    // Whether the look has found the file sound. False when it found damage or could not
    // tell, and when it is still under way: it is then stopped rather than waited for, as a
    // busy box may hold a thread of low priority back for long (the thread ends with the
    // object). It tells of the file before the store opened it: false when asked again.
    bool foundSound();

private:
    bool asked_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool sound_ = false; // written before done_, read after it
    std::thread thread_;
};

} // namespace service
