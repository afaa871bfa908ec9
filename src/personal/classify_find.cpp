/*
 * Runs the search scene's category box, closed while BtnLock is true and open while it is false.
 * It keeps two rows apart: nRecordLocation is where the highlight stands, m_nChosenRow the
 * category whose results are shown. Moving in the open list changes only the first; enter copies
 * it to the second and reports it to the scene through OnClassify. type stays empty until
 * SetItemInfo brings a reply's counts, and the search keypad asks HasItemInfo before it lets the
 * focus come here.
 */
#include "personal/classify_find.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "personal/HomeScene_ChaZhao.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr engine::Color3B kInk{0, 0, 0};
constexpr engine::Color3B kRowInk{255, 255, 255};

// In the widget's layer (which the scene puts at (50, 65)): the closed box in the top
// right of the screen, and the list that drops from it, rows 39 points apart.
constexpr engine::Vec2 kBoxAt{1715, 835};
constexpr engine::Size kBoxSize{250, 52};
constexpr float kRowStep = 39;
// Centre of row 1, leaving a gap of 2 under the box: 835 - 26 - 19.5 - 2 = 787.5.
constexpr float kFirstRowY = kBoxAt.y - kBoxSize.height / 2 - kRowStep / 2 - 2;
constexpr float kTextInset = 16;

// The whole list lies above the closed box, and the row highlight lies between the row pictures
// and their texts so that it does not cover the words.
enum Depth { kBoxDepth = 0, kSelDepth = 1, kBoxTextDepth = 2, kRowDepth = 3, kRowHighlightDepth = 4, kRowTextDepth = 5 };

// Rows count from 1 downwards: row 1 is at 787.5 and row 6 at 787.5 - 195 = 592.5.
float rowY(int row) { return kFirstRowY - kRowStep * static_cast<float>(row - 1); }

} // namespace

engine::LayerPtr classify_find::create() {
    engine::TextureCache& textures = engine_.textures;
    // Makes HasItemInfo false again, so the keypad's right key runs round the keypad until a new
    // reply comes.
    type.reset();
    nRecordLocation = 1;
    m_nChosenRow = 1;
    BtnLock = true;

    m_pLayer = engine::Layer::create();
    auto back = engine::Sprite::create(textures, "Common/ClassifyBG.png");
    back->setPosition(kBoxAt);
    m_pLayer->addChild(back, kBoxDepth);
    auto button = engine::Sprite::create(textures, "Common/Classify_Btn.png");
    button->setPosition(kBoxAt.x + kBoxSize.width / 2 - 25, kBoxAt.y);
    m_pLayer->addChild(button, kBoxDepth);

    // The stretch below divides by the picture's size, so a picture without one keeps its own
    // scale. One of 125 by 26 would be doubled both ways to fill the 250 by 52 box.
    ClassifySel = engine::Sprite::create(textures, "Common/ClassifySel.png");
    ClassifySel->setPosition(kBoxAt);
    // The highlight frames the whole box, button included.
    if (auto size = ClassifySel->contentSize(); size.width > 0 && size.height > 0)
        ClassifySel->setScale(kBoxSize.width / size.width, kBoxSize.height / size.height);
    ClassifySel->setVisible(false);
    m_pLayer->addChild(ClassifySel, kSelDepth);

    Content = engine::Label::create(textures, "", kFont, 25, {200, 0}, engine::HAlign::Left);
    Content->setColor(kInk);
    // With the anchor at the left edge, the text starts at a fixed x, 1715 - 125 + 16 = 1606, in
    // the box and the rows alike.
    Content->setAnchorPoint({0, 0.5f});
    Content->setPosition(kBoxAt.x - kBoxSize.width / 2 + kTextInset, kBoxAt.y);
    m_pLayer->addChild(Content, kBoxTextDepth);

    for (int row = 1; row <= kRows; ++row) {
        auto& bg = m_pRowBG[static_cast<std::size_t>(row - 1)];
        bg = engine::Sprite::create(textures, "Common/Classify_SonBG.png");
        bg->setPosition(kBoxAt.x, rowY(row));
        m_pLayer->addChild(bg, kRowDepth);
        auto& text = m_pRowText[static_cast<std::size_t>(row - 1)];
        text = engine::Label::create(textures, "", kFont, 25, {200, 0}, engine::HAlign::Left);
        text->setColor(kRowInk);
        text->setAnchorPoint({0, 0.5f});
        text->setPosition(kBoxAt.x - kBoxSize.width / 2 + kTextInset, rowY(row));
        m_pLayer->addChild(text, kRowTextDepth);
    }
    displayFrame = engine::Sprite::create(textures, "Common/displayFrame.png");
    m_pLayer->addChild(displayFrame, kRowHighlightDepth);
    PlaceRowHighlight();
    ShowList(false);
    return m_pLayer;
}

