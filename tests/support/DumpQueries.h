#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Reading a UI dump the way tests ask about a screen.
namespace testing_support {

// The scene's own main frame (the first one listed), or null.
inline nlohmann::json mainFrameOf(const nlohmann::json& dump) {
    const auto frames = dump.value("mainFrames", nlohmann::json::array());
    return frames.empty() ? nlohmann::json() : frames[0];
}
inline nlohmann::json frameOf(const nlohmann::json& dump, int id) {
    const nlohmann::json main = mainFrameOf(dump);
    if (!main.is_object()) return {};
    for (const auto& f : main.value("frames", nlohmann::json::array()))
        if (f.value("id", 0) == id) return f;
    return {};
}
// The id of the focused frame, or -1.
inline int focusedFrameOf(const nlohmann::json& dump) {
    const nlohmann::json main = mainFrameOf(dump);
    return main.is_object() && main["current"].is_number() ? main["current"].get<int>() : -1;
}
// The id of the focused control of a frame, or -1.
inline int focusedControlOf(const nlohmann::json& dump, int frameId) {
    const nlohmann::json frame = frameOf(dump, frameId);
    return frame.is_object() && frame["current"].is_number() ? frame["current"].get<int>() : -1;
}
// A visible label shows exactly this text.
inline bool showsTextIn(const nlohmann::json& dump, const std::string& text) {
    for (const auto& label : dump["labels"])
        if (label["text"] == text) return true;
    return false;
}

// The rectangle [x, y, w, h] of the first visible label that shows exactly this text, or
// null.
inline nlohmann::json labelRectIn(const nlohmann::json& dump, const std::string& text) {
    for (const auto& label : dump["labels"])
        if (label["text"] == text) return label["rect"];
    return {};
}

} // namespace testing_support
