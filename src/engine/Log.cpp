/*
 * Sends each line to whichever outputs are on, holding one lock throughout so that concurrent
 * writes do not mix their lines.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (toStderr_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_.is_open()) {
        file_ << line << '\n';
        // Flushed per line, so that earlier lines are not left in the stream's buffer if the
        // process dies.
        file_.flush();
    }
    if (capturing_) captured_.push_back(line);
}

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_.open(path, std::ios::app);
    return file_.is_open();
}

bool Log::contains(const std::string& line) const {
    return std::find(captured_.begin(), captured_.end(), line) != captured_.end();
}

} // namespace engine
