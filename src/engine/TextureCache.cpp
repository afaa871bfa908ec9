/*
 * Hands out shared textures for picture files and rendered text, loading one only when no live
 * copy is found. The maps hold weak pointers, so users decide how long a texture lives, except
 * that freshly loaded pictures are also held in a bounded queue. Failures give null and are
 * remembered so that the log gets each one once.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string path = files_.fullPathForFilename(name);
    if (path.empty()) {
        if (reported_.insert(name).second) log_.write("missing picture: " + name);
        return nullptr;
    }
    if (auto it = byPath_.find(path); it != byPath_.end()) {
        // An expired entry falls through to a new load, which overwrites it. A hit does not renew
        // the picture's place in the recent queue.
        if (auto alive = it->second.lock()) return alive;
    }
    if (!graphics_) return nullptr;
    std::string error;
    auto texture = graphics_->loadImage(path, &error);
    if (!texture) {
        if (reported_.insert(path).second) log_.write("unreadable picture: " + path + " (" + error + ")");
        // Called on each failed attempt, unlike the log line above.
        if (unreadable_) unreadable_(path);
        return nullptr;
    }
    byPath_[path] = texture;
    keepRecent(texture);
    return texture;
}

static std::string textKey(const TextRequest& r) {
    // Without separators font "A1" at size 2 and font "A" at size 12 would share a key. The text
    // comes last, so its content cannot shift the other fields.
    return r.font + '\x1f' + std::to_string(r.size) + '\x1f' + std::to_string(r.boxWidth) + '\x1f' +
           std::to_string(r.boxHeight) + '\x1f' + std::to_string(static_cast<int>(r.align)) + '\x1f' + r.text;
}

std::shared_ptr<Texture> TextureCache::text(const TextRequest& request) {
    if (request.text.empty() || !graphics_) return nullptr;
    std::string key = textKey(request);
    if (auto it = texts_.find(key); it != texts_.end()) {
        if (auto alive = it->second.lock()) return alive;
    }
    std::string error;
    auto texture = graphics_->renderText(request, &error);
    if (!texture) {
        if (reported_.insert("font:" + request.font).second)
            log_.write("cannot render text in font " + request.font + " (" + error + ")");
        return nullptr;
    }
    // Rendered text is kept only while a label uses it, so changing captions do not pile up.
    if (texts_.size() > 4096) std::erase_if(texts_, [](const auto& kv) { return kv.second.expired(); });
    texts_[key] = texture;
    return texture;
}

void TextureCache::keepRecent(const std::shared_ptr<Texture>& texture) {
    // Bounded by the pixels held, not only by count: a few large pictures (a backdrop, a
    // row of posters) must not keep a screen that has gone in memory.
    constexpr std::size_t kRecent = 96;
    constexpr std::size_t kRecentBytes = 2 << 20;
    auto bytes = [](const Texture& t) { return static_cast<std::size_t>(t.width()) * t.height() * 4; };
    recent_.push_back(texture);
    recentBytes_ += bytes(*texture);
    // The newest picture stays even if it alone is over the limit. Two of 600 by 600 take
    // 2,880,000 bytes against 2,097,152, so the older one goes.
    while (recent_.size() > kRecent || (recent_.size() > 1 && recentBytes_ > kRecentBytes)) {
        recentBytes_ -= bytes(*recent_.front());
        recent_.pop_front();
    }
}

void TextureCache::forget(const std::string& name) {
    std::string path = files_.fullPathForFilename(name);
    byPath_.erase(path.empty() ? name : path);
    // Lets a later failure be logged again. Nodes that already hold the old texture keep it.
    reported_.erase(name);
    reported_.erase(path);
}

void TextureCache::clear() {
    byPath_.clear();
    recent_.clear();
    recentBytes_ = 0;
    texts_.clear();
}

} // namespace engine
