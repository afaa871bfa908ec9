#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_render_context;

namespace engine {
class Log;
class PixelImage;
}

namespace player {

struct MpvLibrary;

// What mpv has said, in the order it said it.
struct MpvEvent {
    enum class Kind {
        Described, // the file is open: `seconds` its duration (0: not known), `chapters` their starts
        Restarted, // playback runs again (after a load or a seek)
        Position,  // `seconds` played
        Paused,    // `flag`: paused or not
        Finished,  // the file played to its end
        Failed,    // the file cannot be played: `why`
    };
    explicit MpvEvent(Kind what) : kind(what) {}
    Kind kind;
    double seconds = 0;
    bool flag = false;
    std::vector<double> chapters;
    std::string why;
};

// One mpv core that draws into memory through its software renderer, driven from the UI
// thread alone. mpv's own threads only call `wake`, which hands the work over to the UI
// thread (and must not block); there `pump` takes what happened and `render` the newest
// picture. Every call into mpv from here is one that does not wait for its core, so that
// the UI thread, which is also the render thread, never stalls the player.
class MpvSession {
public:
    using Options = std::vector<std::pair<std::string, std::string>>;

    MpvSession(engine::Log& log, std::function<void()> wake);
    ~MpvSession(); // stops the core and its threads; `wake` is not called afterwards
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    // Starts the core with `options` (mpv's own, by name) and its renderer; false with
    // `error` when libmpv cannot. It starts paused.
    bool start(const Options& options, std::string* error);
    // Opens `address` in place of what plays, paused; its Described event tells when it is open.
    void load(const std::string& address);
    void setPaused(bool paused);
    void seekTo(double seconds);

    std::vector<MpvEvent> pump();
    // Pictures left out so far: dropped by the output (too late to show), shown late, and
    // dropped by the decoder (behind the clock).
    struct Frames {
        long long dropped = 0, late = 0, decoderDropped = 0;
    };
    const Frames& frames() const { return frames_; }
    // The newest picture into `image` (drawn to its size), if there is a new one; with
    // `skip`, a new picture is taken out of the way without being drawn. True when drawn.
    bool render(engine::PixelImage& image, bool skip = false);

private:
    struct Wakeup;
    void command(std::vector<std::string> words);
    void onPropertyReply(std::uint64_t id, int error, const void* data, int format, std::vector<MpvEvent>& out);

    engine::Log& log_;
    std::shared_ptr<Wakeup> wakeup_;
    const MpvLibrary* mpv_ = nullptr; // loaded by start
    mpv_handle* handle_ = nullptr;
    mpv_render_context* render_ = nullptr;
    // Replies to the questions asked of one load carry its number, so that a late reply
    // about an earlier file is known for one.
    std::uint64_t loads_ = 0;
    std::int64_t entry_ = -1; // the playlist entry of the file that plays now
    double duration_ = 0;
    Frames frames_;
};

} // namespace player
