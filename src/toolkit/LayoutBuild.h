#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "toolkit/LayoutTables.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

namespace engine {
class Engine;
}

// Resolves a picture address for a request command and index (the request client's
// getResPath): a local path, or empty when the picture is not at hand yet.
using ResPathFn = std::function<std::string(const std::string& address, Command command, int index)>;

// A frame from a frame record, added to the main frame: id, name, position, size, child
// type and size, grid place and callback. The record's type and link table are not applied.
TVFramePtr BuildFrameFromRecord(engine::Engine& engine, TVMainFrame& mainFrame, const FrameRecord& record,
                                KeyCallBack callback);

// A control from an item record, in the order the looks depend on (type before picture
// and name). `picture` empty: the control keeps its placeholder. `offset` moves it.
TVCtlBasePtr BuildCtlFromRecord(engine::Engine& engine, const ItemRecord& record, const std::string& picture,
                                engine::Vec2 offset = {});

// Fills a frame with the buttons of one of the button tables, each at its record's place
// moved by `offset`.
void FillFrameFromTable(engine::Engine& engine, TVFrame& frame, const ItemTable& table, engine::Vec2 offset = {});

// Fills the title frame from ini_titleItem. Pictures go through `resolve` under command 1
// with the row's position from 1; without a resolver the paths are used as they stand.
void FillTitleBar(engine::Engine& engine, TVFrame& frame, const ResPathFn& resolve);

// The title bar of the home scene: the frame of ini_frame's first row, filled.
TVFramePtr BuildTitleFrame(engine::Engine& engine, TVMainFrame& mainFrame, KeyCallBack callback,
                           const ResPathFn& resolve);

// A frame that hands every key to a widget that is not a grid: a Script frame holding one
// invisible, unfocusable filler control, so that it is not empty and answers every key.
TVFramePtr CreateScriptFrame(engine::Engine& engine, int frameId, KeyCallBack callback, int croIndex, int verIndex,
                             int croSpace, int verSpace);
