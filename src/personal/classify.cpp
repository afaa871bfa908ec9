/*
 * Runs the personal page's drop-down as two states held in BtnLock: true while the list is closed,
 * false while it is open. OnArrow sends each key to the handler of the current state; enter opens
 * the list, and enter or back closes it. nRecordLocation is the highlighted row, counted from 1,
 * and picking it reports that number to the page through Class. create builds the sprites that the
 * key handlers use, and SetItemInfo fills in the counts afterwards.
 */
#include "personal/classify.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "personal/HomeScene_GeRen.h"
#include "shell/Definitions.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr float kTextWidth = 200;

// Depths inside the layer: the open list's text stays readable on top of its highlight.
constexpr int kRowDepth = 1;
constexpr int kHighlightDepth = 2;
constexpr int kRowTextDepth = 3;

} // namespace

engine::LayerPtr classify::create() {
    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    BtnLock = true;
    nRecordLocation = 1;
    // The rows outlive the layer, so counts from an earlier build are cleared. SetItemInfo
    // therefore has to come after create for its numbers to last.
    for (auto& row : type) row.count = 0;

    m_pLayer = engine::Layer::create();
    pHistory = engine::Label::create(e.textures, "历史记录", kFont, 38, {kTextWidth, 0}, engine::HAlign::Left);
    pHistory->setPosition(500, 810);
    m_pLayer->addChild(pHistory);

    auto background = engine::Sprite::create(e.textures, "Common/ClassifyBG.png");
    background->setPosition(0.85f * win.width, 0.76f * win.height);
    m_pLayer->addChild(background);
    const engine::Size bg = background->contentSize();
    ClassifySel = engine::Sprite::create(e.textures, "Common/ClassifySel.png");
    // The highlight is a child of the background, so its place is worked out from the background's
    // size, not the window's.
    ClassifySel->setPosition(0.38f * bg.width, 0.5f * bg.height);
    ClassifySel->setVisible(false);
    background->addChild(ClassifySel);

    auto icon = engine::Sprite::create(e.textures, "Common/Classify_Btn.png");
    icon->setPosition(0.895f * win.width, 0.76f * win.height);
    m_pLayer->addChild(icon);

    // Stays empty until SetItemInfo or a pick from the open list gives it a text.
    Content = engine::Label::create(e.textures, "", kFont, 25, {kTextWidth, 0}, engine::HAlign::Left);
    Content->setColor(engine::kBlack);
    Content->setPosition(0.845f * win.width, 0.76f * win.height);
    m_pLayer->addChild(Content);

    displayFrame = engine::Sprite::create(e.textures, "Common/displayFrame.png");
    displayFrame->setVisible(false);
    m_pLayer->addChild(displayFrame, kHighlightDepth);
    for (int i = 0; i < kRowCount; ++i) {
        // i + 1 is the row number, and row 2 is the one at 0.68 of the height. At a height of
        // 1080, row 1 is at 773.4, row 2 at 734.4 and row 6 at 578.4.
        const float y = 0.68f * win.height - static_cast<float>(i + 1 - 2) * kRowStep;
        m_pRowBG[i] = engine::Sprite::create(e.textures, "Common/Classify_SonBG.png");
        m_pRowBG[i]->setPosition(0.85f * win.width, y);
        m_pLayer->addChild(m_pRowBG[i], kRowDepth);
        m_pRowText[i] = engine::Label::create(e.textures, "0", kFont, 25, {kTextWidth, 0}, engine::HAlign::Left);
        m_pRowText[i]->setPosition(0.85f * win.width, y);
        m_pLayer->addChild(m_pRowText[i], kRowTextDepth);
    }
    showRows(false);
    // Copies the position of a row's sprite, so the loop above must have placed the rows.
    placeHighlight();
    return m_pLayer;
}

// Rows count from 1, so row 2 reads type[1]; a number outside 1 to 6 gives an empty text.
std::string classify::rowText(int row) const {
    if (row < 1 || row > kRowCount) return {};
    const Row& r = type[static_cast<std::size_t>(row - 1)];
    return std::string(r.name) + "(" + std::to_string(r.count) + ")";
}

void classify::SetItemInfo(int all, int movies, int series, int animation, int variety, int live) {
    const int counts[kRowCount] = {all, movies, series, animation, variety, live};
    for (int i = 0; i < kRowCount; ++i) {
        type[static_cast<std::size_t>(i)].count = counts[i];
        if (m_pRowText[static_cast<std::size_t>(i)]) m_pRowText[static_cast<std::size_t>(i)]->setString(rowText(i + 1));
    }
    // The button takes row 1's text whichever row is highlighted; nRecordLocation does not change.
    if (Content) Content->setString(rowText(1));
}

void classify::OnArrowBegin() {
    if (ClassifySel) ClassifySel->setVisible(true);
}

void classify::OnArrow(int keyType) {
    if (!m_pLayer) return;
    // BtnLock is tested once per key, so the enter that opens the list is not also taken as a pick
    // from it.
    if (BtnLock)
        OnArrowClosed(keyType);
    else
        OnArrowOpen(keyType);
}

void classify::OnArrowClosed(int keyType) {
    switch (keyType) {
    case kKeyUp:
        // The highlight is put out before the focus goes, since this class has no method that is
        // told of losing it; OnArrowBegin lights it again.
        ClassifySel->setVisible(false);
        host_.setFocus(FRAME_TITLE_ID, GE_REN_ID);
        break;
    case kKeyDown:
        ClassifySel->setVisible(false);
        page_.GoCenter();
        break;
    case kKeyEnter:
        ClassifySel->setVisible(false);
        // nRecordLocation is not reset, so the list opens on the row where the highlight was last
        // left, even after back.
        showRows(true);
        BtnLock = false;
        break;
    default: break; // left, right and back stay on the button
    }
}

void classify::OnArrowOpen(int keyType) {
    switch (keyType) {
    case kKeyUp:
        // The highlight stops at rows 1 and 6 instead of wrapping, which also keeps the index in
        // placeHighlight within the array.
        if (nRecordLocation > 1) --nRecordLocation;
        placeHighlight();
        break;
    case kKeyDown:
        if (nRecordLocation < kRowCount) ++nRecordLocation;
        placeHighlight();
        break;
    case kKeyEnter:
        ClassifySel->setVisible(true);
        Content->setString(rowText(nRecordLocation));
        showRows(false);
        BtnLock = true;
        // Comes last, when the list is already closed, so that anything the page sets here in
        // response, such as new counts, is not overwritten by the closing steps.
        page_.Class(nRecordLocation);
        break;
    // Closes without a pick: the button's text stays and the page is not told.
    case kKeyBack:
        ClassifySel->setVisible(true);
        showRows(false);
        BtnLock = true;
        break;
    default: break;
    }
}

// Uses the sprites unchecked, so create must have filled all six rows and displayFrame.
void classify::showRows(bool shown) {
    for (int i = 0; i < kRowCount; ++i) {
        m_pRowBG[static_cast<std::size_t>(i)]->setVisible(shown);
        m_pRowText[static_cast<std::size_t>(i)]->setVisible(shown);
    }
    displayFrame->setVisible(shown);
}

void classify::placeHighlight() {
    const auto& row = m_pRowBG[static_cast<std::size_t>(nRecordLocation - 1)];
    displayFrame->setPosition(row->position());
}
