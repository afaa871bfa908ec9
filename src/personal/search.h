#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Forward.h"
#include "engine/Geometry.h"
#include "engine/Timer.h"

class HomeScene_ChaZhao;
class ImportAlter;
class classify_find;

// The search scene's on-screen keypad: a telephone keypad of twelve keys with the
// magnifier and the clear key beside the input box, driven by the remote. A digit key
// with letters opens the letter pop-up, so that any letter takes two presses; the
// magnifier starts the search.
class search {
public:
    // Keys 1 to 12 are the telephone keys in rows of three; these are the other two.
    static constexpr int kMagnifier = 13;
    static constexpr int kClearKey = 14;
    static constexpr int kKeyCount = 14;
    static constexpr const char* kEmptyCaption = "搜索“ ”结果";

    search(engine::Engine& engine, HomeScene_ChaZhao& scene, ImportAlter& importAlter, classify_find& classify)
        : engine_(engine), scene_(scene), importAlter_(importAlter), classify_(classify) {}

    // Builds the keypad afresh (key 1 focused, no text) and returns its layer.
    engine::LayerPtr create();
    // A remote key handed on by the search scene while the keypad has the focus.
    void OnArrow(int keyType);
    // Whether the keypad has the keys: its focus picture shows only then, so that the
    // screen never shows two focused places.
    void SetFocused(bool focused);

    // The letter pop-up's answers.
    void PickCharacter(const std::string& character, int hint);
    void ClosePopup();

    // The text operations.
    void Append(const std::string& character);
    void DeleteLast();
    void Clear();
    std::string Text() const;
    // The magnifier.
    void StartSearch();

    // Where key n (1 to 14) sits in the keypad's layer.
    static engine::Vec2 KeyPosition(int key);

    int AtConfirmNum = 1;
    int keyPadProID = 0; // 0 keypad, 1 letter pop-up
    std::vector<std::string> ContArray;
    engine::LabelPtr ContMessage;
    engine::LabelPtr Result;
    engine::SpritePtr Keyboard;
    engine::SpritePtr PopupLetter;
    engine::SpritePtr PopupLetterHint;

private:
    void OnKeyPadArrow(int keyType);
    void OnEnter();
    void FocusKey(int key);
    void OpenPopup();
    void ShowText();
    void HidePopupSoon();

    engine::Engine& engine_;
    HomeScene_ChaZhao& scene_;
    ImportAlter& importAlter_;
    classify_find& classify_;
    engine::LayerPtr m_pLayer;
    engine::Timer m_HidePopup;
};
