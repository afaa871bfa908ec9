/*
 * Logs each play, gives the bridge the current player preferences and then the text to play. The
 * device id comes from a constant or the bridge, depending on the platform number.
 */
#include "service/VlcPlugin.h"

#include "engine/Log.h"
#include "platform/AndroidJNI.h"
#include "service/PlayerPreferences.h"

VlcPlugin::VlcPlugin(engine::Log& log, const std::unique_ptr<platform::AndroidJNI>& bridge,
                     platform::UserDefault& userDefault, int PLATFORM)
    : log_(log), bridge_(bridge), userDefault_(userDefault), PLATFORM_(PLATFORM) {}

void VlcPlugin::playVod(const std::string& playText) {
    log_.write("========== playVod ==========");
    // Goes ahead of the play call, which carries only the text to play and no preferences.
    handOverPreferences();
    bridge_->playVod(playText);
}

void VlcPlugin::playLive(const std::string& playText, const std::string& listText) {
    log_.write("========== playLive ==========");
    handOverPreferences();
    bridge_->playLive(playText, listText);
}

void VlcPlugin::handOverPreferences() {
    // Read at every play, so that a choice made on the settings page a moment ago counts.
    bridge_->setPlayEnvironment(service::playerEnvironment(userDefault_));
}

std::string VlcPlugin::getLocalMacAddress() {
    log_.write("========== VlcPlugin:getDeviceImei() ==========");
    std::string id = deviceId();
    log_.write("==========mac:" + id);
    return id;
}

std::string VlcPlugin::deviceId() const {
    // Platform 3 never touches the bridge here; on any other platform `bridge_` must already be
    // set.
    return PLATFORM_ == 3 ? std::string(kPlatform3Mac) : bridge_->getDeviceImei();
}
