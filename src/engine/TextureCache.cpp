/*
 * Serves pictures and rendered texts from maps of weak references, so that holders share one
 * texture, while two bounded lists hold strong references to the latest. get and text do the work
 * on the calling thread; request and requestText queue a job and park the callback in a pending
 * map. The job leaves its result in done_ through finished, and deliver matches it to the parked
 * callbacks by key and ticket. Jobs share done_ and wake_ with the other side under doneMutex_;
 * the maps and lists have no lock and must stay with the thread that calls deliver.
 */
#include "engine/TextureCache.h"

#include <algorithm>

#include "engine/DecodeThread.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

std::size_t bytesOf(const Texture& t) { return t.bytes(); }

// The separators keep neighbouring numbers apart: without them 1 then 23 would read the same as 12
// then 3.
std::string textKey(const TextRequest& r) {
    return r.font + '\x1f' + std::to_string(r.size) + '\x1f' + std::to_string(r.boxWidth) + '\x1f' +
           std::to_string(r.boxHeight) + '\x1f' + std::to_string(static_cast<int>(r.align)) + '\x1f' + r.text;
}

} // namespace

TextureCache::TextureCache(FileUtils& files, Log& log) : files_(files), log_(log) {}

TextureCache::~TextureCache() { decoder_.reset(); }

void TextureCache::setGraphics(Graphics* graphics) {
    if (graphics == graphics_) return;
    // Comes before the switch because queued jobs carry the old backend's pointer; callbacks still
    // waiting are dropped without being called.
    dropDecoding();
    graphics_ = graphics;
}

std::string TextureCache::find(const std::string& name) {
    if (name.empty()) return {};
    std::string path = files_.fullPathForFilename(name);
    // insert reports true only for a name not yet in the set, so repeated misses stay silent until
    // forget takes the name out.
    if (path.empty() && reported_.insert(name).second) log_.write("missing picture: " + name);
    return path;
}

std::shared_ptr<Texture> TextureCache::remembered(const std::string& name) const {
    auto it = byName_.find(name);
    // A changed search path may make the same name mean another file, so an entry stamped with an
    // older count is passed over and the name is resolved anew.
    if (it == byName_.end() || it->second.searchPaths != files_.searchPathsChanges()) return nullptr;
    return it->second.texture.lock();
}

void TextureCache::remember(const std::string& name, const std::string& path, const std::shared_ptr<Texture>& texture) {
    // The limit is soft: only entries whose texture has gone are swept, so names of living
    // pictures can take the map past 4096.
    if (byName_.size() > 4096) std::erase_if(byName_, [](const auto& kv) { return kv.second.texture.expired(); });
    byName_[name] = {path, texture, files_.searchPathsChanges()};
}

std::shared_ptr<Texture> TextureCache::atHand(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second.lock();
}

void TextureCache::took(const std::string& path, const std::shared_ptr<Texture>& texture) {
    ++decoded_;
    // This reference is weak; the list below is what keeps the picture alive once the caller lets
    // go.
    byPath_[path] = texture;
    // Bounded by the pixels held, not only by count: a few large pictures (a backdrop, a
    // row of posters) must not keep a screen that has gone in memory.
    keep(keptPictures_, texture, kKeptPictures, kKeptPictureBytes);
}

// The log line is written once per path, but the handler is told at every failure.
void TextureCache::unreadable(const std::string& path, const std::string& error) {
    if (reported_.insert(path).second) log_.write("unreadable picture: " + path + " (" + error + ")");
    if (unreadable_) unreadable_(path);
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    if (auto texture = remembered(name)) return texture;
    const std::string path = find(name);
    if (path.empty()) return nullptr;
    auto texture = atHand(path);
    // Without a backend a picture already at hand is still served, and anything else gives null
    // with no log line.
    if (!texture && graphics_) {
        std::string error;
        if (!(texture = graphics_->loadImage(path, &error))) {
            unreadable(path, error);
            return nullptr;
        }
        took(path, texture);
    }
    if (texture) remember(name, path, texture);
    return texture;
}

void TextureCache::request(const std::string& name, Ready ready) {
    if (auto texture = remembered(name)) {
        ready(texture);
        return;
    }
    const std::string path = find(name);
    std::shared_ptr<Texture> texture = path.empty() ? nullptr : atHand(path);
    if (texture) remember(name, path, texture);
    if (path.empty() || texture || !graphics_) {
        ready(texture);
        return;
    }
    // Requests are joined by full path, so two names for one file share a decode. Only the first
    // inserts the entry and starts the job; ticket 0 is a placeholder that startDecoding replaces.
    auto [it, asked] = pending_.try_emplace(path, Pending{0, {}, {}});
    it->second.waiters.push_back(std::move(ready));
    it->second.names.push_back(name);
    if (asked) startDecoding(path, it->second);
}

