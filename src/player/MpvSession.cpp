/*
 * Drives one libmpv core without blocking on it. `start` sets up the core, its renderer, the
 * callbacks and the watched properties, and has to succeed before `load`, `setPaused` or `seekTo`,
 * which use `mpv_` and `handle_` unchecked. Requests are queued to mpv, and their outcome comes
 * back through `pump`, which empties mpv's event queue into `MpvEvent` values, while `render`
 * fetches pictures separately. `loads_` and `entry_` are what tie late replies and end events to
 * the file now playing.
 */
#include "player/MpvSession.h"

#include "player/MpvLibrary.h"

#include "engine/Log.h"
#include "engine/PixelImage.h"

namespace player {

namespace {

// Reply numbers: the load's number times this, plus what was asked.
constexpr std::uint64_t kAsked = 4;
// These must stay between 1 and `kAsked` - 1, or the number would spill into the next load's. For
// load 3 the duration is asked as 3 * 4 + 1 = 13, and 13 / 4 gives back 3, 13 % 4 gives back 1.
enum Asked : std::uint64_t { kDuration = 1, kChapters = 2 };
// Observed properties.
enum Observed : std::uint64_t { kTimePos = 1, kPause = 2, kDropped = 3, kLate = 4, kDecoderDropped = 5, kSoundOutput = 6 };

// Expects an array of maps and keeps the "time" of each. A chapter without a numeric time adds
// nothing, so the result can be shorter than mpv's list and its indexes need not match mpv's
// chapter numbers.
std::vector<double> chapterStarts(const mpv_node& list) {
    std::vector<double> starts;
    // `u` is a union: `u.list` may be read only once the format says it holds a list.
    if (list.format != MPV_FORMAT_NODE_ARRAY) return starts;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node& chapter = list.u.list->values[i];
        if (chapter.format != MPV_FORMAT_NODE_MAP) continue;
        for (int k = 0; k < chapter.u.list->num; ++k) {
            const mpv_node& value = chapter.u.list->values[k];
            if (std::string(chapter.u.list->keys[k]) != "time") continue;
            if (value.format == MPV_FORMAT_DOUBLE) starts.push_back(value.u.double_);
            else if (value.format == MPV_FORMAT_INT64) starts.push_back(static_cast<double>(value.u.int64));
        }
    }
    return starts;
}

} // namespace

// What mpv's threads call: it wakes the UI thread once until that has come round.
struct MpvSession::Wakeup {
    explicit Wakeup(std::function<void()> wake) : wake(std::move(wake)) {}
    std::function<void()> wake;
    // libmpv takes a plain C function and a pointer, so the object travels as `self`.
    static void fromMpv(void* self) { static_cast<Wakeup*>(self)->wake(); }
};

// `start` hands mpv the raw address of this Wakeup, so it lives on the heap and must stay until
// both callbacks can no longer fire.
MpvSession::MpvSession(engine::Log& log, std::function<void()> wake)
    : log_(log), wakeup_(std::make_shared<Wakeup>(std::move(wake))) {}

MpvSession::~MpvSession() {
    // The renderer goes first, as libmpv asks; then the core, which joins its threads.
    if (render_) mpv_->render_context_free(render_);
    // `wakeup_` is a member and so is released after this body, when mpv's threads are gone. If
    // `start` never got as far as loading the library, both pointers are null and `mpv_` is not
    // touched.
    if (handle_) mpv_->terminate_destroy(handle_);
}

