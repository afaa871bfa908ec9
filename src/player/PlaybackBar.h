#pragma once

#include <memory>
#include <string>

#include "engine/Forward.h"

namespace engine {
class ProgressBar;
class TextureCache;
}

namespace player {

// "MM:SS", or "H:MM:SS" from an hour on; negative and unknown times read 00:00.
std::string clockText(double seconds);

// The bar over the bottom of the picture while a title plays: its name, what state it is
// in, a line of how much has played, the time played and the whole time, and a line of
// help; and, while the bar is away, a mark in the corner that says the title is paused.
// Drawn in the portal's looks (the notice's box, its accent colour) and large enough to
// read from a sofa.
class PlaybackBar {
public:
    explicit PlaybackBar(engine::TextureCache& textures);

    const engine::NodePtr& node() const { return node_; }
    void setTitle(const std::string& title);
    // "已暂停", "直播", "正在加载…" or nothing.
    void setState(const std::string& state);
    // `duration` 0 or less: not known, no line of progress.
    void setTimes(double position, double duration);
    // The line at the bottom; `accent` for a message rather than help.
    void setHint(const std::string& hint, bool accent = false);
    void setVisible(bool visible);
    bool visible() const;
    // Shows the paused mark while the bar is away.
    void setPaused(bool paused);

private:
    void placeMark();

    engine::NodePtr node_, bar_, pausedMark_;
    bool paused_ = false;
    engine::LabelPtr title_, state_, elapsed_, total_, hint_;
    engine::SpritePtr track_;
    std::shared_ptr<engine::ProgressBar> played_;
};

} // namespace player
