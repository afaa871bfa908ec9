#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A timeline of what the portal spends its time on, written as Chrome trace-event JSON
// (it loads in Perfetto and chrome://tracing): spans for keys, frames, requests and
// scene changes. Off until opened; while off every call returns at once and nothing is
// written. Times are the steady clock's microseconds (CLOCK_MONOTONIC), so a tool that
// reads /proc beside the trace can line the two up.
class Trace {
public:
    using Micros = std::int64_t;

    // The rows the timeline shows.
    enum class Track { Main = 1, Keys = 2, Network = 3, Present = 4 };

    // One value of an event's "args".
    struct Arg {
        template <std::integral T>
        Arg(const char* key, T value) : name(key), kind(Kind::Int), number(static_cast<std::int64_t>(value)) {}
        Arg(const char* key, double value) : name(key), kind(Kind::Real), real(value) {}
        Arg(const char* key, std::string_view value) : name(key), kind(Kind::Text), text(value) {}
        Arg(const char* key, const char* value) : Arg(key, std::string_view(value)) {}
        Arg(const char* key, const std::string& value) : Arg(key, std::string_view(value)) {}

        const char* name;
        enum class Kind { Int, Real, Text } kind;
        std::int64_t number = 0;
        double real = 0;
        std::string_view text;
    };
    using Args = std::initializer_list<Arg>;

    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts writing to `path` (replacing it); false, with `error` set, when it cannot.
    bool open(const std::string& path, std::string* error = nullptr);
    // Ends the file so that it is complete JSON; the trace is off afterwards.
    void close();
    bool enabled() const { return file_ != nullptr; }

    static Micros now();

    // A span on one track. Spans of one track should nest; overlapping ones belong on
    // an async span.
    void complete(Track track, std::string_view name, std::string_view category, Micros start, Micros end,
                  Args args = {});
    // A span that may overlap others of its kind (requests in flight together).
    void async(std::string_view name, std::string_view category, Micros start, Micros end, Args args = {});
    void instant(Track track, std::string_view name, std::string_view category, Args args = {});

private:
    void openEvent(std::string_view name, std::string_view category, char phase, Micros ts, int track);
    void closeEvent(Args args);
    void flushIfFull();
    void flush();

    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::uint64_t nextAsyncId_ = 1;
};

} // namespace engine
