#include "service/PlayAddress.h"

std::string playAddress(const std::string& requestHead, long long videoId, int index) {
    return requestHead + "/api/android/play?id=" + std::to_string(videoId) + "&index=" + std::to_string(index);
}
