/*
 * Turns one remote key into one main frame call; true means the call was made, not that it changed
 * anything.
 */
#include "toolkit/MainFrameKeys.h"

bool PassKeyToMainFrame(TVMainFramePtr frame, engine::Key key) {
    // Without a frame, every key counts as unhandled.
    if (!frame) return false;
    switch (key) {
    case engine::Key::Back: frame->OnEventBlack(); return true;
    case engine::Key::Enter: frame->OnEventEnter(); return true;
    case engine::Key::Up: frame->OnEventArrowUp(); return true;
    case engine::Key::Down: frame->OnEventArrowDown(); return true;
    case engine::Key::Left: frame->OnEventArrowLeft(); return true;
    case engine::Key::Right: frame->OnEventArrowRight(); return true;
    case engine::Key::Menu: return false;
    }
    return false;
}
