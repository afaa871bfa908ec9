#include "app/ControlToken.h"

#include <filesystem>

#include "app/ControlAddress.h"
#include "platform/AtomicFile.h"
#include "platform/Secret.h"

namespace {

// What a token file holds once its line end is taken off; empty when it holds no token
// (a file cut short by a crash, or edited into something else).
std::string tokenIn(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() < kMinControlTokenLength) return {};
    for (unsigned char c : text)
        if (c <= ' ' || c >= 0x7f) return {};
    return text;
}

} // namespace

ControlToken controlTokenFor(const ControlAddress& address, const std::string& given, const std::string& dataDir) {
    ControlToken token;
    if (!given.empty()) {
        token.value = given;
        return token;
    }
    if (address.loopbackOnly()) return token;
    token.file = (std::filesystem::path(dataDir) / kControlTokenFile).string();
    std::string text;
    if (std::filesystem::exists(token.file)) {
        if (!platform::readWholeFile(token.file, text, &token.error)) return token;
        token.value = tokenIn(text);
        if (!token.value.empty()) return token;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::string made = platform::randomToken();
    std::string error;
    if (!platform::writeFileAtomically(token.file, made + "\n", &error, 0600)) {
        token.error = error;
        return token;
    }
    token.value = made;
    token.made = true;
    return token;
}
