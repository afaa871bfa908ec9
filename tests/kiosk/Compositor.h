#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OnPath.h"

namespace kiosk {

using namespace std::chrono_literals;

// Compositors refuse to run as root (cage) or warn about it (weston): when the tests run
// as root, the compositor, the portal inside it and the tools that talk to it run as
// this user instead.
inline constexpr uid_t kUnprivileged = 65534;

inline bool asRoot() { return ::geteuid() == 0; }

using testing_support::onPath;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder the compositor's user owns (a runtime folder must be its own, mode 0700).
inline void giveToUnprivileged(const std::string& path, mode_t mode) {
    ::chmod(path.c_str(), mode);
    if (asRoot()) (void)!::chown(path.c_str(), kUnprivileged, kUnprivileged);
}

// Whether the unprivileged user can read `path` (and enter every folder above it).
inline bool unprivilegedCanRead(const std::string& path) {
    if (!asRoot()) return true;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(kUnprivileged) == 0 && ::setuid(kUnprivileged) == 0;
        ::_exit(dropped && ::access(path.c_str(), R_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `path` where the unprivileged user can reach it: as it is when it can, else a copy (of a
// file or a whole folder) under the session folders. A build in a private folder (a clone
// in a folder of mode 0700) would otherwise make every compositor test look as if the
// compositor could not start.
inline std::string reachable(const std::string& path, const std::string& stagingDir) {
    namespace fs = std::filesystem;
    if (unprivilegedCanRead(path)) return path;
    const fs::path copy = fs::path(stagingDir) / fs::path(path).filename();
    if (!fs::exists(copy)) {
        fs::create_directories(stagingDir);
        ::chmod(stagingDir.c_str(), 0755);
        fs::copy(path, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // Readable by all, and what could be run before can be run.
        auto open = [](const fs::path& p) {
            const bool runs = fs::is_directory(p) || (fs::status(p).permissions() & fs::perms::owner_exec) != fs::perms::none;
            ::chmod(p.c_str(), runs ? 0755 : 0644);
        };
        open(copy);
        if (fs::is_directory(copy))
            for (const auto& entry : fs::recursive_directory_iterator(copy)) open(entry.path());
    }
    return copy.string();
}

// A program started with exactly the environment given, its output in a file, run as the
// unprivileged user when the tests run as root.
class Process {
public:
    Process(std::vector<std::string> argv, const std::vector<std::string>& environment, const std::string& log,
            const std::string& folder = "/") {
        if (asRoot()) {
            argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(kUnprivileged),
                                       "--regid=" + std::to_string(kUnprivileged), "--clear-groups", "--"});
        }
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        // Its own process group, so that what it starts goes with it.
        ::setpgid(0, 0);
        ::clearenv();
        for (const auto& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
        // A service manager names the process it watches; here it is this one.
        if (std::getenv("WATCHDOG_USEC")) ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ~Process() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int number) const { ::kill(pid_, number); }
    // Its exit status, or 128 and the signal that ended it; nothing if it still runs after `within`.
    std::optional<int> exitStatus(std::chrono::milliseconds within) {
        if (status_) return status_;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                ::kill(-pid_, SIGKILL); // whatever it left behind
                pid_ = -1;
                return status_;
            }
            if (std::chrono::steady_clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Waits until `file` holds a line with `text`; returns that line, or empty after `within`.
inline std::string waitForLine(const std::string& file, const std::string& text, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    do {
        std::istringstream lines(readFile(file));
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) return line;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return {};
}

inline bool waitForPath(const std::string& path, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace kiosk
