#pragma once

#include <functional>
#include <optional>

#include "engine/Keys.h"

// Key types of the events that frames and main frames send.
inline constexpr int kKeySelection = 0; // a frame gained or lost the focus
inline constexpr int kKeyUp = 1;
inline constexpr int kKeyDown = 2;
inline constexpr int kKeyLeft = 3;
inline constexpr int kKeyRight = 4;
inline constexpr int kKeyEnter = 5;
inline constexpr int kKeyBack = 6;

// The key type a remote key's events carry; none for the menu key, which frames do not take.
constexpr std::optional<int> KeyTypeOf(engine::Key key) {
    switch (key) {
    case engine::Key::Up: return kKeyUp;
    case engine::Key::Down: return kKeyDown;
    case engine::Key::Left: return kKeyLeft;
    case engine::Key::Right: return kKeyRight;
    case engine::Key::Enter: return kKeyEnter;
    case engine::Key::Back: return kKeyBack;
    case engine::Key::Menu: return std::nullopt;
    }
    return std::nullopt;
}

// The remote key of an event's key type, for a widget that passes on the keys its frame
// reported; none for the selection event.
constexpr std::optional<engine::Key> KeyOfType(int keyType) {
    for (engine::Key key : {engine::Key::Up, engine::Key::Down, engine::Key::Left, engine::Key::Right,
                            engine::Key::Enter, engine::Key::Back})
        if (KeyTypeOf(key) == keyType) return key;
    return std::nullopt;
}

// (key type, frame id, control id). Callbacks may rebuild or remove the frames that call
// them; the toolkit keeps what it still needs alive across every call.
using KeyCallBack = std::function<void(int keyType, int frameId, int ctlId)>;
// (frame id, control id): the end of a grid's list was reached.
using EndCallBack = std::function<void(int frameId, int ctlId)>;
// The arrow with which the focus reached the screen's edge: no frame lies beyond the
// focused one in that direction.
using EdgeCallBack = std::function<void(engine::Key edge)>;
