#include "update/updateLayer.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Engine.h"

namespace {

constexpr engine::Vec2 kBottomCentre{0.5f, 0.0f};
constexpr engine::Vec2 kCancelPlace{770, 200};
constexpr engine::Vec2 kOKPlace{1150, 200};
constexpr engine::Vec2 kProgressPlace{960, 260};
// The highlighted image lies at the same place as the plain one, so selecting a button only means
// showing or hiding the image on top.
constexpr int kSelectedOnTop = 1;

} // namespace

updateLayer::updateLayer(engine::Engine& engine) : engine_(engine) {}

engine::LayerPtr updateLayer::create(const std::string& text) {
    auto& textures = engine_.textures;
    const engine::Size win = engine_.director.winSize();
    m_pLayer = engine::Layer::create();
    m_pLayer->setKeyboardEnabled(true);
    m_pLayer->setKeyHandler([this](engine::Key key) { OnKeyPad(key); });

    m_pImgBack = engine::Sprite::create(textures, "Common/Update/BG.png");
    m_pImgBack->setPosition(win.width / 2, win.height / 2);
    m_pLayer->addChild(m_pImgBack);

    auto button = [&](const char* name, engine::Vec2 place, int z) {
        auto sprite = engine::Sprite::create(textures, name);
        sprite->setAnchorPoint(kBottomCentre);
        sprite->setPosition(place);
        m_pLayer->addChild(sprite, z);
        return sprite;
    };
    m_pImgCancel = button("Common/Update/quxiao_2.png", kCancelPlace, 0);
    m_pImgCancelSelect = button("Common/Update/quxiao_1.png", kCancelPlace, kSelectedOnTop);
    m_pImgOK = button("Common/Update/queding_2.png", kOKPlace, 0);
    m_pImgOKSelect = button("Common/Update/queding_1.png", kOKPlace, kSelectedOnTop);

    m_pTexText = engine::Label::create(textures, text, "TrebuchetMS", 40, engine::Size{600, 400}, engine::HAlign::Left);
    m_pTexText->setPosition(0.5f * win.width, 0.57f * win.height);
    m_pLayer->addChild(m_pTexText);

    m_pImgProgressBack.reset();
    m_pProgress.reset();
    m_bHasCancel = true;
    m_bConfirmed = false;
    selID = kOK;
    showSelection();
    return m_pLayer;
}

void updateLayer::CreateProgress() {
    if (!m_pProgress) {
        auto& textures = engine_.textures;
        m_pImgProgressBack = engine::Sprite::create(textures, "Common/Update/ProgressDown.png");
        m_pImgProgressBack->setAnchorPoint(kBottomCentre);
        m_pImgProgressBack->setPosition(kProgressPlace);
        m_pLayer->addChild(m_pImgProgressBack);
        m_pProgress = engine::ProgressBar::create(textures, "Common/Update/ProgressUp.png");
        m_pProgress->setAnchorPoint(kBottomCentre);
        m_pProgress->setPosition(kProgressPlace);
        m_pLayer->addChild(m_pProgress, kSelectedOnTop);
    }
    m_pImgProgressBack->setVisible(true);
    m_pProgress->setVisible(true);
    m_pProgress->setPercentage(0);
}

void updateLayer::OnKeyPad(engine::Key key) {
    if (m_bConfirmed) return;
    switch (key) {
    case engine::Key::Left:
    case engine::Key::Right: onArrows(); break;
    case engine::Key::Enter: onEnter(); break;
    default: break;
    }
}

void updateLayer::onArrows() {
    if (!m_bHasCancel) return;
    selID = selID == kOK ? kCancel : kOK;
    showSelection();
}

void updateLayer::onEnter() {
    if (m_bConfirmed) return;
    m_bConfirmed = true;
    showButtons(false);
    if (selID == kOK) {
        engine_.log.write("确定");
        CreateProgress();
        if (onConfirm) onConfirm();
    } else {
        engine_.log.write("取消");
        m_pTexText->setVisible(false);
        hide();
        if (onDecline) onDecline();
    }
}

// Does not redraw the highlight on OK, so it belongs right after create, which has already shown
// it.
void updateLayer::removeCancel() {
    m_bHasCancel = false;
    selID = kOK;
    m_pImgCancel->setVisible(false);
    m_pImgCancelSelect->setVisible(false);
}

void updateLayer::setProgress(float percent) {
    if (m_pProgress) m_pProgress->setPercentage(percent);
}

void updateLayer::offerRetry() {
    // The owner may have hidden the whole layer when the download ended, before the failure was
    // known.
    m_pLayer->setVisible(true);
    // The bar would lie across the button.
    if (m_pProgress) {
        m_pImgProgressBack->setVisible(false);
        m_pProgress->setVisible(false);
    }
    selID = kOK;
    // showButtons turns on both highlights, and showSelection then leaves only the one on OK, so
    // the order matters.
    showButtons(true);
    showSelection();
    m_bConfirmed = false;
}

void updateLayer::hide() {
    if (m_pLayer) m_pLayer->setVisible(false);
}

void updateLayer::showSelection() {
    m_pImgOKSelect->setVisible(selID == kOK);
    m_pImgCancelSelect->setVisible(selID == kCancel && m_bHasCancel);
}

void updateLayer::showButtons(bool shown) {
    // A removed cancel button stays hidden even when the buttons return.
    m_pImgCancel->setVisible(shown && m_bHasCancel);
    m_pImgCancelSelect->setVisible(shown && m_bHasCancel);
    m_pImgOK->setVisible(shown);
    m_pImgOKSelect->setVisible(shown);
}
