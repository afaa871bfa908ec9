#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the configured player program without a shell and without waiting for it.
// The command text is split on whitespace into the program and its first arguments;
// the play address, when there is one, is appended as the last argument, and the texts
// travel in the environment (PORTAL_PLAY_TEXT, PORTAL_PLAY_LIST). Finished players are
// reaped by reap(), which never blocks.
class PlayerLauncher {
public:
    struct Launch {
        std::vector<std::string> argv;
        std::vector<std::pair<std::string, std::string>> environment; // added to or replacing ours
    };

    // Starts the program; returns the child's id, or -1 with `error` set.
    pid_t start(const Launch& launch, std::string& error);

    // How a player ended: its exit status, or the signal that ended it.
    struct Ended {
        pid_t pid = -1;
        std::string program;
        bool signalled = false;
        int code = 0; // exit status, or signal number when signalled
    };

    // Collects every player that has ended; returns how many are still running.
    std::size_t reap();
    // Ends every player still running: SIGTERM, and SIGKILL for one still there after
    // `grace`. Each is collected as reap() would.
    void stopAll(std::chrono::milliseconds grace);
    std::size_t running() const { return children_.size(); }
    // The players collected since the last call, in the order they were collected.
    std::vector<Ended> takeEnded();

    static std::vector<std::string> splitCommand(const std::string& command);
    // The first "http://" or "https://" address in the text, up to the first character
    // that cannot be part of an address in JSON or plain text; empty when there is none.
    static std::string firstWebAddress(const std::string& text);

private:
    struct Child {
        pid_t pid;
        std::string program;
    };
    std::vector<Child> children_;
    std::vector<Ended> ended_;
};

} // namespace platform
