#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace platform {
class KeyValueStore;
}

namespace service {

// What start-up tidies in the picture folder and its map, so that neither grows for ever.
struct TidyCount {
    int unfinishedFiles = 0; // temporary files of downloads that never finished
    int forgottenPictures = 0; // map entries whose picture is no longer on disk
};

// Removes the temporary files of downloads last written before `untouchedSince` (the
// process that wrote them was killed; a download that still runs, even in another portal
// on the same folder, writes often and is younger; a portal that holds the folder alone
// passes the latest time there is), and forgets the picture map's entries
// that name no file any more, or were emptied when another picture took over their file.
TidyCount tidyDownloads(platform::KeyValueStore& store, const std::string& downPath,
                        std::filesystem::file_time_type untouchedSince);

// How long a download may go without writing before its file counts as left behind: well
// past the HTTP client's time-outs and stall limit.
inline constexpr std::chrono::seconds kUnfinishedAfter{120};

} // namespace service
