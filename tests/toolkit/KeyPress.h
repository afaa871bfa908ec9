#pragma once

#include <gtest/gtest.h>

#include <string>

// Presses one key, named by a letter, on anything with the toolkit's key operations:
// U, D, L, R for the arrows, E for enter, B for back.
template <class Target>
bool Press(Target& target, char key) {
    switch (key) {
    case 'U': return target.OnEventArrowUp();
    case 'D': return target.OnEventArrowDown();
    case 'L': return target.OnEventArrowLeft();
    case 'R': return target.OnEventArrowRight();
    case 'E': return target.OnEventEnter();
    case 'B': return target.OnEventBlack();
    }
    ADD_FAILURE() << "unknown key " << key;
    return false;
}
