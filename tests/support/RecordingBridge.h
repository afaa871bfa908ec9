#pragma once

#include <string>
#include <vector>

#include "platform/AndroidJNI.h"

namespace testing_support {

// A bridge that records what the portal asks of the native side.
class RecordingBridge : public platform::AndroidJNI {
public:
    explicit RecordingBridge(engine::Log& log, std::string imei = "aa:bb:cc:00:11:22")
        : AndroidJNI(log), imei_(std::move(imei)) {}
    void playVod(const std::string& playText) override {
        calls.push_back("playVod " + playText);
        environments.push_back(playEnvironment());
    }
    void playLive(const std::string& playText, const std::string& listText) override {
        calls.push_back("playLive " + playText + " | " + listText);
        environments.push_back(playEnvironment());
    }
    std::string getDeviceImei() override {
        calls.push_back("getDeviceImei");
        return imei_;
    }
    void setImei(std::string imei) { imei_ = std::move(imei); }

    std::vector<std::string> calls;
    // The environment each play call would have handed the player, in call order.
    std::vector<Environment> environments;

private:
    std::string imei_;
};

} // namespace testing_support
