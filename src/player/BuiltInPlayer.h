#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "engine/Timer.h"
#include "platform/InProcessPlayer.h"
#include "player/MpvSession.h"
#include "player/PlayText.h"
#include "player/PlaybackSettings.h"
#include "player/ResumePositions.h"
#include "player/SeekSteps.h"

class Request;
class play;
namespace platform {
class HttpClient;
class KeyValueStore;
class UserDefault;
} // namespace platform

namespace engine {
class PixelSprite;
}

namespace player {

class PlaybackBar;

// The player inside the portal: libmpv draws each picture into a block of pixels that a
// layer over the scene shows full screen, and the remote drives it. The scene that played
// stays underneath as it was; back, the end of the title or a failure take the layer away
// again. Everything runs on the UI thread: mpv's threads only ask, through `post`, for a
// turn there.
class BuiltInPlayer final : public platform::InProcessPlayer {
public:
    // Hands a job to the UI thread; called from any thread.
    using Post = std::function<void(std::function<void()>)>;

    // The notice for a title that cannot be played, in the toast's style.
    static constexpr const char* kCannotPlay = "无法播放该视频，请稍后再试";
    static constexpr const char* kCannotSwitch = "无法切换到该频道，请稍后再试";
    static constexpr double kBarSeconds = 3;

    // Plays keep their positions in `store` and read their settings from `userDefault`;
    // a stream stalls for as long as `http` lets a download stall.
    BuiltInPlayer(engine::Engine& engine, const platform::HttpClient& http, platform::KeyValueStore& store,
                  platform::UserDefault& userDefault, Request& request, ::play& records, Post post);
    ~BuiltInPlayer() override; // stops what plays
    BuiltInPlayer(const BuiltInPlayer&) = delete;
    BuiltInPlayer& operator=(const BuiltInPlayer&) = delete;

    void playVod(const std::string& playText) override;
    void playLive(const std::string& playText, const std::string& listText) override;
    // Ends playback as back does: the position is kept, the scene comes back.
    void stop();
    bool playing() const { return layer_ != nullptr; }
    // What plays, for the UI dump: title, episode, position, duration, paused, live, whether
    // the bar shows and what it says; null when nothing plays.
    nlohmann::json state() const;

private:
    enum class Ending { Stopped, Finished, Failed };

    void begin(PlayItem item, std::vector<Channel> channels, bool live);
    // A core set up with the settings of this play; null (said in the log) when libmpv fails.
    std::unique_ptr<MpvSession> startSession();
    // The layer over the scene: the picture, black until the first one, and the bar.
    void showLayer();
    void open(const std::string& address);
    void onWake();
    void handle(const MpvEvent& event);
    void started();
    void ended(Ending how, const std::string& why = {});
    void onKey(engine::Key key);
    void seekBy(double seconds);
    void switchChannel(int step);
    // The play reply of the channel asked for last has come: it plays in place of this one.
    void switchTo(const Channel& channel, PlayItem item);
    void showBar();
    void refreshBar();
    double shownPosition() const;

    engine::Engine& engine_;
    const platform::HttpClient& http_;
    platform::UserDefault& userDefault_;
    Request& request_;
    ::play& records_;
    Post post_;
    ResumePositions resume_;
    // Jobs posted for this player find it through this while it lives.
    std::shared_ptr<BuiltInPlayer*> self_;

    std::unique_ptr<MpvSession> session_;
    engine::LayerPtr layer_;
    std::shared_ptr<engine::PixelSprite> video_;
    std::unique_ptr<PlaybackBar> bar_;
    engine::Timer barTimer_;
    SeekSteps seeks_;

    PlayItem item_;
    bool live_ = false;
    std::vector<Channel> channels_;
    int channel_ = -1;            // in channels_, -1 when the channel is not in the list
    unsigned switches_ = 0;       // numbers the channel requests: only the last one plays
    PlaybackSettings settings_;
    std::optional<double> resumeAt_;
    std::optional<MpvEvent> described_; // the file is open: its duration and chapters
    bool firstPicture_ = false;         // and its first picture is there
    bool started_ = false;              // and it plays from where it starts
    double position_ = 0, duration_ = 0, endingAt_ = 0;
    std::optional<double> seekTarget_; // asked for, not reached yet
    bool paused_ = false;
    // "从 MM:SS 继续播放" on the bar until the next key, or until the bar goes.
    std::string resumedFrom_;
};

} // namespace player
