/*
 * Carries a stop signal out of signal context: onSignal() writes a byte to a pipe, watch() reads
 * it on its own thread, and deliver() calls the attached handler or keeps the number for attach().
 * The mutex guards the handler and the kept number.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler's whole state: async-signal-safe to touch, and one per process.
int gPipe[2] = {-1, -1};
// Stays 1 until the destructor, whichever signal came first: SIGTERM and then SIGINT already
// counts as asking twice.
volatile sig_atomic_t gReceived = 0;
struct sigaction gFormer[sizeof kSignals / sizeof kSignals[0]];

void onSignal(int signal) {
    const int savedErrno = errno;
    // A signal is blocked while its own handler runs, so the raised one ends the process once this
    // returns.
    if (gReceived) {
        // Asked twice: the orderly stop is taking too long for whoever asks.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    gReceived = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(gPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals() {
    if (gPipe[0] >= 0) throw std::logic_error("StopSignals: one per process");
    if (::pipe2(gPipe, O_CLOEXEC) != 0) throw std::runtime_error("StopSignals: no pipe");
    watcher_ = std::thread([this] { watch(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on, so that no library call fails with EINTR for it.
    action.sa_flags = SA_RESTART;
    // Installed last, when the pipe that onSignal() writes to exists.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &gFormer[i]);
}

StopSignals::~StopSignals() {
    // Handlers go first, so that none writes to a closed pipe; the join comes before the close, as
    // the watcher still reads.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gFormer[i], nullptr);
    const unsigned char quit = 0; // not a signal: tells the watcher to end
    (void)!::write(gPipe[1], &quit, 1);
    watcher_.join();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
    gReceived = 0;
}

void StopSignals::watch() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(gPipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == 0) return;
        deliver(byte);
    }
}

void StopSignals::deliver(int signal) {
    std::lock_guard lock(mutex_);
    if (handler_)
        handler_(signal);
    else
        pending_ = signal;
}

StopSignals::Attachment StopSignals::attach(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    // Runs on the attaching thread, and the exchange clears the number so that it is handed over
    // once.
    if (pending_) handler_(std::exchange(pending_, 0));
    return Attachment(*this);
}

StopSignals::Attachment::~Attachment() {
    // deliver() holds this mutex during the call, so a running handler finishes before what it
    // refers to goes away.
    std::lock_guard lock(owner_.mutex_);
    owner_.handler_ = nullptr;
}

const char* StopSignals::name(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}
