#pragma once

#include <string>

namespace engine {

// Files in the data folder are the box's own, but anything may stand where one of them
// belongs: a FIFO, which an open for reading waits on for ever, a device, which reads
// without end, a socket, a folder. These open only a regular file, and never wait.

// What stands at `path` where a regular file belongs, in words: "a FIFO", "a socket",
// "a device", "a folder", or "a link" when links are not followed. Empty when it is a
// regular file, or when nothing is there.
std::string otherThanAFile(const std::string& path, bool followLinks = true);

// Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT with `mode`, ...) if it is a
// regular file, without waiting on it whatever it is, and with a link refused unless
// `followLinks`. Returns the descriptor (close-on-exec, blocking again), or -1 with
// `error`, when given, saying why in one line that names the path, and errno set: what
// open said, or EINVAL for what is no regular file.
int openRegularFile(const std::string& path, int flags, std::string* error = nullptr, bool followLinks = true,
                    unsigned mode = 0644);

} // namespace engine
