/*
 * Keeps preferences as one JSON object in memory and mirrors it to a file. open picks the path and
 * loads the object, the getters read memory only, and the setters go through store, which changes
 * memory first and then rewrites the whole file. A value that is missing or of the wrong type
 * reads as the caller's fallback.
 */
#include "platform/UserDefault.h"

#include "engine/Log.h"
#include "platform/AtomicFile.h"

#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace platform {

UserDefault::UserDefault(engine::Log& log) : log_(log) {}

bool UserDefault::open(const std::string& path) {
    path_ = path;
    // Values from an earlier open are dropped first, so each early return below leaves an empty
    // object.
    values_ = Json::object();
    struct stat st {};
    // Only ENOENT counts as a fresh start; other stat errors go on to the read, which reports
    // them.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    std::string text, error;
    if (!readWholeFile(path, text, &error)) {
        log_.write("UserDefault: " + error + "; using defaults");
        return false;
    }
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object()) {
        log_.write("UserDefault: " + path + " is corrupt, using defaults");
        return false;
    }
    values_ = std::move(*parsed);
    return true;
}

bool UserDefault::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

int UserDefault::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return fallback;
    auto v = it->get<long long>();
    // The check comes before narrowing: a stored 3000000000 does not fit a 32-bit int and gives
    // the fallback instead of a wrapped number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

std::string UserDefault::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool UserDefault::setBool(const std::string& key, bool value) { return store(key, value); }
bool UserDefault::setInt(const std::string& key, int value) { return store(key, value); }
bool UserDefault::setString(const std::string& key, const std::string& value) { return store(key, value); }

bool UserDefault::store(const std::string& key, Json value) {
    // Memory is updated before the write, so getters see the new value even when this returns
    // false.
    values_[key] = std::move(value);
    if (path_.empty()) {
        log_.write("UserDefault: no file opened, " + key + " is kept for this run only");
        return false;
    }
    std::string error;
    if (!writeFileAtomically(path_, toJsonText(values_), &error)) {
        log_.write("UserDefault: " + error);
        return false;
    }
    return true;
}

} // namespace platform
