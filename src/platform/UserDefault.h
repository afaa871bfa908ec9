#pragma once

#include "platform/Json.h"

#include <string>

namespace engine { class Log; }

namespace platform {

// The viewer's preferences ("isSettingUp", "Upcontent1", ...): a small JSON object file
// under the data folder. Every set writes the whole file out at once (temporary name,
// then rename), so a preference that was set survives a crash right after.
class UserDefault {
public:
    // The file's name inside the data folder, so every owner opens the same file.
    static constexpr const char* kFileName = "UserDefault.json";

    explicit UserDefault(engine::Log& log);

    // Loads the file when it exists. A missing file is an empty store; a corrupt one is
    // logged and read as empty (every get answers its default) and is replaced by the
    // next set. Returns false only for a corrupt or unreadable file.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

    // Each returns false when the file could not be written (the value is still kept
    // in memory for this run).
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setString(const std::string& key, const std::string& value);

private:
    bool store(const std::string& key, Json value);

    engine::Log& log_;
    std::string path_;
    Json values_ = Json::object();
};

} // namespace platform
