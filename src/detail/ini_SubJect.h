#pragma once

#include <span>
#include <string_view>

#include "toolkit/LayoutTables.h"

// The topic that ships with the portal, in the form of a topic reply's data, and a sample
// tile row in the form of the layout tables. The actor scenes name their rows after it;
// nothing else reads it.

struct SubJectItem {
    std::string_view VideoContext; // a one-line blurb
    std::string_view VideoGrade;
    int VideoID;
    std::string_view VideoImg; // a shipped picture
    std::string_view VideoName;
    std::string_view VideoRemark;
};

struct SubJectRecord {
    int SubJectID;
    std::string_view SubJectImg; // a shipped picture
    std::string_view SubJectName;
    std::span<const SubJectItem> VideoItem;
};

extern const SubJectRecord SubJectInfo;
extern const ItemTable VideoInfo;
