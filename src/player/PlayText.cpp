/*
 * Turns the JSON text of a play reply or a channel list into plain structs. Both readers take
 * members of the wrong type as absent and return what they have instead of failing.
 */
#include "player/PlayText.h"

#include "platform/Json.h"
#include "platform/PlayerLauncher.h"

namespace player {

namespace {

std::string textMember(const platform::Json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// True only when the whole text is one address, not when it merely contains one.
bool isWebAddress(const std::string& text) {
    return !text.empty() && platform::PlayerLauncher::firstWebAddress(text) == text;
}

} // namespace

// Title 812 gives "812:3" for episode 3 and "812:1" when no episode is named, so a missing episode
// shares its position with the first.
std::string PlayItem::resumeKey() const {
    if (titleId) return std::to_string(*titleId) + ":" + std::to_string(episode.value_or(1));
    return address;
}

// The address is filled in before decoding, so each early return still carries it.
PlayItem readPlayText(const std::string& playText) {
    PlayItem item;
    item.address = platform::PlayerLauncher::firstWebAddress(playText);
    const auto reply = platform::parseJson(playText);
    if (!reply || !reply->is_object()) return item;
    auto data = reply->find("data");
    if (data == reply->end() || !data->is_object()) return item;
    if (std::string url = textMember(*data, "url"); isWebAddress(url)) item.address = url;
    item.title = textMember(*data, "title");
    if (item.title.empty()) item.title = textMember(*data, "name");
    if (auto id = data->find("id"); id != data->end()) item.titleId = platform::wholeNumber(*id);
    item.episode = platform::intMember(*data, "index");
    return item;
}

std::vector<Channel> readChannels(const std::string& listText) {
    std::vector<Channel> channels;
    const auto list = platform::parseJson(listText);
    if (!list || !list->is_object()) return channels;
    auto data = list->find("data");
    if (data == list->end() || !data->is_array()) return channels;
    for (const auto& item : *data) {
        if (!item.is_object()) continue;
        auto id = item.find("VideoID");
        // A missing or unreadable `VideoID` drops that entry alone; a missing name or picture just
        // stays empty.
        std::optional<long long> number = id == item.end() ? std::nullopt : platform::wholeNumber(*id);
        if (!number) continue;
        channels.push_back({*number, textMember(item, "VideoName"), textMember(item, "VideoImg")});
    }
    return channels;
}

} // namespace player