// Empty before the first reply. The row is not checked here, so callers must pass 1 to 6;
// ChooseRow and MoveHighlight keep both row members in that range.
std::string classify_find::RowText(int row) const {
    if (!type) return {};
    const Item& item = (*type)[static_cast<std::size_t>(row - 1)];
    return item.name + "(" + item.count + ")";
}

void classify_find::SetItemInfo(const std::string& all, const std::string& movie, const std::string& teleplay,
                                const std::string& cartoon, const std::string& variety, const std::string& live) {
    // The order must be that of kNames, since name and count are paired by index below.
    const std::array<const std::string*, kRows> counts{&all, &movie, &teleplay, &cartoon, &variety, &live};
    // From here HasItemInfo is true, and counts from an earlier reply are replaced as a whole.
    type.emplace();
    for (std::size_t i = 0; i < counts.size(); ++i) (*type)[i] = {kNames[i], *counts[i]};
    // The rows keep their visibility: a reply that comes while the list is open updates it.
    for (int row = 1; row <= kRows; ++row)
        if (auto& text = m_pRowText[static_cast<std::size_t>(row - 1)]) text->setString(RowText(row));
    // The box names the category whose results are shown, wherever the highlight was
    // left when the list was last closed with back.
    if (Content) Content->setString(RowText(m_nChosenRow));
}

// Sets both rows, unlike MoveHighlight. The box's text is left alone and follows with the next
// SetItemInfo.
void classify_find::ChooseRow(int row) {
    if (row < 1 || row > kRows) return;
    nRecordLocation = row;
    m_nChosenRow = row;
    PlaceRowHighlight();
}

// The key handler passes the row plus or minus one unchecked; 0 and 7 are dropped here, so the
// highlight stops at the ends.
void classify_find::MoveHighlight(int row) {
    if (row < 1 || row > kRows) return;
    nRecordLocation = row;
    PlaceRowHighlight();
}

void classify_find::OnArrowBegin() {
    if (ClassifySel) ClassifySel->setVisible(true);
}

void classify_find::HideSelect() {
    if (ClassifySel) ClassifySel->setVisible(false);
}

// The null checks let this run before create has made the sprites.
void classify_find::ShowList(bool shown) {
    for (auto& bg : m_pRowBG)
        if (bg) bg->setVisible(shown);
    for (auto& text : m_pRowText)
        if (text) text->setVisible(shown);
    if (displayFrame) displayFrame->setVisible(shown);
}

void classify_find::PlaceRowHighlight() {
    if (displayFrame) displayFrame->setPosition(kBoxAt.x, rowY(nRecordLocation));
}

void classify_find::OnArrow(int keyType) {
    if (BtnLock)
        OnArrowClosed(keyType);
    else
        OnArrowOpen(keyType);
}

void classify_find::OnArrowClosed(int keyType) {
    switch (keyType) {
    case kKeyDown:
        engine_.log.write("GoCenter");
        // Neither down nor left puts the box's highlight out here; HideSelect does that when it is
        // called from outside.
        scene_.GoCenter();
        return;
    case kKeyLeft: scene_.GoFind(); return;
    // Opens even before a reply has come, with the rows' texts still empty. The highlight returns
    // to nRecordLocation, which may differ from the chosen row.
    case kKeyEnter:
        HideSelect();
        PlaceRowHighlight();
        ShowList(true);
        BtnLock = false;
        return;
    default: return;
    }
}

void classify_find::OnArrowOpen(int keyType) {
    switch (keyType) {
    case kKeyUp: MoveHighlight(nRecordLocation - 1); return;
    case kKeyDown: MoveHighlight(nRecordLocation + 1); return;
    case kKeyEnter:
        OnArrowBegin();
        // Set before the scene is told, because SetItemInfo names the box after m_nChosenRow when
        // the counts for this pick arrive. Picking the row already chosen reports it again.
        m_nChosenRow = nRecordLocation;
        if (Content) Content->setString(RowText(m_nChosenRow));
        ShowList(false);
        BtnLock = true;
        scene_.OnClassify(nRecordLocation);
        return;
    // Leaves m_nChosenRow and the box's text alone. With row 1 chosen and the highlight moved to
    // 3, the box still names row 1, and the next enter opens the list on row 3.
    case kKeyBack:
        OnArrowBegin();
        ShowList(false);
        BtnLock = true;
        return;
    default: return;
    }
}
