#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Log;
}
namespace platform {
class UserDefault;
}

namespace player {

// The viewer's video settings (设置 · 视频设置) as the built-in player applies them.
struct PlaybackSettings {
    // mpv's own options, by name: the aspect, the decoding, the quality of a stream that
    // offers several.
    std::vector<std::pair<std::string, std::string>> mpvOptions;
    // Start after the opening and end before the ending, where the file marks them.
    bool skipOpeningAndEnding = true;
};

// Read at every play, so that a choice made a moment ago counts. A stored list that does
// not decode, or a choice that is not one of an option's, plays with that option's
// default and is said in one log line.
PlaybackSettings readPlaybackSettings(const platform::UserDefault& defaults, engine::Log& log);

} // namespace player
