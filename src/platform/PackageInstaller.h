#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/PlayerLauncher.h"

namespace platform {

// Hands a downloaded installation package to the box's installer program. The command
// text is split on whitespace into the program and its first arguments (no shell ever
// reads it) and the package path is appended as the last argument.
class PackageInstaller {
public:
    void setCommand(std::string command) { command_ = std::move(command); }
    bool configured() const { return !PlayerLauncher::splitCommand(command_).empty(); }

    // Starts the installer without waiting for it; false with a reason when there is no
    // command or it cannot be started.
    bool install(const std::string& packagePath, std::string& error);
    bool running() const { return pid_ > 0 && !status_; }

    // The installer's exit status once it has ended (128 + the signal when a signal ended
    // it), nothing while it runs or when none was started. poll() never blocks; wait()
    // blocks until the installer ends.
    std::optional<int> poll();
    std::optional<int> wait();

private:
    std::optional<int> collect(bool block);

    std::string command_;
    PlayerLauncher launcher_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace platform
