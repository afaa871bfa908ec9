#pragma once

#include "engine/Keys.h"
#include "toolkit/TVMainFrame.h"

// Hands a remote key to the main frame's operation for it: the arrows, enter and back.
// False for a key the main frame has no operation for (menu), which the scene logs. The
// frame is held for the call, since a key may replace the scene that owns it.
bool PassKeyToMainFrame(TVMainFramePtr frame, engine::Key key);
