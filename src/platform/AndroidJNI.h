#pragma once

#include "platform/PlayerLauncher.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine { class Log; }

namespace platform {

class InProcessPlayer;

// The native side of the box: the video player and the device identity. The player is the
// one built into the portal (an in-process player handed to the bridge), or an external
// program (for example "mpv --fs") started per play call.
//
// There is no process-wide instance: the portal owns one bridge and hands a reference to
// whoever plays (the player plug-in); a test builds its own, or a subclass that records
// the calls, since the three calls are virtual.
class AndroidJNI {
public:
    explicit AndroidJNI(engine::Log& log);
    virtual ~AndroidJNI() = default;
    AndroidJNI(const AndroidJNI&) = delete;
    AndroidJNI& operator=(const AndroidJNI&) = delete;

    // The command that names the built-in player.
    static constexpr const char* kBuiltInPlayer = "builtin";

    // Program and leading arguments, split on whitespace. Empty or kBuiltInPlayer: the
    // in-process player plays, and without one plays are only logged.
    void setPlayerCommand(const std::string& command) { playerCommand_ = command; }
    const std::string& playerCommand() const { return playerCommand_; }
    // The player inside the portal, or null; it must outlive its use here.
    void setInProcessPlayer(InProcessPlayer* player) { inProcess_ = player; }
    // Runs on the main loop after an external player has ended, so that the portal takes
    // its screen and the keys back.
    void setPlayerEnded(std::function<void()> ended) { playerEnded_ = std::move(ended); }
    // A fixed device id that replaces the hardware address (empty: use the hardware address).
    void setDeviceId(const std::string& id) { deviceId_ = id; }
    void setNetClassDir(const std::string& dir) { netClassDir_ = dir; }
    // Variables that every following play call adds to the player's environment; the
    // bridge hands them on without reading them.
    using Environment = std::vector<std::pair<std::string, std::string>>;
    void setPlayEnvironment(Environment environment) { playEnvironment_ = std::move(environment); }
    const Environment& playEnvironment() const { return playEnvironment_; }

    // Start the player and return at once; a player that cannot start is logged.
    virtual void playVod(const std::string& playText);
    virtual void playLive(const std::string& playText, const std::string& listText);
    // Always a text, possibly empty.
    virtual std::string getDeviceImei();

    // Collects ended players so none lingers as a zombie, and logs how each ended (a player
    // that cannot open what it was given exits at once); the main loop calls it now and
    // then (each play call does it too). Returns how many players still run.
    std::size_t poll();
    // Ends the players still running (the portal is stopping); how each ended is logged.
    void stopPlayers();

private:
    bool namesBuiltInPlayer() const;
    bool usesInProcessPlayer() const;
    void play(const std::string& playText, const std::string* listText);

    engine::Log& log_;
    std::string playerCommand_;
    std::string deviceId_;
    std::string netClassDir_ = "/sys/class/net";
    Environment playEnvironment_;
    PlayerLauncher launcher_;
    InProcessPlayer* inProcess_ = nullptr;
    std::function<void()> playerEnded_;
};

} // namespace platform
