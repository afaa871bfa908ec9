#pragma once

#include <string>

namespace platform {

// An advisory lock on a folder, held as long as the object (or the process) lives: a lock
// file in the folder, locked with flock. The kernel lets go when the process ends however
// it ends, so a killed holder leaves no stale lock behind.
class FolderLock {
public:
    enum class Outcome {
        Taken,       // this object holds the folder
        InUse,       // another holder has it; holder() tells who, when it said
        Unavailable, // no lock file could be made or locked (a read-only folder): nobody holds it
    };

    static constexpr const char* kFileName = "Ovra.lock";

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Never waits. Writes this process's id into the lock file once it holds it.
    Outcome take(const std::string& folder);
    void release();
    bool held() const { return fd_ >= 0; }
    // After InUse: the process id the holder wrote, or empty when it wrote none.
    const std::string& holder() const { return holder_; }
    // After Unavailable: why.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string holder_;
    std::string error_;
};

} // namespace platform
