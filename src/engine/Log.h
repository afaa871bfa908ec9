#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The engine's log: one line per call, no levels. Lines go to standard error, to an
// optional file, and, for tests, into a capture buffer.
class Log {
public:
    void write(const std::string& line);

    void setStderr(bool on) { toStderr_ = on; }
    bool openFile(const std::string& path);

    void startCapture() { capturing_ = true; captured_.clear(); }
    const std::vector<std::string>& captured() const { return captured_; }
    bool contains(const std::string& line) const;
    void clearCapture() { captured_.clear(); }

private:
    bool toStderr_ = true;
    bool capturing_ = false;
    std::ofstream file_;
    std::vector<std::string> captured_;
    std::mutex mutex_;
};

} // namespace engine
