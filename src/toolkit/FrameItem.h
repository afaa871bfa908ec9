#pragma once

#include <string>

#include "engine/Geometry.h"
#include "shell/Definitions.h"
#include "toolkit/TVCtlBase.h"

// What a frame keeps of one item while no control shows it: enough to make the control
// again, exactly as a page would have made it, whenever the item comes near the screen.
// A frame that lays its children out itself (Normal, SingleLine) gives the item its type,
// size, place and position; a Free frame takes `type`, `pos`, `size` and `grid` as given.
struct FrameItem {
    int id = 0;
    int type = enCtlType_Img;
    int kind = enCtlKind_NULL;
    int ctlClass = enCtlClass_NULL;
    engine::Vec2 pos;
    engine::Size size;
    TVCtlBase::IndexInfo grid;
    std::string name;
    std::string title;
    std::string remark;
    std::string grade; // empty: the tile has no grade, and so no grade box either
    std::string img;   // the picture's address, handed back to the page when a control is made
    std::string imgIndex; // the index of the picture's file
};
