/*
 * Writes timing events as a JSON array in the Chrome trace event format. open starts the array
 * with one naming record per track; after that each event is built in a memory buffer by
 * openEvent, any fields special to its phase, and closeEvent, which flushes once the buffer is
 * large enough. close ends the array and writes the rest. With no file open, the event methods
 * return at once.
 */
#include "engine/Trace.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kFlushAt = 64 * 1024;
constexpr int kPid = 1;

void appendEscaped(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    appendEscaped(out, text);
    out += '"';
}

const char* trackName(Trace::Track track) {
    switch (track) {
    case Trace::Track::Main: return "main loop";
    case Trace::Track::Keys: return "keys to frames";
    case Trace::Track::Network: return "network";
    case Trace::Track::Present: return "presentation";
    }
    return "";
}

} // namespace

// Ends the array properly even if the owner never called close.
Trace::~Trace() { close(); }

Trace::Micros Trace::now() {
    using namespace std::chrono;
    // A steady clock does not jump when the system time is set, but its zero point is arbitrary,
    // so only differences between stamps mean anything.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Trace::open(const std::string& path, std::string* error) {
    // Finishes an earlier trace first, which also leaves the buffer free for the new one.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    buffer_ = "[\n";
    bool first = true;
    for (Track track : {Track::Main, Track::Keys, Track::Network, Track::Present}) {
        if (!first) buffer_ += ",\n";
        first = false;
        buffer_ += R"({"name":"thread_name","ph":"M","pid":1,"tid":)" + std::to_string(static_cast<int>(track)) +
                   R"(,"args":{"name":)";
        appendQuoted(buffer_, trackName(track));
        buffer_ += "}}";
    }
    return true;
}

void Trace::close() {
    if (!file_) return;
    buffer_ += "\n]\n";
    // Has to come before file_ is cleared, since flush does nothing without a file.
    flush();
    std::fclose(file_);
    file_ = nullptr;
}

void Trace::flush() {
    if (!file_ || buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fflush(file_);
    buffer_.clear();
}

void Trace::flushIfFull() {
    if (buffer_.size() >= kFlushAt) flush();
}

void Trace::openEvent(std::string_view name, std::string_view category, char phase, Micros ts, int track) {
    // The leading comma needs no check for a first element, because open has already put the track
    // names in the array. The object stays open until closeEvent, so the two calls must be paired.
    buffer_ += ",\n{\"name\":";
    appendQuoted(buffer_, name);
    buffer_ += ",\"cat\":";
    appendQuoted(buffer_, category);
    buffer_ += ",\"ph\":\"";
    buffer_ += phase;
    buffer_ += "\",\"ts\":" + std::to_string(ts) + ",\"pid\":" + std::to_string(kPid) +
               ",\"tid\":" + std::to_string(track);
}

void Trace::closeEvent(Args args) {
    if (args.size() > 0) {
        buffer_ += ",\"args\":{";
        bool first = true;
        for (const Arg& arg : args) {
            if (!first) buffer_ += ',';
            first = false;
            appendQuoted(buffer_, arg.name);
            buffer_ += ':';
            switch (arg.kind) {
            case Arg::Kind::Int: buffer_ += std::to_string(arg.number); break;
            // JSON has no NaN or infinity, so those are written as null.
            case Arg::Kind::Real: buffer_ += std::isfinite(arg.real) ? std::to_string(arg.real) : "null"; break;
            case Arg::Kind::Text: appendQuoted(buffer_, arg.text); break;
            }
        }
        buffer_ += '}';
    }
    buffer_ += '}';
    // Checked only after a whole event, so a flush from here never cuts one in half.
    flushIfFull();
}

void Trace::complete(Track track, std::string_view name, std::string_view category, Micros start, Micros finish,
                     Args args) {
    if (!file_) return;
    openEvent(name, category, 'X', start, static_cast<int>(track));
    // A finish before the start gives 0: from 500 to 480 is written as 0, not -20.
    buffer_ += ",\"dur\":" + std::to_string(finish > start ? finish - start : 0);
    closeEvent(args);
}

void Trace::async(std::string_view name, std::string_view category, Micros start, Micros finish, Args args) {
    if (!file_) return;
    // The begin and end events share this id, which keeps overlapping requests of the same name
    // apart. The arguments go on the end event only.
    const std::string id = std::to_string(nextAsyncId_++);
    const int track = static_cast<int>(Track::Network);
    openEvent(name, category, 'b', start, track);
    buffer_ += ",\"id\":" + id;
    closeEvent({});
    openEvent(name, category, 'e', finish > start ? finish : start, track);
    buffer_ += ",\"id\":" + id;
    closeEvent(args);
}

void Trace::instant(Track track, std::string_view name, std::string_view category, Args args) {
    if (!file_) return;
    // Stamped at the moment of the call, whereas complete and async take their times from the
    // caller.
    openEvent(name, category, 'i', now(), static_cast<int>(track));
    buffer_ += ",\"s\":\"t\"";
    closeEvent(args);
}

} // namespace engine
