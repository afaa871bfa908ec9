#include "service/VlcPlugin.h"

#include "app/Portal.h"

VlcPlugin::VlcPlugin(Portal& portal) : portal_(portal) {}

void VlcPlugin::playVod(const std::string& playText) {
    portal_.engine.log.write("========== playVod ==========");
    portal_.bridge->playVod(playText);
}

void VlcPlugin::playLive(const std::string& playText, const std::string& listText) {
    portal_.engine.log.write("========== playLive ==========");
    portal_.bridge->playLive(playText, listText);
}

std::string VlcPlugin::getLocalMacAddress() {
    portal_.engine.log.write("========== VlcPlugin:getDeviceImei() ==========");
    std::string id = portal_.PLATFORM == 3 ? std::string(kPlatform3Mac) : portal_.bridge->getDeviceImei();
    portal_.engine.log.write("==========mac:" + id);
    return id;
}