// Leaves `size` untouched when it returns false. A living texture answers first, which spares
// reading the file.
bool TextureCache::declaredSize(const std::string& name, Size* size) {
    auto texture = remembered(name);
    const std::string path = texture ? std::string() : find(name);
    if (!texture && path.empty()) return false;
    if (texture || (texture = atHand(path))) {
        *size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        return true;
    }
    if (!graphics_) return false;
    int w = 0, h = 0;
    std::string error;
    if (!graphics_->readImageSize(path, &w, &h, &error)) {
        unreadable(path, error);
        return false;
    }
    *size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

void TextureCache::startDecoding(const std::string& path, Pending& pending) {
    // A fresh ticket makes any earlier job for this path stale: if ticket 5 is under way and
    // forget starts 6, deliver skips the result of 5 and the waiters get that of 6.
    pending.ticket = nextTicket_++;
    if (!decoder_) decoder_ = std::make_unique<DecodeThread>();
    decoder_->add([this, path, ticket = pending.ticket, graphics = graphics_] {
        Decoded done{false, path, ticket, nullptr, {}, {}};
        done.texture = graphics->loadImage(path, &done.error);
        finished(std::move(done));
    });
}

void TextureCache::finished(Decoded done) {
    std::function<void()> wake;
    {
        std::lock_guard lock(doneMutex_);
        done_.push_back(std::move(done));
        // Copied under the lock and called after it is released, so that the callback does not run
        // with doneMutex_ held.
        wake = wake_;
    }
    if (wake) wake();
}

void TextureCache::requestText(const TextRequest& request, Ready ready) {
    if (request.text.empty() || !graphics_) {
        ready(nullptr);
        return;
    }
    const std::string key = textKey(request);
    if (auto it = texts_.find(key); it != texts_.end()) {
        if (auto alive = it->second.lock()) {
            ready(alive);
            return;
        }
    }
    // A ticket is used up even when the text is already pending; that does no harm, as tickets
    // need only differ.
    auto [it, asked] = pendingTexts_.try_emplace(key, Pending{nextTicket_++, {}, {}});
    it->second.waiters.push_back(std::move(ready));
    if (!asked) return;
    if (!decoder_) decoder_ = std::make_unique<DecodeThread>();
    // The request is captured by value, since the job may run after the caller's own has gone.
    decoder_->add([this, key, request, ticket = it->second.ticket, graphics = graphics_] {
        Decoded done{true, key, ticket, nullptr, {}, request.font};
        done.texture = graphics->renderText(request, &done.error);
        finished(std::move(done));
    });
}

void TextureCache::deliverText(Decoded& d) {
    auto it = pendingTexts_.find(d.path);
    if (it == pendingTexts_.end() || it->second.ticket != d.ticket) return;
    std::vector<Ready> waiters = std::move(it->second.waiters);
    // The entry goes before the callbacks run, because one of them may ask for a text again and
    // change this map.
    pendingTexts_.erase(it);
    if (d.texture) {
        tookText(d.path, d.texture);
    } else {
        textFailed(d.font, d.error);
    }
    for (Ready& ready : waiters) ready(d.texture);
}

void TextureCache::textFailed(const std::string& font, const std::string& error) {
    // The prefix keeps fonts apart from the picture names and paths in the same set, and a failing
    // font is logged once, not once per text.
    if (reported_.insert("font:" + font).second) log_.write("cannot render text in font " + font + " (" + error + ")");
}

void TextureCache::deliver() {
    std::vector<Decoded> done;
    {
        std::lock_guard lock(doneMutex_);
        if (done_.empty()) return;
        // Taking the whole batch keeps the lock short and lets callbacks run without it; results
        // that finish during the loop wait for the next call.
        done.swap(done_);
    }
    for (Decoded& d : done) {
        if (d.text) {
            deliverText(d);
            continue;
        }
        auto it = pending_.find(d.path);
        // Forgotten meanwhile (the file was replaced, and is being decoded again), or dropped.
        if (it == pending_.end() || it->second.ticket != d.ticket) continue;
        std::vector<Ready> waiters = std::move(it->second.waiters);
        const std::vector<std::string> names = std::move(it->second.names);
        pending_.erase(it);
        if (d.texture) {
            took(d.path, d.texture);
            // Done before the callbacks, so that one asking for the same picture again finds it at
            // once.
            for (const std::string& name : names) remember(name, d.path, d.texture);
        } else {
            unreadable(d.path, d.error);
        }
        for (Ready& ready : waiters) ready(d.texture);
    }
}

// Makes one round only: a picture first asked for by a callback during deliver is not waited for.
void TextureCache::settle() {
    // What was let go of to make room has gone too, then.
    if (decoder_) decoder_->waitIdle();
    deliver();
}

void TextureCache::setWake(std::function<void()> wake) {
    std::lock_guard lock(doneMutex_);
    wake_ = std::move(wake);
}

void TextureCache::dropDecoding() {
    // What is decoded with one backend is drawn by it alone.
    if (decoder_) decoder_->waitIdle();
    pending_.clear();
    pendingTexts_.clear();
    std::lock_guard lock(doneMutex_);
    done_.clear();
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
        textFailed(request.font, error);
        return nullptr;
    }
    tookText(key, texture);
    return texture;
}

