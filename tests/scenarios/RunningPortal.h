#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// The real program started with its log on a pipe that the test reads line by line.
class RunningPortal {
public:
    // `environment` holds NAME=VALUE entries added to the program's environment.
    explicit RunningPortal(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                           const std::string& program = PORTAL_BINARY) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            for (const auto& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        log_ = fds[0];
    }
    ~RunningPortal() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (log_ >= 0) ::close(log_);
    }

    // Reads the log until a line containing `text` has come, and returns that line; empty
    // when the program ends first (or, as a guard only, a minute passes without a line).
    std::string lineWith(const std::string& text) {
        for (;;) {
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                lines_.push_back(line);
                if (line.find(text) != std::string::npos) return line;
            }
            pollfd p{log_, POLLIN, 0};
            char buffer[4096];
            ssize_t n = 0;
            if (::poll(&p, 1, 60000) <= 0 || (n = ::read(log_, buffer, sizeof buffer)) <= 0) return {};
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }
    pid_t pid() const { return pid_; }
    // Every line read so far.
    const std::vector<std::string>& lines() const { return lines_; }

    // Reads the log to its end and waits for the program to end; its exit status, or 128
    // and the signal's number when a signal ended it.
    int exitStatus() {
        lineWith("\n"); // no line holds a line break: reads until the program closes its end
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int log_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};
