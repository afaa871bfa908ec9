#pragma once

#include <string>

#include "engine/Geometry.h"
#include "toolkit/LayoutTables.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

namespace engine {
class Engine;
}

// The two kinds of frame the actor and topic scenes are made of.

// A row of buttons placed by a button table (each moved by `offset`), at `pos`, in the
// first row and column of the main frame's grid. It joins the main frame before it is
// filled, so that a row that holds the focus gives it to its first button.
TVFramePtr AddButtonRow(engine::Engine& engine, TVMainFrame& mainFrame, int frameId, engine::Vec2 pos,
                        const ItemTable& table, engine::Vec2 offset, KeyCallBack callback);

// A sideways row of picture tiles (TV tiles of size `tile`) in the area `pos`, `size`,
// in row `gridRow` of the main frame's grid; it scrolls to keep the focused tile in view.
// The area reaches high enough for a focused tile, grown by its focus, to show whole.
TVFramePtr AddTileRow(engine::Engine& engine, TVMainFrame& mainFrame, int frameId, int gridRow, engine::Vec2 pos,
                      engine::Size size, engine::Size tile, const std::string& name, KeyCallBack callback);
