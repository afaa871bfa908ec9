/*
 * Builds the settings list and routes the remote's keys between it and the option panel. While
 * keyPadProID is 0, OnArrow moves BtnLocation and renews the right side to match; with 1 or 2 it
 * passes each key straight to m_Right. The panel hands the keys back by calling OnArrowBegin,
 * which sets keyPadProID to 0 again. create must run first: until m_pLayer exists, both key
 * methods return at once.
 */
#include "personal/SettingUpLeft.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr const char* kItems[SettingUpLeft::kItemCount] = {"视频设置", "内容设置", "关于我们"};
// Fractions of the window height, while the highlight moves by the fixed kItemStep, so a change to
// one needs a look at the other. At a height of 1080 the labels sit at 696.6, 604.8 and 518.4, and
// the highlight at 696.6, 609.1 and 521.6.
constexpr float kItemHeights[SettingUpLeft::kItemCount] = {0.645f, 0.56f, 0.48f};
constexpr int kAboutItem = 3;

} // namespace

engine::LayerPtr SettingUpLeft::create() {
    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    request_.SetREQUEST_LAYERID("SettingUpLeft");
    BtnLocation = 1;
    keyPadProID = 0;

    m_pLayer = engine::Layer::create();
    m_pBtnBG = engine::Sprite::create(e.textures, "Common/SettingBtnBG.png");
    m_pBtnBG->setVisible(false);
    m_pLayer->addChild(m_pBtnBG, 0);
    placeHighlight();
    for (int i = 0; i < kItemCount; ++i) {
        auto label = engine::Label::create(e.textures, kItems[i], "TrebuchetMS", 38, {200, 0}, engine::HAlign::Center);
        label->setPosition(0.135f * win.width, kItemHeights[i] * win.height);
        m_pLayer->addChild(label, 1);
    }
    // m_Right outlives the layer, so a panel left from an earlier create is detached before a new
    // one is built.
    m_Right.CloseFun();
    m_pLayer->addChild(m_Right.create(1));
    m_pExplain = m_Explain.create();
    m_pExplain->setVisible(false);
    m_pLayer->addChild(m_pExplain);
    return m_pLayer;
}

void SettingUpLeft::placeHighlight() {
    const engine::Size win = engine_.director.winSize();
    m_pBtnBG->setPosition(0.135f * win.width, 0.645f * win.height - static_cast<float>(BtnLocation - 1) * kItemStep);
}

void SettingUpLeft::OnArrowBegin() {
    if (!m_pLayer) return;
    m_pBtnBG->setVisible(true);
    keyPadProID = 0;
}

void SettingUpLeft::OnArrow(int keyType) {
    if (!m_pLayer) return;
    if (keyPadProID == 1 || keyPadProID == 2) {
        m_Right.OnArrow(keyType);
        return;
    }
    if (keyType == kKeyUp && BtnLocation == 1) {
        m_pBtnBG->setVisible(false);
        host_.setFocus(FRAME_TITLE_ID, SHE_ZHI_ID);
        return;
    }
    // BtnLocation is at least 2 here, as up on item 1 has already returned.
    if (keyType == kKeyUp) --BtnLocation;
    if (keyType == kKeyDown && BtnLocation < kItemCount) ++BtnLocation;
    placeHighlight();
    // This must come before m_Right.OnArrowBegin: it builds a new panel whose row highlight is
    // hidden, and lighting the old one would be lost.
    showRightSide();
    if (keyType == kKeyRight && BtnLocation != kAboutItem) {
        keyPadProID = BtnLocation;
        m_Right.OnArrowBegin();
        m_pBtnBG->setVisible(false);
    }
}

void SettingUpLeft::showRightSide() {
    if (BtnLocation == kAboutItem) {
        m_pExplain->setVisible(true);
        // The panel is only hidden here; CloseFun removes it at the next move to another item.
        if (m_Right.m_pLayer) m_Right.m_pLayer->setVisible(false);
        return;
    }
    m_Right.CloseFun();
    m_pLayer->addChild(m_Right.create(BtnLocation));
    m_pExplain->setVisible(false);
}
