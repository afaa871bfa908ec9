/*
 * Lists a folder's entries, sorts them by name and returns the first usable address found inside;
 * read errors merely shorten the search and are not reported.
 */
#include "platform/DeviceIdentity.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

std::string trimmed(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // base() points just past the last non-space character, so "ab \n" keeps "ab".
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

bool allZero(const std::string& address) {
    return std::all_of(address.begin(), address.end(), [](char c) { return c == '0' || c == ':'; });
}

} // namespace

std::string firstHardwareAddress(const std::string& netClassDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    // With an error_code, a missing folder ends the loop instead of throwing, and the result is
    // empty text.
    for (fs::directory_iterator it(netClassDir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; this compares characters, so "eth10" comes before "eth2".
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name == "lo") continue;
        std::ifstream in(fs::path(netClassDir) / name / "address");
        std::string address;
        if (!in || !std::getline(in, address)) continue;
        address = trimmed(address);
        if (address.empty() || allZero(address)) continue;
        return address;
    }
    return {};
}

} // namespace platform
