/*
 * Shows one preference panel and saves what the viewer picks. create loads the panel's choices
 * into AllDotArray, which holds one number per row counted from 1; OnArrow changes an entry and
 * store writes the whole list back under the panel's key. create does not detach an earlier layer,
 * so the caller runs CloseFun first.
 */
#include "personal/SettingUpRight.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "personal/SettingUpLeft.h"
#include "platform/UserDefault.h"
#include "service/PlayerPreferences.h"
#include "shell/Definitions.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr float kTextSize = 50;
constexpr float kTextWidth = 200;

} // namespace

// Called by each create, but once the flag is set it returns at once, so choices the viewer has
// stored are not overwritten.
void SettingUpRight::writeDefaultsOnce() {
    platform::UserDefault& defaults = userDefault_;
    if (defaults.getBool(service::kSettingUpKey)) return;
    // The lists first: the flag then means that both are there.
    for (int number = 1; number <= service::kPreferencePanelCount; ++number) {
        // The pointer is used unchecked, so every number from 1 to kPreferencePanelCount must have
        // a panel.
        const auto* panel = service::preferencePanel(number);
        defaults.setString(std::string(panel->key), service::choicesText(service::defaultChoices(*panel)));
    }
    defaults.setBool(service::kSettingUpKey, true);
}

engine::LayerPtr SettingUpRight::create(int key) {
    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    writeDefaultsOnce();
    Key = key;
    panel_ = service::preferencePanel(key);
    // Read after writeDefaultsOnce, so that a first show finds stored choices. A key without a
    // panel gives an empty list: no rows are built and OnArrow ignores the keys.
    AllDotArray = panel_ ? service::readChoices(userDefault_, *panel_) : std::vector<int>();
    AmountNum = static_cast<int>(AllDotArray.size());
    nRecordLocation = 1;

    m_pLayer = engine::Layer::create();
    m_pRowBG = engine::Sprite::create(e.textures, "Common/SettingUpBG.png");
    m_pRowBG->setVisible(false);
    m_pLayer->addChild(m_pRowBG, 0);
    m_pValues.clear();
    for (int i = 0; i < AmountNum; ++i) {
        const auto& option = panel_->options[static_cast<std::size_t>(i)];
        // Row 1 is at 0.65 of the height and each further row 140 lower: at a height of 1080, 702,
        // 562, 422. placeHighlight uses the same formula, so the two must change together.
        const float y = 0.65f * win.height - static_cast<float>(i) * kRowStep;
        auto name = engine::Label::create(e.textures, std::string(option.name), kFont, kTextSize, {kTextWidth, 0},
                                          engine::HAlign::Center);
        name->setPosition(0.335f * win.width, y);
        m_pLayer->addChild(name, 1);
        auto value = engine::Label::create(e.textures, "", kFont, kTextSize, {kTextWidth, 0}, engine::HAlign::Center);
        value->setPosition(0.70f * win.width, y);
        m_pLayer->addChild(value, 1);
        // The label has to be in m_pValues before showValue, which looks it up there by row.
        m_pValues.push_back(value);
        showValue(i + 1);
        auto button = engine::Sprite::create(e.textures, "Common/MainFrame_Btn.png");
        button->setPosition(0.87f * win.width, y);
        m_pLayer->addChild(button, 1);
    }
    placeHighlight();
    return m_pLayer;
}

void SettingUpRight::placeHighlight() {
    const engine::Size win = engine_.director.winSize();
    if (m_pRowBG)
        m_pRowBG->setPosition(0.58f * win.width, 0.65f * win.height - static_cast<float>(nRecordLocation - 1) * kRowStep);
}

// Both numbers count from 1: option 2 with choice 3 shows options[1].texts[2]. Only the option is
// range-checked; the choice must already be one of the option's texts.
void SettingUpRight::showValue(int option) {
    if (!panel_ || option < 1 || option > AmountNum) return;
    const auto i = static_cast<std::size_t>(option - 1);
    m_pValues[i]->setString(std::string(panel_->options[i].texts[static_cast<std::size_t>(AllDotArray[i] - 1)]));
}

void SettingUpRight::OnArrowBegin() {
    if (m_pRowBG) m_pRowBG->setVisible(true);
}

void SettingUpRight::OnArrow(int keyType) {
    if (!panel_ || AmountNum == 0) return;
    switch (keyType) {
    case kKeyUp:
        if (nRecordLocation == 1) {
            // This path skips store(), which loses nothing, because the key press that changed a
            // choice also stored it.
            m_pRowBG->setVisible(false);
            host_.setFocus(FRAME_TITLE_ID, SHE_ZHI_ID);
            return;
        }
        --nRecordLocation;
        placeHighlight();
        break;
    case kKeyDown:
        if (nRecordLocation < AmountNum) ++nRecordLocation;
        placeHighlight();
        break;
    case kKeyRight: {
        const auto i = static_cast<std::size_t>(nRecordLocation - 1);
        // Steps through 1 to count and round again: with a count of 3, 1 becomes 2, 2 becomes 3,
        // and 3 % 3 + 1 gives 1.
        AllDotArray[i] = AllDotArray[i] % panel_->options[i].count + 1;
        showValue(nRecordLocation);
        break;
    }
    case kKeyLeft:
        m_pRowBG->setVisible(false);
        // Lights the list's highlight and returns the keys to it without rebuilding this panel, so
        // panel_ and AllDotArray still hold for the store() below.
        left_.OnArrowBegin();
        break;
    default: break; // enter and back change nothing, but the choices are stored all the same
    }
    store();
}

void SettingUpRight::store() {
    userDefault_.setString(std::string(panel_->key), service::choicesText(AllDotArray));
}

// Can run before the first create or twice in a row, as m_pLayer is then null. AmountNum and
// panel_ keep their values while the sprites are gone, so create must follow before the next
// OnArrow.
void SettingUpRight::CloseFun() {
    if (m_pLayer) m_pLayer->removeFromParent();
    m_pLayer = nullptr;
    m_pRowBG = nullptr;
    m_pValues.clear();
}
