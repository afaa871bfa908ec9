#pragma once

#include <functional>

// Key types of the events that frames and main frames send.
inline constexpr int kKeySelection = 0; // a frame gained or lost the focus
inline constexpr int kKeyUp = 1;
inline constexpr int kKeyDown = 2;
inline constexpr int kKeyLeft = 3;
inline constexpr int kKeyRight = 4;
inline constexpr int kKeyEnter = 5;
inline constexpr int kKeyBack = 6;

// (key type, frame id, control id). Callbacks may rebuild or remove the frames that call
// them; the toolkit keeps what it still needs alive across every call.
using KeyCallBack = std::function<void(int keyType, int frameId, int ctlId)>;
// (frame id, control id): the end of a grid's list was reached.
using EndCallBack = std::function<void(int frameId, int ctlId)>;