void TextureCache::tookText(const std::string& key, const std::shared_ptr<Texture>& texture) {
    // Rendered text is kept while a label uses it and a little while after (the names of a
    // row of tiles scrolled out and back), so that changing captions do not pile up.
    ++rendered_;
    if (texts_.size() > 4096) std::erase_if(texts_, [](const auto& kv) { return kv.second.expired(); });
    texts_[key] = texture;
    keep(keptTexts_, texture, kKeptTexts, kKeptTextBytes);
}

void TextureCache::keep(Kept& kept, const std::shared_ptr<Texture>& texture, std::size_t maxCount,
                        std::size_t maxBytes) {
    auto gone = kept.keep(texture, maxCount, maxBytes);
    if (gone.empty()) return;
    if (!decoder_) decoder_ = std::make_unique<DecodeThread>();
    // The job body is empty: its purpose is to carry the references away, and a texture is freed
    // only if no one else holds it.
    decoder_->add([gone = std::move(gone)] {});
}

std::vector<std::shared_ptr<Texture>> TextureCache::Kept::keep(const std::shared_ptr<Texture>& texture,
                                                               std::size_t maxCount, std::size_t maxBytes) {
    std::vector<std::shared_ptr<Texture>> gone;
    if (!texture) return gone;
    // Once each, as the most recent.
    if (auto it = std::find(textures.begin(), textures.end(), texture); it != textures.end()) {
        // The total relies on a texture reporting the same size here as when it was added.
        bytes -= bytesOf(**it);
        textures.erase(it);
    }
    textures.push_back(texture);
    bytes += bytesOf(*texture);
    // The oldest go first, but the newest stays even if it alone exceeds the limit. With 3 MB
    // allowed and 1.5, 1 and 2 held, the sum 4.5 is too much; dropping 1.5 leaves exactly 3, which
    // may stay.
    while (textures.size() > maxCount || (textures.size() > 1 && bytes > maxBytes)) {
        bytes -= bytesOf(*textures.front());
        gone.push_back(std::move(textures.front()));
        textures.pop_front();
    }
    return gone;
}

void TextureCache::Kept::clear() {
    textures.clear();
    bytes = 0;
}

std::uint64_t TextureCache::pictureStamp() const { return forgotten_ + files_.searchPathsChanges(); }

void TextureCache::forget(const std::string& name) {
    ++forgotten_;
    std::string path = files_.fullPathForFilename(name);
    // A name that resolves to no file serves as the key itself, so a full path whose file has gone
    // can still be forgotten.
    const std::string& key = path.empty() ? name : path;
    byPath_.erase(key);
    byName_.erase(name);
    // Other names that led to the same file must go too, or they would keep returning the old
    // picture.
    std::erase_if(byName_, [&key](const auto& kv) { return kv.second.path == key; });
    reported_.erase(name);
    reported_.erase(path);
    // The waiters stay in their entry and receive the new decode's result.
    if (auto it = pending_.find(key); it != pending_.end() && graphics_) startDecoding(key, it->second);
}

void TextureCache::letGoOfKept() {
    // The weak maps are left alone, so textures that nodes still hold can be found as before.
    keptPictures_.clear();
    keptTexts_.clear();
}

void TextureCache::clear() {
    // Changes pictureStamp, so a node does not take back a picture it let go of before the
    // clearing.
    ++forgotten_;
    dropDecoding();
    byPath_.clear();
    byName_.clear();
    keptPictures_.clear();
    texts_.clear();
    keptTexts_.clear();
}

} // namespace engine
