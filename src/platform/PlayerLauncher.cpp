/*
 * Spawns programs straight from an argument list, remembers each in children_, and moves it to
 * ended_ once waitpid reports its end. start() and stopAll() both go through reap(), the one place
 * where a child leaves children_, and takeEnded() hands over the endings gathered so far. Two
 * static helpers work on text alone: one cuts a command into words, the other finds a web address.
 */
#include "platform/PlayerLauncher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {

namespace {

bool endsAddress(unsigned char c) {
    return c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`' ||
           c == '{' || c == '}' || c == '|' || c == '^';
}

std::vector<std::string> mergedEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> result;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        // A variable matches by its whole name up to the "=": an extra PATH drops "PATH=/bin" but
        // keeps "PATHS=x". The size test comes first so that the index of the "=" is in range.
        bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& kv) {
            return entry.size() > kv.first.size() && entry.compare(0, kv.first.size(), kv.first) == 0 &&
                   entry[kv.first.size()] == '=';
        });
        if (!replaced) result.push_back(std::move(entry));
    }
    for (const auto& [name, value] : extra) result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into `texts`, which must outlive them unchanged; the closing null marks the
// end of the list for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& t : texts) result.push_back(t.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

std::vector<std::string> PlayerLauncher::splitCommand(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    for (char c : command) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string PlayerLauncher::firstWebAddress(const std::string& text) {
    std::size_t best = std::string::npos;
    // find() gives npos, the largest value, for a scheme that is not there, so the minimum is the
    // address that begins earliest.
    for (const char* scheme : {"http://", "https://"}) best = std::min(best, text.find(scheme));
    if (best == std::string::npos) return {};
    std::size_t end = best;
    while (end < text.size() && !endsAddress(static_cast<unsigned char>(text[end]))) ++end;
    return text.substr(best, end - best);
}

pid_t PlayerLauncher::start(const Launch& launch, std::string& error) {
    reap();
    if (launch.argv.empty()) {
        error = "empty player command";
        return -1;
    }
    std::vector<std::string> args = launch.argv;
    std::vector<std::string> env = mergedEnvironment(launch.environment);
    auto argvPointers = pointers(args);
    auto envPointers = pointers(env);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so `rc` and not errno is turned into text. It
    // searches PATH for a name without a slash.
    int rc = ::posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argvPointers.data(), envPointers.data());
    if (rc != 0) {
        error = std::string(std::strerror(rc));
        return -1;
    }
    children_.push_back({pid, args[0]});
    return pid;
}

std::size_t PlayerLauncher::reap() {
    std::erase_if(children_, [this](const Child& child) {
        int status = 0;
        pid_t r = ::waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) {
            const bool signalled = WIFSIGNALED(status);
            // Without WUNTRACED, waitpid reports only children that have ended, so one not ended
            // by a signal has an exit status.
            ended_.push_back({child.pid, child.program, signalled, signalled ? WTERMSIG(status) : WEXITSTATUS(status)});
            return true;
        }
        // r < 0: not our child any more (ECHILD); how it ended is not known.
        return r < 0 && errno == ECHILD;
    });
    return children_.size();
}

void PlayerLauncher::stopAll(std::chrono::milliseconds grace) {
    if (reap() == 0) return;
    for (const Child& child : children_) ::kill(child.pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (reap() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // SIGKILL cannot be caught or ignored, so the wait after it has no deadline.
    for (const Child& child : children_) ::kill(child.pid, SIGKILL);
    while (reap() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::vector<PlayerLauncher::Ended> PlayerLauncher::takeEnded() { return std::exchange(ended_, {}); }

} // namespace platform
