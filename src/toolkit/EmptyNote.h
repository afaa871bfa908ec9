#pragma once

#include <memory>
#include <string>

#include "engine/Forward.h"

class TVFrame;

// One line of text in the place of a grid that has nothing to show, centred on the frame's
// area in the screens' own font. It is no control: the frame's focus and keys know nothing
// of it. It hangs on the frame's layer, so it leaves the screen with the frame.
class EmptyNote {
public:
    static constexpr float kTextSize = 38;

    EmptyNote() = default;
    // Placed where the frame is now; hidden until `Update`.
    EmptyNote(engine::Engine& engine, TVFrame& frame, const std::string& text);

    // Shown while the frame holds no control, hidden once one has come.
    void Update();
    void Hide();
    bool IsShown() const;

private:
    std::weak_ptr<TVFrame> frame_;
    engine::LabelPtr label_;
};
