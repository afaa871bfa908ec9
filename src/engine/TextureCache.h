#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Graphics.h"

namespace engine {

class FileUtils;
class Log;

// Pictures by resource name, resolved along the search paths and kept by full path. A name
// that cannot be found or decoded is logged once and yields null, which draws as nothing.
class TextureCache {
public:
    TextureCache(FileUtils& files, Log& log) : files_(files), log_(log) {}

    void setGraphics(Graphics* graphics) { graphics_ = graphics; }
    Graphics* graphics() const { return graphics_; }

    std::shared_ptr<Texture> get(const std::string& name);
    std::shared_ptr<Texture> text(const TextRequest& request);
    // Forget a file's picture, e.g. after a download replaced it on disk.
    void forget(const std::string& name);
    // Told the full path of every file that was found but could not be decoded, so that
    // whoever made the file (the picture download cache) can drop it.
    void setUnreadableHandler(std::function<void(const std::string& path)> handler) {
        unreadable_ = std::move(handler);
    }
    void clear();

private:
    void keepRecent(const std::shared_ptr<Texture>& texture);

    FileUtils& files_;
    Log& log_;
    Graphics* graphics_ = nullptr;
    // Pictures stay while a node uses them; the most recent few stay a while longer so
    // that a screen built again soon does not decode them again.
    std::map<std::string, std::weak_ptr<Texture>> byPath_;
    std::deque<std::shared_ptr<Texture>> recent_;
    std::size_t recentBytes_ = 0;
    std::set<std::string> reported_;
    std::map<std::string, std::weak_ptr<Texture>> texts_;
    std::function<void(const std::string& path)> unreadable_;
};

} // namespace engine
