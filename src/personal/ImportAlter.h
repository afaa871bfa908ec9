#pragma once

#include <array>
#include <string_view>

class search;

// The keypad's letter pop-up: the characters each digit key offers, and which of them each
// remote key picks once the pop-up of a key is open.
class ImportAlter {
public:
    explicit ImportAlter(search& keypad) : keypad_(keypad) {}

    // Each digit key's characters, one byte each: the digit first, then its letters. Entry
    // n - 1 is key n; keys 1 to 9 have an entry.
    static constexpr std::array<std::string_view, 9> ImportAlter_info{"1",   "2ABC", "3DEF",  "4GHI", "5JKL",
                                                                      "6MNO", "7PQRS", "8TUV", "9WXYZ"};

    // The characters of a key, or empty for a key that has none.
    static std::string_view charactersOf(int key);

    // Made afresh with every keypad; the pop-up holds no state of its own.
    void create() {}
    // A key while the pop-up of `key` is open: left, up and right pick the first three
    // letters, down the fourth where there is one, enter the digit, back closes the pop-up.
    void OnArrow(int keyType, int key);

private:
    search& keypad_;
};
