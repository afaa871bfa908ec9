#include "personal/search.h"

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "personal/HomeScene_ChaZhao.h"
#include "personal/ImportAlter.h"
#include "personal/classify_find.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr double kPopupLinger = 0.1; // how long the picked letter stays lit
constexpr const char* kFont = "TrebuchetMS";
constexpr engine::Color3B kInk{0, 0, 0};
constexpr engine::Color3B kCaption{225, 225, 225};

// The keypad's place in its layer: three columns of telephone keys 160 apart, four rows,
// and above them the input row with the magnifier, the input box and the clear key.
constexpr float kFirstColumn = 120;
constexpr float kColumnStep = 160;
constexpr float kFirstRow = 695;
constexpr float kRowStep = 120;
constexpr engine::Vec2 kInputBox{280, 860};
constexpr engine::Vec2 kMagnifierAt{85, 860};
constexpr engine::Vec2 kClearKeyAt{475, 860};
constexpr engine::Vec2 kExplainAt{280, 185};
// The caption and its underline head the results on the right of the screen.
constexpr engine::Vec2 kCaptionAt{560, 855};
constexpr engine::Vec2 kWireAt{560, 815};

// The input box and the caption show the end of a long text, where the viewer types, in
// as many characters as fit even when all are of the widest letters (W, M).
constexpr std::size_t kInputShows = 8;
constexpr std::size_t kCaptionShows = 12;

enum Depth { kDecor = 0, kKeys = 1, kFocus = 2, kText = 3, kPopup = 5, kHint = 6 };

std::string keyPicture(int set, int key) {
    return "Common/Search/keyboard_" + std::to_string(set) + "_" + std::to_string(key) + ".png";
}

std::string plainKeyPicture(int key) {
    if (key == search::kMagnifier) return "Common/Search/Search_Explore_1.png";
    if (key == search::kClearKey) return "Common/Search/Search_Omit_1.png";
    return keyPicture(1, key);
}

// The text, or its end behind an ellipsis when it is longer than `shown` characters (the
// keypad only ever enters one-byte characters).
std::string endOf(const std::string& text, std::size_t shown) {
    if (text.size() <= shown) return text;
    return "…" + text.substr(text.size() - (shown - 1));
}

bool isRightColumn(int key) { return key == 3 || key == 6 || key == 9 || key == 12; }

} // namespace

engine::Vec2 search::KeyPosition(int key) {
    if (key == kMagnifier) return kMagnifierAt;
    if (key == kClearKey) return kClearKeyAt;
    const int column = (key - 1) % 3, row = (key - 1) / 3;
    return {kFirstColumn + kColumnStep * static_cast<float>(column), kFirstRow - kRowStep * static_cast<float>(row)};
}

engine::LayerPtr search::create() {
    engine::TextureCache& textures = engine_.textures;
    m_HidePopup.cancel();
    AtConfirmNum = 1;
    keyPadProID = 0;
    ContArray.clear();
    importAlter_.create();

    m_pLayer = engine::Layer::create();
    auto place = [&](const std::string& picture, engine::Vec2 at, int depth) {
        auto sprite = engine::Sprite::create(textures, picture);
        sprite->setPosition(at);
        m_pLayer->addChild(sprite, depth);
        return sprite;
    };
    place("Common/Search/SearchBG.png", kInputBox, kDecor);
    place("Common/Search/Search_Explain.png", kExplainAt, kDecor);
    for (int key = 1; key <= kKeyCount; ++key) place(plainKeyPicture(key), KeyPosition(key), kKeys);
    Keyboard = place(keyPicture(2, AtConfirmNum), KeyPosition(AtConfirmNum), kFocus);

    ContMessage = engine::Label::create(textures, "", kFont, 35, {249, 50}, engine::HAlign::Left);
    ContMessage->setColor(kInk);
    ContMessage->setAnchorPoint({0, 0.5f});
    ContMessage->setPosition(kInputBox.x - 125, kInputBox.y);
    m_pLayer->addChild(ContMessage, kText);

    Result = engine::Label::create(textures, kEmptyCaption, kFont, 45, {800, 60}, engine::HAlign::Left);
    Result->setColor(kCaption);
    Result->setAnchorPoint({0, 0.5f});
    Result->setPosition(kCaptionAt);
    m_pLayer->addChild(Result, kText);
    auto wire = place("Common/Wire.png", kWireAt, kDecor);
    wire->setAnchorPoint({0, 0.5f});

    PopupLetter = place(keyPicture(3, 2), KeyPosition(2), kPopup);
    PopupLetter->setVisible(false);
    PopupLetterHint = place(keyPicture(4, 1), KeyPosition(2), kHint);
    PopupLetterHint->setVisible(false);
    return m_pLayer;
}

