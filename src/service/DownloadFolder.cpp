#include "service/DownloadFolder.h"

#include <system_error>

#include "platform/KeyValueStore.h"

namespace service {

namespace {

// Picture map entries are keyed by the decimal hash of their address; the response
// cache's entries share that form of key but never hold a path or an empty value.
bool isHashKey(const std::string& key) {
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

int removeUnfinished(const std::string& downPath, std::filesystem::file_time_type untouchedSince) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(downPath, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& entry = *it;
        // The HTTP client writes a download to "<file>.partXXXXXX" and renames it when done.
        if (entry.path().filename().string().find(".part") == std::string::npos) continue;
        std::error_code fileError;
        if (!entry.is_regular_file(fileError)) continue;
        const auto written = entry.last_write_time(fileError);
        if (fileError || written >= untouchedSince) continue;
        if (std::filesystem::remove(entry.path(), fileError)) ++removed;
    }
    return removed;
}

} // namespace

TidyCount tidyDownloads(platform::KeyValueStore& store, const std::string& downPath,
                        std::filesystem::file_time_type untouchedSince) {
    TidyCount count;
    if (downPath.empty()) return count;
    count.unfinishedFiles = removeUnfinished(downPath, untouchedSince);
    for (const auto& key : store.keysWithValue(""))
        if (isHashKey(key) && store.remove(key)) ++count.forgottenPictures;
    for (const auto& [key, path] : store.entriesWithValuePrefix(downPath)) {
        std::error_code ec;
        if (!isHashKey(key) || std::filesystem::exists(path, ec)) continue;
        if (store.remove(key)) ++count.forgottenPictures;
    }
    return count;
}

} // namespace service
