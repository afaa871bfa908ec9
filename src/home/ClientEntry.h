#pragma once

#include "toolkit/ScriptTVFrame.h"
#include "toolkit/TVFrame.h"

// One part of the page that is showing: a frame of the main frame, or a placeholder that
// wraps a plain node the page added to the scene's layer.
struct ClientEntry {
    TVFramePtr frame;
    ScriptTVFramePtr placeholder;

    int GetCtlID() const { return frame ? frame->GetCtlID() : placeholder ? placeholder->GetCtlID() : NULL_ID; }
};
