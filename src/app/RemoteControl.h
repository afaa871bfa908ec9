#pragma once

#include <chrono>

#include "app/ControlRequest.h"
#include "app/HeldKey.h"

class Portal;

// The control server's commands as the UI thread carries them out on a running portal:
// keys as from the remote, the UI dump, the frame on screen, what the device is.
class RemoteControl {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit RemoteControl(Portal& portal);

    // UI thread. `arrived` is when the request had been read, for the present trace.
    ControlReply run(const ControlCommand& command, TimePoint arrived);
    const HeldKey& heldKey() const { return held_; }

private:
    void press(engine::Key key, TimePoint arrived);
    ControlReply keyReply(engine::Key key) const;
    ControlReply device() const;

    Portal& portal_;
    HeldKey held_;
};
