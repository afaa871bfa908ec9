/*
 * Builds the rows that a scene hangs in its main frame's grid. Both functions create a frame, set
 * its id, place, grid position and callback, add it to the main frame and return it. The button
 * row comes back filled from its table, while the tile row comes back empty for the caller to
 * fill.
 */
#include "detail/TileRows.h"

#include <algorithm>

#include "shell/Definitions.h"
#include "toolkit/LayoutBuild.h"

namespace {
constexpr float kFocusedGrowth = 1.05f; // a focused TV tile's size
} // namespace

TVFramePtr AddButtonRow(engine::Engine& engine, TVMainFrame& mainFrame, int frameId, engine::Vec2 pos,
                        const ItemTable& table, engine::Vec2 offset, KeyCallBack callback) {
    auto frame = CreateTVFrame(engine);
    frame->SetCtlID(frameId);
    frame->SetCtlType(enFrameType_Title);
    frame->SetCtlPos(pos);
    frame->SetCtlSize({1000, 1000});
    frame->SetIndexInfo(1, 1, 1, 1);
    frame->SetClickedCallBack(std::move(callback));
    mainFrame.AddFrame(frame);
    FillFrameFromTable(engine, *frame, table, offset);
    return frame;
}

TVFramePtr AddTileRow(engine::Engine& engine, TVMainFrame& mainFrame, int frameId, int gridRow, engine::Vec2 pos,
                      engine::Size size, engine::Size tile, const std::string& name, KeyCallBack callback) {
    auto frame = CreateTVFrame(engine);
    frame->SetCtlID(frameId);
    frame->SetCtlName(name);
    frame->SetCtlType(enFrameType_SingleLine);
    frame->SetCtlPos(pos);
    // Only the height is raised: a 360 high tile grows to 378, so an area of 360 becomes 378,
    // while one of 400 would stay.
    frame->SetCtlSize({size.width, std::max(size.height, tile.height * kFocusedGrowth)});
    frame->SetChildType(enCtlType_TV);
    frame->SetChildSize(tile);
    frame->SetIndexInfo(gridRow, 1, 1, 1);
    frame->SetClickedCallBack(std::move(callback));
    mainFrame.AddFrame(frame);
    return frame;
}
