#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes the whole content to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a reader (or the next run after a crash) sees either the
// old file or the new one, never a torn mix. Returns false (and leaves `path` as it was)
// on any error; `error` then holds a short reason. The file gets the permission bits `mode`
// from the start, so that a secret is never readable by others for a moment.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error = nullptr,
                         unsigned mode = 0644);

// Removes the temporary files that writes of `path` left behind when their process was
// killed before renaming them: the files beside it named `path`, a dot and six letters or
// digits. Only for when nothing else writes `path` meanwhile. Returns how many went.
int removeLeftoverTemporaries(const std::string& path);

// Writes every byte to an open file descriptor, going on after interruptions; false on an
// error, which errno names.
bool writeAll(int fd, const char* data, std::size_t size);

// Reads a whole regular file; false when it cannot be opened or read, or is no regular
// file (a FIFO or a device is refused, never waited on), with `error` saying why.
bool readWholeFile(const std::string& path, std::string& content, std::string* error = nullptr);

} // namespace platform
