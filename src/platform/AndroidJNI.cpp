#include "platform/AndroidJNI.h"

#include "engine/Log.h"
#include "platform/DeviceIdentity.h"

namespace platform {

AndroidJNI::AndroidJNI(engine::Log& log) : log_(log) {}

void AndroidJNI::playVod(const std::string& playText) { play(playText, nullptr); }

void AndroidJNI::playLive(const std::string& playText, const std::string& listText) { play(playText, &listText); }

std::size_t AndroidJNI::poll() {
    const std::size_t running = launcher_.reap();
    for (const auto& ended : launcher_.takeEnded())
        log_.write("AndroidJNI: player " + ended.program + (ended.signalled ? " ended by signal " : " exited with status ") +
                   std::to_string(ended.code));
    return running;
}

void AndroidJNI::stopPlayers() {
    // A player asked to stop gets a moment to let go of the screen and the sound device.
    launcher_.stopAll(std::chrono::milliseconds(500));
    poll();
}

std::string AndroidJNI::getDeviceImei() {
    if (!deviceId_.empty()) return deviceId_;
    return firstHardwareAddress(netClassDir_);
}

void AndroidJNI::play(const std::string& playText, const std::string* listText) {
    const std::string address = PlayerLauncher::firstWebAddress(playText);
    PlayerLauncher::Launch launch;
    launch.argv = PlayerLauncher::splitCommand(playerCommand_);
    if (launch.argv.empty()) {
        log_.write("AndroidJNI: no player is configured, would play " + (address.empty() ? playText : address));
        return;
    }
    if (!address.empty()) launch.argv.push_back(address);
    launch.environment = playEnvironment_;
    launch.environment.emplace_back("PORTAL_PLAY_TEXT", playText);
    // A vod play must not inherit a list meant for an earlier live play.
    launch.environment.emplace_back("PORTAL_PLAY_LIST", listText ? *listText : std::string());
    std::string error;
    if (launcher_.start(launch, error) < 0) log_.write("AndroidJNI: player " + launch.argv[0] + " failed to start: " + error);
}

} // namespace platform
