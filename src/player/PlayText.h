#pragma once

#include <optional>
#include <string>
#include <vector>

namespace player {

// One play as the play reply describes it: the bridge hands the reply on whole, and the
// built-in player reads no more of it than this.
struct PlayItem {
    std::string address; // what is opened
    std::string title;   // what the bar calls it
    std::optional<long long> titleId;
    std::optional<int> episode;

    // Where its resume position is kept: the title and the episode, or the address for a
    // reply that names no title.
    std::string resumeKey() const;
};

// The reply's `data.url` when it is a web address, else the first web address anywhere in
// the text (as an external player is given); the title is `data.title`, else `data.name`;
// the id and the episode are `data.id` and `data.index` when whole numbers. A text that does
// not decode gives its first web address alone.
PlayItem readPlayText(const std::string& playText);

// A live channel of the live page's list.
struct Channel {
    long long id = 0;
    std::string name;
    std::string picture; // its poster's address, for the viewing records
};

// The channels of the live list, in its order: the objects of `data` that carry a whole
// `VideoID`, named by `VideoName`. Nothing for a text that does not decode.
std::vector<Channel> readChannels(const std::string& listText);

} // namespace player
