#pragma once

#include <optional>
#include <string>

namespace platform {
class KeyValueStore;
}

namespace player {

// Where the viewer stopped each title and episode, in a table of the portal's own in the
// store ("playback_positions": key, seconds as decimal text); the viewing records are left
// as they are.
class ResumePositions {
public:
    static constexpr const char* kTable = "playback_positions";

    explicit ResumePositions(platform::KeyValueStore& store) : store_(store) {}

    // Seconds from the start; nothing when none is kept, and nothing (the entry forgotten)
    // when what is kept does not read as a time.
    std::optional<double> find(const std::string& key);
    void remember(const std::string& key, double seconds);
    void forget(const std::string& key);

private:
    platform::KeyValueStore& store_;
};

} // namespace player
