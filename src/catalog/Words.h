#pragma once

#include <string>
#include <vector>

namespace catalog {

// A word of an invented name together with the pinyin initials of its characters.
struct Word {
    std::string text;
    std::string initials;
};

const std::vector<Word>& titlePrefixes();
const std::vector<Word>& dramaSuffixes();
const std::vector<Word>& animationSuffixes();
const std::vector<Word>& varietySuffixes();
// Live channels: group name and the channels of that group.
struct ChannelGroup {
    std::string group;
    std::vector<Word> channels;
};
const std::vector<ChannelGroup>& liveChannelGroups();

const std::vector<std::string>& surnames();
const std::vector<std::string>& givenNames();

// Pieces of the generated plot lines.
const std::vector<std::string>& plotPlaces();
const std::vector<std::string>& plotPeople();
const std::vector<std::string>& plotEvents();
const std::vector<std::string>& plotOutcomes();

}  // namespace catalog
