/*
 * Turns play requests and the question for the device id into calls on the box's native bridge.
 * Each play hands over the playback preferences first and the play text second, so the environment
 * is already set when the bridge is told to play.
 */
#include "service/VlcPlugin.h"

#include "service/PlayerPreferences.h"
#include "shell/Box.h"

VlcPlugin::VlcPlugin(Box& box) : box_(box) {}

void VlcPlugin::playVod(const std::string& playText) {
    box_.engine.log.write("========== playVod ==========");
    handOverPreferences();
    box_.bridge->playVod(playText);
}

void VlcPlugin::playLive(const std::string& playText, const std::string& listText) {
    box_.engine.log.write("========== playLive ==========");
    handOverPreferences();
    box_.bridge->playLive(playText, listText);
}

void VlcPlugin::handOverPreferences() {
    // Read at every play, so that a choice made on the settings page a moment ago counts.
    box_.bridge->setPlayEnvironment(service::playerEnvironment(box_.userDefault));
}

std::string VlcPlugin::getLocalMacAddress() {
    box_.engine.log.write("========== VlcPlugin:getDeviceImei() ==========");
    std::string id = deviceId();
    box_.engine.log.write("==========mac:" + id);
    return id;
}

// PLATFORM is compared anew on each call; no id is kept here.
std::string VlcPlugin::deviceId() const {
    return box_.PLATFORM == 3 ? std::string(kPlatform3Mac) : box_.bridge->getDeviceImei();
}
