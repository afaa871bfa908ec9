#pragma once

#include <span>
#include <string_view>

// The fixed parts of the screens, described as data: frames of the home scene, and the
// controls of the title bar, the detail scenes' tabs and buttons, the actor detail
// buttons and the personal page's menu.

// One frame. `left` and `top` are the bottom-left corner on the screen (y upwards).
struct FrameRecord {
    int id;
    std::string_view name;
    int type;
    float left, top, width, height;
    int CroIndex, VerIndex, CroSpace, VerSpace;
    int ChildType;
    float ChildWidth, ChildHeight;
    std::string_view LinkTable;
};

// One control. `left` and `top` are its bottom-left corner inside its frame (y upwards);
// a button's `img` is a base name that "_1.png" and "_2.png" complete.
struct ItemRecord {
    int id;
    int type;
    int kind;
    float left, top, width, height;
    std::string_view img;
    std::string_view name, title, remark;
    int CroIndex, VerIndex, CroSpace, VerSpace;
};

struct FrameTable {
    std::span<const FrameRecord> data;
};

struct ItemTable {
    std::span<const ItemRecord> data;
};

extern const FrameTable ini_frame;
extern const ItemTable ini_titleItem;
extern const ItemTable ini_DYTopItem;
extern const ItemTable ini_DYbottomItem;
extern const ItemTable ini_DYTopDetailsItem;
extern const ItemTable ini_DYPersonageItem;
