#include "service/ImageFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "engine/RegularFile.h"

namespace service {

bool isSafeIndex(std::string_view index) {
    if (index.empty()) return false;
    // With dots and slashes refused, an index cannot lead out of the folder or change the
    // extension.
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

bool looksLikePicture(const std::string& path) {
    static constexpr std::array<unsigned char, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::array<unsigned char, 3> kJpeg = {0xff, 0xd8, 0xff};
    std::array<unsigned char, 8> head{};
    const int fd = engine::openRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    ssize_t n;
    while ((n = ::read(fd, head.data(), head.size())) < 0 && errno == EINTR) {
    }
    ::close(fd);
    const auto got = static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    return (got >= kPng.size() && std::equal(kPng.begin(), kPng.end(), head.begin())) ||
           (got >= kJpeg.size() && std::equal(kJpeg.begin(), kJpeg.end(), head.begin()));
}

} // namespace service
