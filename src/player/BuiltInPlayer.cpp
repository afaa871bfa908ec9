#include "player/BuiltInPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/PixelSprite.h"
#include "platform/HttpClient.h"
#include "platform/Json.h"
#include "player/PlaybackBar.h"
#include "service/PlayAddress.h"
#include "service/Request.h"
#include "service/play.h"
#include "shell/MyMessageBox.h"

namespace player {

namespace {

// A file that ends further than this before its duration broke off (a dropped connection,
// a stall): it did not play to its end. Positions this close to the end are not kept.
constexpr double kEndSlack = 3;
// Positions from the first seconds are not worth coming back to.
constexpr double kKeptFrom = 1;
constexpr int kLiveClass = 6;

// The keys, as the bar sums them up.
std::string helpText(bool live, bool paused) {
    return std::string(paused ? "确定 播放" : "确定 暂停") + (live ? "　上下 换台" : "　左右 快退快进") + "　返回 退出";
}

double rounded(double seconds) { return std::round(seconds * 100) / 100; }

} // namespace

BuiltInPlayer::BuiltInPlayer(engine::Engine& engine, const platform::HttpClient& http, platform::KeyValueStore& store,
                             platform::UserDefault& userDefault, Request& request, ::play& records, Post post)
    : engine_(engine), http_(http), userDefault_(userDefault), request_(request), records_(records),
      post_(std::move(post)), resume_(store),
      self_(std::make_shared<BuiltInPlayer*>(this)) {}

BuiltInPlayer::~BuiltInPlayer() {
    // What mpv's threads have posted finds nobody from here on.
    self_.reset();
    ended(Ending::Stopped);
}

void BuiltInPlayer::playVod(const std::string& playText) { begin(readPlayText(playText), {}, false); }

void BuiltInPlayer::playLive(const std::string& playText, const std::string& listText) {
    begin(readPlayText(playText), readChannels(listText), true);
}

void BuiltInPlayer::stop() { ended(Ending::Stopped); }

void BuiltInPlayer::begin(PlayItem item, std::vector<Channel> channels, bool live) {
    auto& log = engine_.log;
    if (playing()) ended(Ending::Stopped);
    if (item.address.empty()) {
        log.write("player: the play reply names nothing to play");
        ShowMessageBox(engine_, kCannotPlay);
        return;
    }
    session_ = startSession();
    if (!session_) {
        ShowMessageBox(engine_, kCannotPlay);
        return;
    }
    item_ = std::move(item);
    live_ = live;
    channels_ = std::move(channels);
    channel_ = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (item_.titleId && channels_[i].id == *item_.titleId) channel_ = static_cast<int>(i);
    paused_ = false;
    resumeAt_ = live_ ? std::nullopt : resume_.find(item_.resumeKey());
    showLayer();
    log.write("player: playing " + item_.address);
    open(item_.address);
    refreshBar();
    showBar();
}

std::unique_ptr<MpvSession> BuiltInPlayer::startSession() {
    auto& log = engine_.log;
    settings_ = readPlaybackSettings(userDefault_, log);
    MpvSession::Options options = settings_.mpvOptions;
    // A stream that stalls gives up as the portal's own downloads do, and a connection that
    // drops is tried again once at once rather than with waits of up to seven seconds
    // (libavformat's patience under mpv), so that the viewer hears soon what has happened.
    options.emplace_back("network-timeout", std::to_string(http_.timeouts().stallSeconds));
    options.emplace_back("stream-lavf-o", "reconnect_delay_max=0");

    // mpv's threads ask for a turn on the UI thread, once until they have had it.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<BuiltInPlayer*> self = self_;
    Post post = post_;
    auto wake = [pending, self, post] {
        if (pending->exchange(true)) return;
        post([pending, self] {
            pending->store(false);
            if (auto player = self.lock()) (*player)->onWake();
        });
    };
    auto session = std::make_unique<MpvSession>(log, std::move(wake));
    if (std::string error; !session->start(options, &error)) {
        log.write("player: cannot start: " + error);
        return nullptr;
    }
    return session;
}

void BuiltInPlayer::showLayer() {
    layer_ = engine::Layer::create();
    video_ = engine::PixelSprite::create();
    // The picture is drawn at the screen's own size, to be copied, not stretched.
    const engine::Size screen = engine_.director.designSize();
    video_->setContentSize(screen);
    video_->image().resize(static_cast<int>(screen.width), static_cast<int>(screen.height));
    layer_->addChild(video_);
    bar_ = std::make_unique<PlaybackBar>(engine_.textures);
    layer_->addChild(bar_->node());
    layer_->setKeyboardEnabled(true);
    layer_->setKeyHandler([this](engine::Key key) { onKey(key); });
    engine_.director.addOverlay(layer_);
}

void BuiltInPlayer::open(const std::string& address) {
    started_ = firstPicture_ = false;
    described_.reset();
    resumedFrom_.clear();
    position_ = duration_ = endingAt_ = 0;
    seekTarget_.reset();
    session_->load(address);
}

void BuiltInPlayer::onWake() {
    if (!session_) return;
    // Pictures from before the start is settled (the first frame of a title that resumes
    // further on) are taken out of the way unseen.
    if (session_->render(video_->image(), !started_)) video_->changed();
    for (const MpvEvent& event : session_->pump()) {
        handle(event);
        if (!session_) return;
    }
}

void BuiltInPlayer::handle(const MpvEvent& event) {
    switch (event.kind) {
    // The start is settled once the file is open and its first picture is there: a restart
    // from then on is one that a seek asked for.
    case MpvEvent::Kind::Described:
        described_ = event;
        if (firstPicture_) started();
        break;
    case MpvEvent::Kind::Restarted:
        if (started_) {
            seekTarget_.reset();
            break;
        }
        firstPicture_ = true;
        if (described_) started();
        break;
    case MpvEvent::Kind::Position:
        position_ = event.seconds;
        if (started_ && endingAt_ > 0 && position_ >= endingAt_) return ended(Ending::Finished);
        break;
    case MpvEvent::Kind::Paused:
        // Before the start the pause is the player's own, while it opens the file.
        if (started_) paused_ = event.flag;
        break;
    case MpvEvent::Kind::Finished: {
        const double reached = std::max(position_, seekTarget_.value_or(0));
        if (!started_) return ended(Ending::Failed, "it ended before it played");
        if (duration_ > 0 && reached < duration_ - kEndSlack)
            return ended(Ending::Failed, "it broke off at " + clockText(reached) + " of " + clockText(duration_));
        return ended(Ending::Finished);
    }
    case MpvEvent::Kind::Failed: return ended(Ending::Failed, event.why);
    }
    refreshBar();
}

void BuiltInPlayer::started() {
    duration_ = described_->seconds;
    const std::vector<double>& chapters = described_->chapters;
    double from = 0;
    bool resumed = false;
    if (resumeAt_) {
        if (duration_ <= 0 || *resumeAt_ < duration_ - kEndSlack) {
            from = *resumeAt_;
            resumed = true;
        } else {
            engine_.log.write("player: the kept position " + clockText(*resumeAt_) + " lies past the end of " +
                                  clockText(duration_) + "; playing from the start");
            resume_.forget(item_.resumeKey());
        }
        resumeAt_.reset();
    }
    // Chapter marks: the first chapter is the opening, the last of three or more the ending.
    const bool skip = settings_.skipOpeningAndEnding;
    if (!resumed && skip && chapters.size() >= 2) from = chapters[1];
    endingAt_ = skip && chapters.size() >= 3 ? chapters.back() : 0;
    if (from > 0) {
        session_->seekTo(from);
        seekTarget_ = from;
    }
    position_ = from;
    started_ = true;
    session_->setPaused(paused_);
    if (resumed) {
        resumedFrom_ = "从 " + clockText(from) + " 继续播放";
        showBar();
    }
}

void BuiltInPlayer::ended(Ending how, const std::string& why) {
    if (!layer_) return;
    auto& log = engine_.log;
    const std::string key = item_.resumeKey();
    const double at = shownPosition();
    switch (how) {
    case Ending::Stopped:
        log.write("player: stopped at " + clockText(at) + (duration_ > 0 ? " of " + clockText(duration_) : ""));
        // A title left before it was open keeps what it had.
        if (live_ || !started_) break;
        if (at >= kKeptFrom && (duration_ <= 0 || at < duration_ - kEndSlack))
            resume_.remember(key, at);
        else
            resume_.forget(key);
        break;
    case Ending::Finished:
        log.write("player: played " + item_.address + " to the end");
        if (!live_) resume_.forget(key);
        break;
    case Ending::Failed: log.write("player: cannot play " + item_.address + ": " + why); break;
    }
    const MpvSession::Frames& frames = session_->frames();
    log.write("player: frames dropped " + std::to_string(frames.dropped) + ", late " + std::to_string(frames.late) +
              ", dropped by the decoder " + std::to_string(frames.decoderDropped));
    barTimer_.cancel();
    engine_.director.removeOverlay(layer_);
    layer_.reset();
    video_.reset();
    bar_.reset();
    session_.reset(); // mpv stops here
    if (how == Ending::Failed) ShowMessageBox(engine_, kCannotPlay);
}

void BuiltInPlayer::onKey(engine::Key key) {
    using engine::Key;
    switch (key) {
    case Key::Back: return stop();
    case Key::Enter:
        if (started_) {
            paused_ = !paused_;
            session_->setPaused(paused_);
        }
        break;
    case Key::Left:
    case Key::Right: seekBy(seeks_.step(key == Key::Right, engine_.clock.seconds())); break;
    case Key::Up:
    case Key::Down:
        if (live_) switchChannel(key == Key::Down ? 1 : -1);
        break;
    case Key::Menu: break;
    }
    if (!playing()) return;
    resumedFrom_.clear(); // read by now
    refreshBar();
    showBar();
}

void BuiltInPlayer::seekBy(double seconds) {
    if (!started_) return;
    double target = std::max(0.0, seekTarget_.value_or(position_) + seconds);
    // Forward past the end is the end.
    if (duration_ > 0) target = std::min(target, duration_);
    seekTarget_ = target;
    session_->seekTo(target);
}

void BuiltInPlayer::switchChannel(int step) {
    if (channels_.empty()) {
        engine_.log.write("player: no list of channels to switch in");
        return;
    }
    const int count = static_cast<int>(channels_.size());
    channel_ = channel_ < 0 ? (step > 0 ? 0 : count - 1) : ((channel_ + step) % count + count) % count;
    const Channel channel = channels_[static_cast<std::size_t>(channel_)];
    item_.title = channel.name;
    const unsigned number = ++switches_;
    const std::string address = playAddress(request_.REQUEST_HEAD(), channel.id, 1);
    engine_.log.write("player: switching to " + channel.name + ": " + address);
    std::weak_ptr<BuiltInPlayer*> self = self_;
    // The last channel asked for is the one that plays; earlier replies change nothing.
    auto current = [self, number]() -> BuiltInPlayer* {
        auto player = self.lock();
        return player && (*player)->playing() && (*player)->switches_ == number ? *player : nullptr;
    };
    auto cannot = [current] {
        BuiltInPlayer* player = current();
        if (!player) return;
        player->engine_.log.write("player: cannot switch channels");
        player->layer_->addChild(MyMessageBox(player->engine_, kCannotSwitch), kNoticeZOrder);
    };
    request_.request(
        kPlayCommand, Request::Query{address, true, cannot},
        [current, cannot, channel](const Request::Reply& reply) {
            BuiltInPlayer* player = current();
            if (!player) return;
            PlayItem next = reply ? readPlayText(platform::toJsonText(*reply)) : PlayItem{};
            if (next.address.empty()) return cannot();
            player->switchTo(channel, std::move(next));
        });
}

void BuiltInPlayer::switchTo(const Channel& channel, PlayItem item) {
    // As the live page's way through the detail scene records a channel it plays.
    records_.savecache(channel.id, channel.name, channel.picture, 1, kLiveClass);
    records_.saveaction(::play::kHistory, ::play::classWord(kLiveClass), channel.id);
    item.title = channel.name;
    item_ = std::move(item);
    engine_.log.write("player: playing " + item_.address);
    open(item_.address);
    refreshBar();
}

void BuiltInPlayer::showBar() {
    bar_->setVisible(true);
    std::weak_ptr<BuiltInPlayer*> self = self_;
    barTimer_ = engine_.schedule(
        [self] {
            auto player = self.lock();
            if (!player || !(*player)->bar_) return;
            BuiltInPlayer& p = **player;
            p.barTimer_.cancel();
            p.bar_->setVisible(false);
            p.resumedFrom_.clear();
            p.refreshBar();
        },
        kBarSeconds);
}

void BuiltInPlayer::refreshBar() {
    if (!bar_) return;
    bar_->setTitle(item_.title);
    bar_->setState(!started_ ? "正在加载…" : paused_ ? "已暂停" : live_ ? "直播" : "");
    bar_->setPaused(started_ && paused_);
    bar_->setTimes(shownPosition(), duration_);
    if (!resumedFrom_.empty())
        bar_->setHint(resumedFrom_, true);
    else
        bar_->setHint(helpText(live_, started_ && paused_));
}

double BuiltInPlayer::shownPosition() const { return seekTarget_.value_or(position_); }

nlohmann::json BuiltInPlayer::state() const {
    if (!playing()) return nullptr;
    return {{"title", item_.title},
            {"episode", item_.episode ? nlohmann::json(*item_.episode) : nlohmann::json()},
            {"position", rounded(shownPosition())},
            {"duration", duration_ > 0 ? nlohmann::json(rounded(duration_)) : nlohmann::json()},
            {"paused", paused_},
            {"live", live_},
            {"started", started_},
            {"bar", bar_->visible()}};
}

} // namespace player