void search::SetFocused(bool focused) {
    if (Keyboard) Keyboard->setVisible(focused);
}

void search::OnArrow(int keyType) {
    if (keyPadProID == 1)
        importAlter_.OnArrow(keyType, AtConfirmNum);
    else
        OnKeyPadArrow(keyType);
}

void search::FocusKey(int key) {
    AtConfirmNum = key;
    if (!Keyboard) return;
    Keyboard->setTexture(keyPicture(2, key));
    Keyboard->setPosition(KeyPosition(key));
}

void search::OnKeyPadArrow(int keyType) {
    const int key = AtConfirmNum;
    switch (keyType) {
    case kKeyUp:
        if (key >= kMagnifier) return;
        FocusKey(key > 3 ? key - 3 : kMagnifier);
        return;
    case kKeyDown:
        if (key >= kMagnifier) FocusKey(1);
        else if (key <= 9) FocusKey(key + 3);
        return;
    case kKeyLeft: FocusKey(key == 1 ? kClearKey : key - 1); return;
    case kKeyRight:
        // Once a search has been answered the right-hand keys lead to the category list;
        // before that there is nowhere to go, and the key runs round the keypad.
        if (classify_.HasItemInfo()) {
            if (isRightColumn(key) || key == kClearKey) scene_.GoClass();
            else FocusKey(key + 1);
        } else {
            FocusKey(key == kClearKey ? 1 : key + 1);
        }
        return;
    case kKeyEnter: OnEnter(); return;
    default: return; // back leaves the scene, which the scene sees to
    }
}

void search::OnEnter() {
    switch (AtConfirmNum) {
    case 1: Append("1"); break;
    case 10:
    case kClearKey: Clear(); break;
    case 11: Append("0"); break;
    case 12: DeleteLast(); break;
    case kMagnifier: StartSearch(); break;
    default: OpenPopup(); break;
    }
}

void search::OpenPopup() {
    // A letter picked a moment ago must not take the new pop-up away with it.
    m_HidePopup.cancel();
    keyPadProID = 1;
    const engine::Vec2 at = KeyPosition(AtConfirmNum);
    PopupLetter->setTexture(keyPicture(3, AtConfirmNum));
    PopupLetter->setPosition(at);
    PopupLetter->setVisible(true);
    PopupLetterHint->setPosition(at);
    PopupLetterHint->setVisible(false);
}

void search::PickCharacter(const std::string& character, int hint) {
    keyPadProID = 0;
    PopupLetterHint->setTexture(keyPicture(4, hint));
    Append(character);
    PopupLetterHint->setVisible(true);
    HidePopupSoon();
}

void search::HidePopupSoon() {
    m_HidePopup = engine_.schedule(
        [this] {
            m_HidePopup.cancel();
            PopupLetter->setVisible(false);
            PopupLetterHint->setVisible(false);
        },
        kPopupLinger);
}

void search::ClosePopup() {
    m_HidePopup.cancel();
    keyPadProID = 0;
    if (PopupLetter) PopupLetter->setVisible(false);
    if (PopupLetterHint) PopupLetterHint->setVisible(false);
}

std::string search::Text() const {
    std::string text;
    for (const auto& c : ContArray) text += c;
    return text;
}

void search::ShowText() {
    if (ContMessage) ContMessage->setString(endOf(Text(), kInputShows));
}

void search::Append(const std::string& character) {
    ContArray.push_back(character);
    ShowText();
}

void search::DeleteLast() {
    if (!ContArray.empty()) ContArray.pop_back();
    ShowText();
}

void search::Clear() {
    ContArray.clear();
    ShowText();
}

void search::StartSearch() {
    const std::string text = Text();
    engine_.log.write("放大镜(接口): " + text);
    if (text.empty()) return;
    Result->setString("搜索“" + endOf(text, kCaptionShows) + "”结果");
    scene_.SearchResult(text, 0);
    scene_.GetCenterFrame()->RemoveAll();
    scene_.RequestFilms(0);
}
