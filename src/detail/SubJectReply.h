#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What the topic scene takes from a topic reply's `data`. Items without a usable id are
// left out: the id is what enter opens.

struct SubJectTile {
    int VideoID = 0;
    int VideoKind = 0;
    int VideoClass = 0; // the enCtlClass_ number; 0 when the reply gave none that reads as one
    std::string VideoName;
    std::string VideoTitle;
    std::string VideoRemark;
    std::string VideoGrade;
    std::string VideoImg;
};

struct SubJectReply {
    std::optional<int> SubJectID;
    std::string SubJectImg;
    std::vector<SubJectTile> VideoItem;
};

// Nothing when the reply holds no topic record.
std::optional<SubJectReply> readSubJectReply(const nlohmann::json& reply);
