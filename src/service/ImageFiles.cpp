#include "service/ImageFiles.h"

namespace service {

bool isSafeIndex(std::string_view index) {
    if (index.empty()) return false;
    for (char c : index)
        if (!(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
    return true;
}

std::optional<std::string> imageFilePath(const std::string& downPath, std::string_view prefix, std::string_view index) {
    if (!isSafeIndex(index)) return std::nullopt;
    return downPath + std::string(prefix) + std::string(index) + ".jpg";
}

bool isRemoteImageAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

} // namespace service
