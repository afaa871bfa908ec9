/*
 * Starts the installer through a PlayerLauncher and keeps its process id, so that poll and wait
 * can collect the exit status once and repeat the kept answer afterwards.
 */
#include "platform/PackageInstaller.h"

#include <cerrno>
#include <sys/wait.h>

namespace platform {

bool PackageInstaller::install(const std::string& packagePath, std::string& error) {
    PlayerLauncher::Launch launch;
    launch.argv = PlayerLauncher::splitCommand(command_);
    if (launch.argv.empty()) {
        error = "no installer command is set";
        return false;
    }
    // Added after the split, so a path with spaces stays one argument.
    launch.argv.push_back(packagePath);
    const pid_t pid = launcher_.start(launch, error);
    if (pid < 0) return false;
    pid_ = pid;
    status_.reset();
    return true;
}

std::optional<int> PackageInstaller::poll() { return collect(false); }

std::optional<int> PackageInstaller::wait() { return collect(true); }

std::optional<int> PackageInstaller::collect(bool block) {
    // waitpid hands out a child's status only once, so a kept one is answered without asking
    // again.
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &raw, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return std::nullopt;
    // For example, an installer ended by SIGKILL (9) gives 137.
    if (r < 0)
        status_ = -1; // no longer our child: nobody can tell how it ended
    else if (WIFEXITED(raw))
        status_ = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        status_ = 128 + WTERMSIG(raw);
    else
        return std::nullopt;
    return status_;
}

} // namespace platform
