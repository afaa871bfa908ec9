#pragma once

#include <string>

namespace platform {

// Writes the whole content to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a reader (or the next run after a crash) sees either the
// old file or the new one, never a torn mix. Returns false (and leaves `path` as it was)
// on any error; `error` then holds a short reason.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& content);

} // namespace platform
