#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where downloaded pictures live and which picture addresses are fetched at all.
namespace service {

// Only digits, minus signs and underscores may become part of a file name.
bool isSafeIndex(std::string_view index);

// downPath + prefix + index + ".jpg"; nothing for an index that is not safe.
std::optional<std::string> imageFilePath(const std::string& downPath, std::string_view prefix, std::string_view index);

// "http://" and "https://" addresses are fetched; anything else (shipped pictures such as
// "Common/ImgReady.png", files downloaded earlier, other or upper-case schemes) is a local
// path.
bool isRemoteImageAddress(std::string_view address);

// Whether a file starts as a PNG or JPEG picture does: an empty file or an HTML error page
// that a service answered with 200 does not.
bool looksLikePicture(const std::string& path);

} // namespace service
