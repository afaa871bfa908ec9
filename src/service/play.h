#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Clock;
class Log;
} // namespace engine
namespace platform {
class KeyValueStore;
}

// The viewer's history, favourites and subscriptions in the store: one action entry per
// (type, class, title) whose value is the time of the action, and one title record per
// title with what the personal page needs to draw its tile.
class play {
public:
    using Json = nlohmann::json;

    // Record type words.
    static constexpr const char* kHistory = "history";
    static constexpr const char* kFavourite = "favorit";
    static constexpr const char* kSubscription = "subscri";

    play(engine::Log& log, engine::Clock& clock, platform::KeyValueStore& store);

    // Key "type:classWord:id", value the time now in epoch seconds.
    void saveaction(const std::string& type, const std::string& classWord, std::int64_t videoId);
    // Key "cache:id", value the JSON record {video_id, video_name, img, totle, class}.
    void savecache(std::int64_t videoId, const std::string& name, const std::string& img, std::int64_t totle,
                   int classNumber);
    // The title records of one page of actions, newest first, each with `type` set to the
    // class word of its action; an empty list when nothing is found.
    Json getrows(const std::string& templ, const std::string& type, std::int64_t begin, std::int64_t num);
    // The decoded store reply ({"data": [...]}), or nothing when it does not decode.
    std::optional<Json> getarray(const std::string& templ, const std::string& type);

    // Whether a store key is one of the viewer's records (an action entry or a title
    // record), which nothing but the viewer could make again.
    static bool isViewerRecord(const std::string& key);

    // Class words by class number (2..6), and back; empty / 0 when unknown.
    static std::string classWord(int classNumber);
    static int classNumber(const std::string& classWord);

private:
    // The type words go into SQL text unquoted, so only plain words are let through.
    bool acceptWord(const std::string& word, const char* what);

    engine::Log& log_;
    engine::Clock& clock_;
    platform::KeyValueStore& store_;
};
