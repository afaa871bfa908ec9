#pragma once

#include <string>

class Box;

// The portal's only caller of the native bridge: playback and the device identity.
class VlcPlugin {
public:
    // What a box of platform 3 reports instead of asking the bridge.
    static constexpr const char* kPlatform3Mac = "00:00:00:00:00:00";

    explicit VlcPlugin(Box& box);

    // Each play hands the player the viewer's playback preferences in its environment.
    void playVod(const std::string& playText);
    void playLive(const std::string& playText, const std::string& listText);
    std::string getLocalMacAddress();
    // The id getLocalMacAddress reports, without its log lines.
    std::string deviceId() const;

private:
    void handOverPreferences();

    Box& box_;
};
