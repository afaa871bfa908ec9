#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "HomeBox.h"
#include "home/HomeScene.h"
#include "shell/Definitions.h"

// A recommendation reply with one row of tiles, one per class given, in columns 1, 2, ...;
// tile i (from 1) has the id 100 + i. Pictures are shipped paths, so nothing downloads.
inline nlohmann::json recommendRow(const std::vector<int>& classes) {
    nlohmann::json data = nlohmann::json::array();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        data.push_back({{"id", 100 + column}, {"type", enCtlType_TuiJian}, {"kind", 0}, {"class", classes[i]},
                        {"left", 50 + 250 * static_cast<int>(i)}, {"top", 500}, {"width", 240}, {"height", 300},
                        {"img", "Common/ImgReady.png"}, {"name", "片" + std::to_string(column)}, {"title", ""},
                        {"remark", ""}, {"CroIndex", 1}, {"VerIndex", column}, {"CroSpace", 1}, {"VerSpace", 1}});
    }
    return {{"data", data}};
}

// Builds a home scene from the reply and position and makes it the running scene.
inline void showHome(HomeBox& h, const nlohmann::json& reply, const PagePosition& page) {
    auto scene = h.homeScene.create(&reply, page);
    h.engine.director.replaceScene(scene);
    h.run(0.05);
}
