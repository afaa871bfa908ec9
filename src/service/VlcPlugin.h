#pragma once

#include <memory>
#include <string>

namespace engine {
class Log;
}
namespace platform {
class AndroidJNI;
class UserDefault;
} // namespace platform

// The portal's only caller of the native bridge: playback and the device identity.
class VlcPlugin {
public:
    // What a box of platform 3 reports instead of asking the bridge.
    static constexpr const char* kPlatform3Mac = "00:00:00:00:00:00";

    // `bridge` is the box's bridge as it stands at each call: a test may put one that
    // records in its place. `PLATFORM` is the host's platform number.
    VlcPlugin(engine::Log& log, const std::unique_ptr<platform::AndroidJNI>& bridge,
              platform::UserDefault& userDefault, int PLATFORM);

    // Each play hands the player the viewer's playback preferences in its environment.
    void playVod(const std::string& playText);
    void playLive(const std::string& playText, const std::string& listText);
    std::string getLocalMacAddress();
    // The id getLocalMacAddress reports, without its log lines.
    std::string deviceId() const;

private:
    void handOverPreferences();

    engine::Log& log_;
    const std::unique_ptr<platform::AndroidJNI>& bridge_;
    platform::UserDefault& userDefault_;
    const int PLATFORM_;
};
