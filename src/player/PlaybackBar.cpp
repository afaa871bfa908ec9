/*
 * Builds the playback overlay once, as two sibling groups under `node_`: the bar with its texts
 * and progress line, and the paused mark. The setters then only change texts, colours, percentage
 * and visibility. `bar_`'s own visible flag and `paused_` together decide whether the mark shows,
 * so a change to either goes through `placeMark`.
 */
#include "player/PlaybackBar.h"

#include <cmath>
#include <cstdio>

#include "engine/Label.h"
#include "engine/Sprite.h"

namespace player {

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr engine::Color3B kAccent{0, 174, 255};
constexpr engine::Color3B kDim{172, 188, 210};
// The box spans the screen less 60 points a side; everything in it keeps 50 points in.
constexpr float kLeft = 110, kRight = 1810, kWidth = kRight - kLeft;

// The anchor is the lower left corner, so `at` is where the box begins, whatever the alignment
// inside it.
engine::LabelPtr label(engine::TextureCache& textures, float size, engine::Size box, engine::HAlign align,
                       engine::Color3B colour, engine::Vec2 at) {
    auto l = engine::Label::create(textures, "", kFont, size, box, align);
    l->setVerticalAlignment(engine::VAlign::Center);
    l->setAnchorPoint({0, 0});
    l->setPosition(at);
    l->setColor(colour);
    return l;
}

} // namespace

// Fractions are cut off: 59.9 reads 00:59. For 3725 seconds the parts are 3725 / 3600 = 1, 62 % 60
// = 2 and 3725 % 60 = 5, so 1:02:05. The finite test comes before the cast, as converting infinity
// or NaN to an integer is undefined.
std::string clockText(double seconds) {
    const long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld", total / 60, total % 60);
    return text;
}

PlaybackBar::PlaybackBar(engine::TextureCache& textures)
    : node_(engine::Node::create()), bar_(engine::Node::create()), pausedMark_(engine::Node::create()) {
    node_->addChild(bar_);
    node_->addChild(pausedMark_);
    auto markBox = engine::NineSliceSprite::create(textures, "Common/Box.png");
    markBox->setPreferredSize({260, 100});
    // Positions the centre: 1730 with a width of 260 spans 1600 to 1860, and the word's box below
    // starts at the same 1600.
    markBox->setPosition(1920 - 60 - 130, 1080 - 60 - 50);
    pausedMark_->addChild(markBox);
    auto word = label(textures, 40, {260, 100}, engine::HAlign::Center, kAccent, {1920 - 60 - 260, 1080 - 60 - 100});
    word->setString("已暂停");
    pausedMark_->addChild(word);
    pausedMark_->setVisible(false);
    auto box = engine::NineSliceSprite::create(textures, "Common/Box.png");
    box->setPreferredSize({1800, 230});
    box->setPosition(960, 155);
    bar_->addChild(box);
    // The title ends at 110 + 1250 = 1360 and the state begins at 1390, so long texts stay apart
    // as long as these widths do.
    title_ = label(textures, 44, {1250, 64}, engine::HAlign::Left, engine::kWhite, {kLeft, 186});
    state_ = label(textures, 36, {420, 64}, engine::HAlign::Right, kAccent, {kRight - 420, 186});
    track_ = engine::Sprite::create(textures, "Common/Player/Track.png");
    played_ = engine::ProgressBar::create(textures, "Common/Player/Played.png");
    // Both lines start at the left edge and are stretched to 1700 points, so an 850 wide image is
    // scaled by 2. An image of no width keeps scale 1 rather than dividing by zero.
    for (const engine::SpritePtr& line : {track_, std::static_pointer_cast<engine::Sprite>(played_)}) {
        line->setAnchorPoint({0, 0.5f});
        line->setPosition(kLeft, 150);
        line->setScaleX(line->contentSize().width > 0 ? kWidth / line->contentSize().width : 1);
    }
    elapsed_ = label(textures, 36, {300, 56}, engine::HAlign::Left, engine::kWhite, {kLeft, 62});
    total_ = label(textures, 36, {300, 56}, engine::HAlign::Right, kDim, {kRight - 300, 62});
    hint_ = label(textures, 32, {1000, 56}, engine::HAlign::Center, kDim, {960 - 500, 62});
    for (const engine::NodePtr& n : std::initializer_list<engine::NodePtr>{title_, state_, track_, played_, elapsed_,
                                                                          total_, hint_})
        bar_->addChild(n);
}

void PlaybackBar::setTitle(const std::string& title) { title_->setString(title); }

void PlaybackBar::setState(const std::string& state) { state_->setString(state); }

// 30 of 120 seconds fills 25 percent. Without a known duration the division is not made, and only
// the time played stays on show.
void PlaybackBar::setTimes(double position, double duration) {
    elapsed_->setString(clockText(position));
    const bool known = std::isfinite(duration) && duration > 0;
    total_->setString(known ? clockText(duration) : "");
    track_->setVisible(known);
    played_->setVisible(known);
    played_->setPercentage(known ? static_cast<float>(100 * position / duration) : 0);
}

// The colour is set on each call, so help that follows a message turns dim again.
void PlaybackBar::setHint(const std::string& hint, bool accent) {
    hint_->setString(hint);
    hint_->setColor(accent ? kAccent : kDim);
}

// The bar changes first because `placeMark` reads its visibility.
void PlaybackBar::setVisible(bool visible) {
    bar_->setVisible(visible);
    placeMark();
}

bool PlaybackBar::visible() const { return bar_->isVisible(); }

void PlaybackBar::setPaused(bool paused) {
    paused_ = paused;
    placeMark();
}

void PlaybackBar::placeMark() { pausedMark_->setVisible(paused_ && !bar_->isVisible()); }

} // namespace player
