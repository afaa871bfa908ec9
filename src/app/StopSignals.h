#pragma once

#include <functional>
#include <mutex>
#include <thread>

// SIGTERM, SIGINT and SIGHUP ask the program to stop in order: the service manager's stop,
// Ctrl-C in a terminal, the terminal going away. The handler does no work of its own: it
// writes the signal's number into a pipe, and a thread of this object reads it there and
// hands it to whoever is attached, who ends the main loop. A second signal while the
// first is being seen to ends the program at once, as the signal itself would.
//
// One per process, made before anything that may take long to stop (the portal), so that
// a stop asked for during start-up is kept until someone attaches.
class StopSignals {
public:
    using Handler = std::function<void(int signal)>;

    StopSignals();
    // Puts the signals' former handling back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // While the returned object lives, stop signals go to `handler` (on this object's
    // thread); one that came before is handed over at once.
    class Attachment {
    public:
        ~Attachment();
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        friend class StopSignals;
        explicit Attachment(StopSignals& owner) : owner_(owner) {}
        StopSignals& owner_;
    };
    [[nodiscard]] Attachment attach(Handler handler);

    // "SIGTERM" and the like.
    static const char* name(int signal);

private:
    void watch();
    void deliver(int signal);

    std::mutex mutex_;
    Handler handler_;
    int pending_ = 0; // a signal that came while nobody was attached
    std::thread watcher_;
};
