/*
 * Keeps the viewer's records as two linked kinds of store entry: an action key "type:word:id"
 * holding a time, and "cache:id" holding the title as JSON. getrows joins them by id, so a title
 * appears there only once both saveaction and savecache have stored their half.
 */
#include "service/play.h"

#include <cctype>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"

namespace {

// Position decides the number: dianying is 2, classZhibo is 6. Reordering words renumbers them; 7
// gives an empty word, and an unknown word gives 0.
constexpr const char* kClassWords[] = {"dianying", "dianshiju", "classDongman", "classZongyi", "classZhibo"};
constexpr int kFirstClassNumber = 2;

// The search resumes behind the inserted text, so a replacement containing `from` is not replaced
// again. `from` must not be empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The class word and the title id of an action key: the first ":<letters>:<digits>" in it.
bool splitActionKey(const std::string& key, std::string& classWord, std::string& id) {
    // "x:dianying:42" gives dianying and 42. In "x:1:dianying:42" the first colon has no letters
    // after it, so the second is tried. A negative id never matches.
    for (std::size_t colon = key.find(':'); colon != std::string::npos; colon = key.find(':', colon + 1)) {
        std::size_t i = colon + 1;
        while (i < key.size() && isLetter(key[i])) ++i;
        if (i == colon + 1 || i >= key.size() || key[i] != ':') continue;
        std::size_t j = i + 1;
        while (j < key.size() && isDigit(key[j])) ++j;
        if (j == i + 1) continue;
        classWord = key.substr(colon + 1, i - colon - 1);
        id = key.substr(i + 1, j - i - 1);
        return true;
    }
    return false;
}

} // namespace

play::play(engine::Log& log, engine::Clock& clock, platform::KeyValueStore& store)
    : log_(log), clock_(clock), store_(store) {}

bool play::isViewerRecord(const std::string& key) {
    // The colon must directly follow the type, so a longer word that merely begins with it does
    // not count.
    for (const char* type : {kHistory, kFavourite, kSubscription})
        if (key.starts_with(type) && key.size() > std::char_traits<char>::length(type) &&
            key[std::char_traits<char>::length(type)] == ':')
            return true;
    return key.starts_with("cache:");
}

std::string play::classWord(int number) {
    int i = number - kFirstClassNumber;
    if (i < 0 || i >= static_cast<int>(std::size(kClassWords))) return {};
    return kClassWords[i];
}

int play::classNumber(const std::string& word) {
    for (std::size_t i = 0; i < std::size(kClassWords); ++i)
        if (word == kClassWords[i]) return static_cast<int>(i) + kFirstClassNumber;
    return 0;
}

// Letters only: a colon would shift the parts splitActionKey reads, and getrows and getarray paste
// the type straight into SQL text.
bool play::acceptWord(const std::string& word, const char* what) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && isLetter(c);
    if (!plain) log_.write(std::string("play: ") + what + " \"" + word + "\" refused");
    return plain;
}

void play::saveaction(const std::string& type, const std::string& word, std::int64_t videoId) {
    if (!acceptWord(type, "record type") || !acceptWord(word, "class word")) return;
    // The time is the value, not part of the key, so repeating an action addresses the same entry.
    store_.set(type + ":" + word + ":" + std::to_string(videoId),
                      std::to_string(clock_.epochSeconds()));
}

void play::savecache(std::int64_t videoId, const std::string& name, const std::string& img, std::int64_t totle,
                     int number) {
    Json record = {{"video_id", videoId}, {"video_name", name}, {"img", img}, {"totle", totle}, {"class", number}};
    store_.set("cache:" + std::to_string(videoId), platform::toJsonText(record));
}

play::Json play::getrows(const std::string& templ, const std::string& type, std::int64_t begin, std::int64_t num) {
    Json rows = Json::array();
    if (!acceptWord(type, "record type")) return rows;
    std::string sql = templ;
    // Placeholders are bare words replaced wherever they occur, so a template can use them for
    // nothing else.
    replaceAll(sql, "type", type);
    replaceAll(sql, "begin", std::to_string(begin < 0 ? 0 : begin));
    replaceAll(sql, "num", std::to_string(num < 0 ? 0 : num));

    auto reply = platform::parseJson(store_.query(sql));
    if (!reply || !reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_array()) return rows;
    for (const auto& row : (*reply)["data"]) {
        if (!row.is_object() || !row.contains("key") || !row["key"].is_string()) continue;
        std::string word, id;
        if (!splitActionKey(row["key"].get<std::string>(), word, id)) continue;
        // Rows without a readable title record are skipped: ten rows with two such titles return
        // eight.
        auto stored = store_.get("cache:" + id);
        if (!stored) continue;
        auto record = platform::parseJson(*stored);
        if (!record || !record->is_object()) continue;
        (*record)["type"] = word;
        // `type` now holds the class word from the key, not the record type asked for.
        rows.push_back(std::move(*record));
    }
    return rows;
}

std::optional<play::Json> play::getarray(const std::string& templ, const std::string& type) {
    if (!acceptWord(type, "record type")) return std::nullopt;
    std::string sql = templ;
    replaceAll(sql, "type", type);
    return platform::parseJson(store_.query(sql));
}
