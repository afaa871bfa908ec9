#include "update/VersionSplit.h"

#include <cctype>

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

// Whole numbers of any length: a patch number never overflows.
int compareWholeNumbers(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

} // namespace

std::optional<VersionParts> splitVersion(std::string_view text) {
    // Leftmost start; each run of digits as long as it can be while the rest still
    // matches, as a greedy pattern match with backtracking finds it.
    for (std::size_t start = 0; start < text.size(); ++start) {
        for (std::size_t first = digitsFrom(text, start); first > 0; --first) {
            const std::size_t secondAt = start + first + 1;
            if (secondAt >= text.size()) continue;
            for (std::size_t second = digitsFrom(text, secondAt); second > 0; --second) {
                const std::size_t patchAt = secondAt + second + 1;
                if (patchAt >= text.size()) continue;
                const std::size_t patch = digitsFrom(text, patchAt);
                if (patch == 0) continue;
                return VersionParts{std::string(text.substr(start, patchAt - 1 - start)),
                                    std::string(text.substr(patchAt, patch))};
            }
        }
    }
    return std::nullopt;
}

UpdateKind updateKindFor(const VersionParts& local, const VersionParts& offered) {
    if (local.mainPart != offered.mainPart) return UpdateKind::Package;
    if (compareWholeNumbers(offered.patchPart, local.patchPart) > 0) return UpdateKind::Patch;
    return UpdateKind::None;
}
