#include "service/VlcPlugin.h"

#include "shell/Box.h"

VlcPlugin::VlcPlugin(Box& box) : box_(box) {}

void VlcPlugin::playVod(const std::string& playText) {
    box_.engine.log.write("========== playVod ==========");
    box_.bridge->playVod(playText);
}

void VlcPlugin::playLive(const std::string& playText, const std::string& listText) {
    box_.engine.log.write("========== playLive ==========");
    box_.bridge->playLive(playText, listText);
}

std::string VlcPlugin::getLocalMacAddress() {
    box_.engine.log.write("========== VlcPlugin:getDeviceImei() ==========");
    std::string id = box_.PLATFORM == 3 ? std::string(kPlatform3Mac) : box_.bridge->getDeviceImei();
    box_.engine.log.write("==========mac:" + id);
    return id;
}
