#pragma once

#include <optional>
#include <string>
#include <string_view>

// A version text split the way the version check compares it: the first place where
// digits, any one character and digits (the major.minor part) are followed by any one
// character and digits (the patch part). "1.0.10" gives "1.0" and "10".
struct VersionParts {
    std::string mainPart;
    std::string patchPart;
};

std::optional<VersionParts> splitVersion(std::string_view text);

// What an offered version means against the local one.
enum class UpdateKind {
    None = 0,
    Patch = 1, // the same major.minor, a larger patch number
    Package = 2, // another major.minor, newer or older alike
};

UpdateKind updateKindFor(const VersionParts& local, const VersionParts& offered);
