#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Graphics.h"

namespace engine {

class DecodeThread;
class FileUtils;
class Log;

// Pictures by resource name, resolved along the search paths and kept by full path. A name
// that cannot be found or decoded is logged once and yields null, which draws as nothing.
//
// A picture can be had at once (get, decoded on the calling thread when it is not at hand)
// or asked for (request, decoded on a thread of its own and handed over on the UI thread
// by deliver, which the director calls before each frame). Pictures no node holds any
// more stay a while, bounded by their pixels, so that a row of posters that comes near
// the screen again finds them; rendered texts likewise.
class TextureCache {
public:
    using Ready = std::function<void(const std::shared_ptr<Texture>&)>;

    // What the cache keeps of pictures and texts that no node holds any more.
    static constexpr std::size_t kKeptPictureBytes = 3 << 20;
    static constexpr std::size_t kKeptPictures = 96;
    static constexpr std::size_t kKeptTextBytes = 1 << 20;
    static constexpr std::size_t kKeptTexts = 256;

    TextureCache(FileUtils& files, Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Pictures asked for and not yet handed over are dropped with the backend they were
    // decoded by.
    void setGraphics(Graphics* graphics);
    Graphics* graphics() const { return graphics_; }

    std::shared_ptr<Texture> get(const std::string& name);
    std::shared_ptr<Texture> text(const TextRequest& request);
    // Asks for a text to be rendered off this thread, as request asks for a picture: `ready`
    // runs on this thread with the text (null when it cannot be rendered, logged as text
    // logs it), at once when it is at hand.
    void requestText(const TextRequest& request, Ready ready);

    // Asks for the picture `name` without waiting for it to be decoded: `ready` runs on
    // this thread with the picture, or with null when it cannot be had (logged as get logs
    // it); at once when the picture is at hand or its file cannot be found, otherwise from
    // the deliver after it has been decoded.
    void request(const std::string& name, Ready ready);
    // The size the picture `name` declares, read from its file without decoding it. A file
    // that cannot be found or read is logged as get logs it, and gives false.
    bool declaredSize(const std::string& name, Size* size);
    // Hands over the pictures decoded since the last call. UI thread.
    void deliver();
    // Waits until every picture asked for has been decoded, and hands them over: virtual
    // time, where decoding takes no time as the network takes none.
    void settle();
    // Pictures and texts asked for and not yet handed over.
    bool decoding() const { return !pending_.empty() || !pendingTexts_.empty(); }
    // Called on the decoding thread each time a picture is ready to be handed over, so that
    // a main loop asleep wakes to show it.
    void setWake(std::function<void()> wake);

    // Forget a file's picture, e.g. after a download replaced it on disk; a decode of it
    // under way is made again.
    void forget(const std::string& name);
    // Changes whenever a picture may have come to stand for another file (one forgotten,
    // the search paths changed): a node that let go of its picture takes it back as it is
    // while this stays the same.
    std::uint64_t pictureStamp() const;
    // Told the full path of every file that was found but could not be decoded, so that
    // whoever made the file (the picture download cache) can drop it.
    void setUnreadableHandler(std::function<void(const std::string& path)> handler) {
        unreadable_ = std::move(handler);
    }
    void clear();

    // A node lets go of its picture or text while it cannot be seen: the most recent of
    // these stay, so that taking them back soon costs nothing.
    void letGo(const std::shared_ptr<Texture>& picture) { keep(keptPictures_, picture, kKeptPictures, kKeptPictureBytes); }
    void letGoText(const std::shared_ptr<Texture>& text) { keep(keptTexts_, text, kKeptTexts, kKeptTextBytes); }

    // What the cache itself holds of pictures and texts, in bytes of pixels: the most
    // recently made and let go of, whether or not a node holds them too.
    std::size_t keptPictureBytes() const { return keptPictures_.bytes; }
    std::size_t keptTextBytes() const { return keptTexts_.bytes; }
    // Drops what is kept only so that taking it back soon costs nothing: a portal at rest
    // has no use for it until the viewer moves on, and then the pictures are decoded anew.
    // What nodes hold stays.
    void letGoOfKept();
    // Pictures decoded and texts rendered so far.
    std::uint64_t decodedCount() const { return decoded_; }
    std::uint64_t renderedCount() const { return rendered_; }

private:
    // The last pictures (or texts) made or let go of, bounded by count and by pixels.
    struct Kept {
        std::deque<std::shared_ptr<Texture>> textures;
        std::size_t bytes = 0;
        // Returns what goes to make room.
        std::vector<std::shared_ptr<Texture>> keep(const std::shared_ptr<Texture>& texture, std::size_t maxCount,
                                                   std::size_t maxBytes);
        void clear();
    };
    struct Pending {
        std::uint64_t ticket;
        std::vector<Ready> waiters;
        std::vector<std::string> names; // the names it was asked for by
    };
    // Where a name was found, and its picture while a node holds it.
    struct Found {
        std::string path;
        std::weak_ptr<Texture> texture;
        unsigned searchPaths;
    };
    struct Decoded {
        bool text; // a rendered text, under its key; else a picture, under its path
        std::string path;
        std::uint64_t ticket;
        std::shared_ptr<Texture> texture;
        std::string error;
        std::string font; // of a text, for the log line a failure writes
    };

    // The full path of `name`, or empty (logged once) when it is nowhere.
    std::string find(const std::string& name);
    // The picture of `name` if a node holds it and the search paths are as they were when
    // it was found: looked up without asking the file system again.
    std::shared_ptr<Texture> remembered(const std::string& name) const;
    void remember(const std::string& name, const std::string& path, const std::shared_ptr<Texture>& texture);
    std::shared_ptr<Texture> atHand(const std::string& path) const;
    void took(const std::string& path, const std::shared_ptr<Texture>& texture);
    // Keeps `texture` in `kept`; what goes to make room is let go of on the decoding thread,
    // whose frees of large pictures (their pages handed back) the UI thread need not wait for.
    void keep(Kept& kept, const std::shared_ptr<Texture>& texture, std::size_t maxCount, std::size_t maxBytes);
    void unreadable(const std::string& path, const std::string& error);
    void startDecoding(const std::string& path, Pending& pending);
    void finished(Decoded done);
    void deliverText(Decoded& done);
    void tookText(const std::string& key, const std::shared_ptr<Texture>& texture);
    void textFailed(const std::string& font, const std::string& error);
    void dropDecoding();

    FileUtils& files_;
    Log& log_;
    Graphics* graphics_ = nullptr;
    // Pictures stay while a node uses them; the most recent few stay a while longer so
    // that a screen built again soon, or a row scrolled back, does not decode them again.
    std::map<std::string, std::weak_ptr<Texture>> byPath_;
    std::map<std::string, Found> byName_;
    Kept keptPictures_;
    std::set<std::string> reported_;
    std::map<std::string, std::weak_ptr<Texture>> texts_;
    Kept keptTexts_;
    std::function<void(const std::string& path)> unreadable_;
    std::uint64_t decoded_ = 0, rendered_ = 0, forgotten_ = 0;

    // Asked for and not yet handed over, by full path; what the decoding thread has done.
    std::map<std::string, Pending> pending_;
    std::map<std::string, Pending> pendingTexts_; // by the text's key
    std::uint64_t nextTicket_ = 1;
    std::mutex doneMutex_;
    std::vector<Decoded> done_;
    std::function<void()> wake_;
    // Last, so that it stops before anything its jobs reach goes.
    std::unique_ptr<DecodeThread> decoder_;
};

} // namespace engine
