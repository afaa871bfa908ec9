#pragma once

#include <vector>

#include "engine/Forward.h"

class PageHost;
namespace platform {
class UserDefault;
}
class SettingUpLeft;
namespace service {
struct PreferencePanel;
}

// One option panel of the settings page: a row per option with its name, the chosen value
// and an arrow. Right gives the highlighted option its next value, and every key stores
// the panel's choices in the user defaults at once.
class SettingUpRight {
public:
    // Vertical distance between two option rows.
    static constexpr float kRowStep = 140;

    SettingUpRight(engine::Engine& engine, platform::UserDefault& userDefault, PageHost& host, SettingUpLeft& left)
        : engine_(engine), userDefault_(userDefault), host_(host), left_(left) {}

    // Writes the defaults on the very first show, reads panel `key`'s choices and builds
    // the panel with the highlight on its first row (hidden); returns its layer.
    engine::LayerPtr create(int key);
    void OnArrowBegin();
    void OnArrow(int keyType);
    // Removes the panel and everything in it.
    void CloseFun();

    int Key = 0;
    std::vector<int> AllDotArray;
    int nRecordLocation = 1;
    int AmountNum = 0;
    engine::LayerPtr m_pLayer;
    engine::SpritePtr m_pRowBG;
    std::vector<engine::LabelPtr> m_pValues;

private:
    void writeDefaultsOnce();
    void placeHighlight();
    void showValue(int option);
    void store();

    engine::Engine& engine_;
    platform::UserDefault& userDefault_;
    PageHost& host_;
    SettingUpLeft& left_;
    const service::PreferencePanel* panel_ = nullptr;
};