// Call it once per session, as it assigns `handle_` and `render_` without releasing earlier ones.
// When a later step fails, what was already created stays in the members for the destructor to
// free.
bool MpvSession::start(const Options& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // `loadMpv` writes `error` itself, so `fail` is not needed here.
    if (!(mpv_ = loadMpv(error))) return false;
    handle_ = mpv_->create();
    if (!handle_) return fail("libmpv cannot make a player (is LC_NUMERIC the C locale?)");
    // The portal draws the picture and reads the keys: no window, no key bindings, no
    // scripts, no configuration files, nothing on the terminal.
    const Options own = {{"vo", "libmpv"},           {"config", "no"},
                         {"terminal", "no"},         {"load-scripts", "no"},
                         {"ytdl", "no"},             {"osc", "no"},
                         {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"},
                         {"idle", "yes"},            {"keep-open", "no"},
                         {"pause", "yes"},           {"audio-fallback-to-null", "yes"},
                         // Each picture is asked for when it is due, not waited for in render.
                         {"video-timing-offset", "0"},
                         // Scaling to the screen runs on the UI thread: bicubic takes half
                         // the time of the default lanczos there, for a picture a sofa away
                         // cannot tell apart.
                         {"zimg-scaler", "bicubic"},
                         // What is read ahead and kept behind: a minute or more of an HD
                         // stream, not the 200 MB mpv keeps on a desktop.
                         {"demuxer-max-bytes", "48MiB"},
                         {"demuxer-max-back-bytes", "16MiB"}};
    // The caller's options come second, so they win over our own where both name the same one.
    // This has to happen before `initialize`, since options such as "config" are read there. A
    // refused option is logged and the start goes on.
    for (const Options* set : {&own, &options})
        for (const auto& [name, value] : *set)
            if (int rc = mpv_->set_option_string(handle_, name.c_str(), value.c_str()); rc < 0)
                log_.write("player: mpv option " + name + "=" + value + " refused: " + mpv_->error_string(rc));
    if (int rc = mpv_->initialize(handle_); rc < 0) return fail(std::string("libmpv: ") + mpv_->error_string(rc));
    mpv_->request_log_messages(handle_, "error");
    // libmpv reads such a list up to the MPV_RENDER_PARAM_INVALID entry, so that one must stay
    // last.
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (int rc = mpv_->render_context_create(&render_, handle_, params); rc < 0) {
        // Keeps the destructor from freeing, and `render` from using, a renderer that was not
        // made.
        render_ = nullptr;
        return fail(std::string("libmpv's software renderer: ") + mpv_->error_string(rc));
    }
    // Events and new pictures share one wake, and nothing tells which of them caused it: the woken
    // thread has to try both `pump` and `render`.
    mpv_->set_wakeup_callback(handle_, &Wakeup::fromMpv, wakeup_.get());
    mpv_->render_context_set_update_callback(render_, &Wakeup::fromMpv, wakeup_.get());
    // The number given here returns as `reply_userdata` in `pump`. A property that has no value at
    // the moment is reported with MPV_FORMAT_NONE, which is why `pump` tests the format before it
    // reads the data.
    mpv_->observe_property(handle_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_->observe_property(handle_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_->observe_property(handle_, kDropped, "frame-drop-count", MPV_FORMAT_INT64);
    mpv_->observe_property(handle_, kLate, "vo-delayed-frame-count", MPV_FORMAT_INT64);
    mpv_->observe_property(handle_, kDecoderDropped, "decoder-frame-drop-count", MPV_FORMAT_INT64);
    mpv_->observe_property(handle_, kSoundOutput, "current-ao", MPV_FORMAT_STRING);
    return true;
}

// `args` only points into `words`, which lives until the call returns; mpv takes its own copy for
// the asynchronous run. The closing null marks the end of the list.
void MpvSession::command(std::vector<std::string> words) {
    std::vector<const char*> args;
    for (const auto& w : words) args.push_back(w.c_str());
    args.push_back(nullptr);
    mpv_->command_async(handle_, 0, args.data());
}

// The new load number makes replies still on their way for the previous file stale, and -1 matches
// no playlist entry until the next start event. Pausing is queued ahead of "loadfile" so that the
// new file does not open running.
void MpvSession::load(const std::string& address) {
    ++loads_;
    entry_ = -1;
    duration_ = 0;
    setPaused(true);
    command({"loadfile", address, "replace"});
}

// mpv's flag format is an int, not a bool, and its value is copied during the call, so a local
// will do. The change is reported back through the observed "pause".
void MpvSession::setPaused(bool paused) {
    int flag = paused ? 1 : 0;
    mpv_->set_property_async(handle_, 0, "pause", MPV_FORMAT_FLAG, &flag);
}

// Counted from the start of the file: 90.5 is sent as "90.500000".
void MpvSession::seekTo(double seconds) { command({"seek", std::to_string(seconds), "absolute"}); }

// Asks the renderer first whether a new picture is there; without one `image` is left untouched.
bool MpvSession::render(engine::PixelImage& image, bool skip) {
    if (!render_ || !(mpv_->render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) return false;
    int size[2] = {image.width(), image.height()};
    std::size_t stride = image.pitchBytes();
    // Reads as (skip || empty) ? 1 : 0: an image with no pixels gives mpv nowhere to draw, so the
    // picture is passed over.
    int skipping = skip || image.empty() ? 1 : 0;
    // The entries point at the locals above, which must outlive the render call. "bgr0" takes four
    // bytes a pixel, so a row 1920 wide needs a stride of at least 7680.
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.pixels()},
                                 {MPV_RENDER_PARAM_SKIP_RENDERING, &skipping},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    // The call is made even when skipping, because that is what takes the picture out of the way;
    // the result is then false.
    return mpv_->render_context_render(render_, params) >= 0 && !skipping;
}

// Takes a reply's number apart again. With `loads_` at 2, a late chapter reply of load 1 carries 1
// * 4 + 2 = 6, and 6 / 4 = 1 differs from 2, so it is dropped.
void MpvSession::onPropertyReply(std::uint64_t id, int error, const void* data, int format,
                                 std::vector<MpvEvent>& out) {
    if (id / kAsked != loads_) return; // about a file that no longer plays
    if (id % kAsked == kDuration) {
        duration_ = error >= 0 && format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(data) : 0;
        return;
    }
    // Sent even when the chapters could not be read, with an empty list, so the caller still
    // learns that the file is open.
    MpvEvent described{MpvEvent::Kind::Described};
    described.seconds = duration_ > 0 ? duration_ : 0;
    if (error >= 0 && format == MPV_FORMAT_NODE) described.chapters = chapterStarts(*static_cast<const mpv_node*>(data));
    out.push_back(std::move(described));
}

// A timeout of 0 makes `wait_event` return at once, with MPV_EVENT_NONE when the queue is empty.
// The event and its data are mpv's and last only until the next `wait_event`, so whatever is kept
// is copied out within its own turn of the loop.
std::vector<MpvEvent> MpvSession::pump() {
    std::vector<MpvEvent> out;
    if (!handle_) return out;
    for (;;) {
        mpv_event* e = mpv_->wait_event(handle_, 0);
        switch (e->event_id) {
        case MPV_EVENT_NONE: return out;
        case MPV_EVENT_START_FILE:
            entry_ = static_cast<mpv_event_start_file*>(e->data)->playlist_entry_id;
            break;
        case MPV_EVENT_FILE_LOADED:
            // Asked in turn, answered in turn: the duration is known when the chapters come.
            mpv_->get_property_async(handle_, loads_ * kAsked + kDuration, "duration", MPV_FORMAT_DOUBLE);
            mpv_->get_property_async(handle_, loads_ * kAsked + kChapters, "chapter-list", MPV_FORMAT_NODE);
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            auto* p = static_cast<mpv_event_property*>(e->data);
            onPropertyReply(e->reply_userdata, e->error, p->data, p->format, out);
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART: out.emplace_back(MpvEvent::Kind::Restarted); break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto* p = static_cast<mpv_event_property*>(e->data);
            if (e->reply_userdata == kTimePos && p->format == MPV_FORMAT_DOUBLE) {
                MpvEvent position{MpvEvent::Kind::Position};
                position.seconds = *static_cast<double*>(p->data);
                out.push_back(position);
            } else if (e->reply_userdata == kPause && p->format == MPV_FORMAT_FLAG) {
                MpvEvent paused{MpvEvent::Kind::Paused};
                paused.flag = *static_cast<int*>(p->data) != 0;
                out.push_back(paused);
            } else if (e->reply_userdata == kSoundOutput && p->format == MPV_FORMAT_STRING) {
                // For a string, `data` points to a char pointer, not to the characters. "null" is
                // the output that "audio-fallback-to-null" falls back on.
                const std::string output = *static_cast<char**>(p->data);
                if (output == "null")
                    log_.write("player: no sound device: the picture plays without sound");
                else if (!output.empty())
                    log_.write("player: sound goes to " + output);
            } else if (p->format == MPV_FORMAT_INT64) {
                // mpv reports running counts, so they replace the old values rather than add to
                // them.
                const long long count = *static_cast<std::int64_t*>(p->data);
                if (e->reply_userdata == kDropped) frames_.dropped = count;
                if (e->reply_userdata == kLate) frames_.late = count;
                if (e->reply_userdata == kDecoderDropped) frames_.decoderDropped = count;
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            auto* end = static_cast<mpv_event_end_file*>(e->data);
            // A file replaced by the next, or one stopped on purpose, ends quietly.
            if (end->playlist_entry_id != entry_) break;
            // Other reasons, such as a stop, produce no event even for the current entry.
            // `end->error` has a meaning only with the error reason.
            if (end->reason == MPV_END_FILE_REASON_EOF) out.emplace_back(MpvEvent::Kind::Finished);
            else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                MpvEvent failed{MpvEvent::Kind::Failed};
                failed.why = mpv_->error_string(end->error);
                out.push_back(std::move(failed));
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            auto* m = static_cast<mpv_event_log_message*>(e->data);
            const std::string prefix = m->prefix ? m->prefix : "";
            std::string text = m->text ? m->text : "";
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            // The sound outputs mpv tries in turn, and the hardware decoders it probes, fail
            // on most boxes without harm: the sound output taken is said once instead.
            if (prefix.rfind("ao", 0) == 0 || text.rfind("AVHWDeviceContext", 0) == 0) break;
            log_.write("player: mpv " + prefix + ": " + text);
            break;
        }
        // Hands over what was gathered so far; the handle stays until the destructor.
        case MPV_EVENT_SHUTDOWN: return out;
        default: break;
        }
    }
}

} // namespace player
