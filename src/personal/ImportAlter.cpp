#include "personal/ImportAlter.h"

#include <string>

#include "personal/search.h"
#include "toolkit/TVCallBacks.h"

std::string_view ImportAlter::charactersOf(int key) {
    if (key < 1 || key > static_cast<int>(ImportAlter_info.size())) return {};
    return ImportAlter_info[static_cast<std::size_t>(key - 1)];
}

void ImportAlter::OnArrow(int keyType, int key) {
    const std::string_view characters = charactersOf(key);
    // Which character a key type picks (its place in the key's entry) and the hint picture
    // that lights the arm of the pop-up it sits on.
    std::size_t place = 0;
    int hint = 0;
    switch (keyType) {
    case kKeyLeft: place = 1, hint = 1; break;
    case kKeyUp: place = 2, hint = 2; break;
    case kKeyRight: place = 3, hint = 3; break;
    case kKeyDown: place = 4, hint = 4; break;
    case kKeyEnter: place = 0, hint = 5; break;
    case kKeyBack: keypad_.ClosePopup(); return;
    default: return;
    }
    // Keys without a fourth letter ignore the down key and keep the pop-up open.
    if (place >= characters.size()) {
        if (characters.empty()) keypad_.ClosePopup();
        return;
    }
    keypad_.PickCharacter(std::string(1, characters[place]), hint);
}
