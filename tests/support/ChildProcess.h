#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

// Runs `check` in a forked child and answers what it reported: empty when everything held.
// A child that dies (a signal, a sanitizer's report, an allocation that failed) is reported
// too, so a test can assert on the one string. The child ends with _exit: nothing of the
// parent's test run is torn down twice.
inline std::string inChildProcess(const std::function<std::string()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(fds[0]);
        const std::string report = check();
        (void)!::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) report += " (the check died of signal " + std::to_string(WTERMSIG(status)) + ")";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " (the check ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
    return report;
}

// The address space the process has mapped now, in bytes.
inline std::size_t mappedBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024; // in kB
    return 0;
}

// As inChildProcess, with the child's address space limited to what it has mapped plus
// `budget` bytes: a picture or text that would take gigabytes makes the check fail instead
// of taking the machine. Counted from what is mapped rather than from zero because the
// address sanitizer reserves terabytes up front (its shadow and its heap of small blocks);
// large allocations, such as a decoded picture, are fresh mappings, which the limit bounds.
inline std::string underMemoryBudget(std::size_t budget, const std::function<std::string()>& check) {
    return inChildProcess([&] {
        const rlim_t limit = mappedBytes() + budget;
        rlimit bound{limit, limit};
        if (::setrlimit(RLIMIT_AS, &bound) != 0) return std::string("cannot limit the address space");
        return check();
    });
}

} // namespace testing_support
