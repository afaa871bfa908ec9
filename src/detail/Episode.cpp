#include "detail/Episode.h"

#include <algorithm>
#include <array>

#include "detail/PlayRequest.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/VlcPlugin.h"
#include "toolkit/TVCallBacks.h"

namespace {

constexpr float kFirstColumn = 190;
constexpr float kColumnPitch = 220;

// The first row's height by the number of rows, so that the grid sits low on the screen.
struct RowsHeight {
    int mostEpisodes;
    float y1;
};
constexpr std::array<RowsHeight, 6> kFirstRow{{{8, 100}, {16, 280}, {24, 360}, {32, 480}, {40, 600}, {48, 720}}};
constexpr float kManyRowsFirstRow = 840;

} // namespace

Episode::Episode(engine::Engine& engine, Request& request, VlcPlugin& vlcPlugin)
    : engine_(engine), vlcPlugin_(vlcPlugin), plays_(engine, request) {}

// The bounds are inclusive: 8 episodes start at 100, 9 at 280, and 49 or more at 840.
float Episode::firstRowHeight(int total) {
    for (const auto& rows : kFirstRow)
        if (total <= rows.mostEpisodes) return rows.y1;
    return kManyRowsFirstRow;
}

// Episodes count from 1 and rows run downwards as y falls. Episode 10 of 20 is row 2, column 2: x
// = 190 + 220 = 410, y = 360 - 120 = 240.
engine::Vec2 Episode::buttonPoint(int n, int total) {
    const int row = (n - 1) / kPerRow + 1, column = (n - 1) % kPerRow + 1;
    return {kFirstColumn + kColumnPitch * float(column - 1), firstRowHeight(total) - kRowPitch * float(row - 1)};
}

Episode::Layers Episode::create(int total, const VideoRecord& video, EpisodeHost& host) {
    engine::Engine& e = engine_;
    host_ = &host;
    videoTab = video;
    Total = std::clamp(total, 0, kMostEpisodes);
    AtConfirmNum = 1;
    AtFixationNum = 1;

    auto background = engine::Layer::create();
    auto dim = engine::Sprite::create(e.textures, "Common/LucencyBG.png");
    const engine::Size win = e.director.winSize();
    dim->setPosition(win.width / 2, win.height / 2);
    background->addChild(dim);

    // Buttons under the highlight, the numbers over it.
    constexpr int kButtonDepth = 0, kHighlightDepth = 1, kLabelDepth = 2;
    Layer = engine::Layer::create();
    for (int n = 1; n <= Total; ++n) {
        const engine::Vec2 at = buttonPoint(n, Total);
        auto button = engine::Sprite::create(e.textures, "Common/Episode_1_1.png");
        button->setPosition(at);
        Layer->addChild(button, kButtonDepth);
        auto label = engine::Label::create(e.textures, std::to_string(n) + "集", "TrebuchetMS", 35, {155, 0},
                                           engine::HAlign::Center);
        label->setPosition(at);
        label->setColor(engine::kWhite);
        Layer->addChild(label, kLabelDepth);
    }
    OptBG = engine::Sprite::create(e.textures, "Common/Episode_1_2.png");
    // Without an episode there is no button for the highlight to sit on.
    OptBG->setVisible(Total > 0);
    Layer->addChild(OptBG, kHighlightDepth);
    moveHighlight();
    return {background, Layer};
}

void Episode::moveHighlight() {
    // The highlight is a child of the scrolled layer, so it takes the unscrolled point and moves
    // along with the grid.
    if (OptBG && Total > 0) OptBG->setPosition(buttonPoint(AtConfirmNum, Total));
}

void Episode::scroll(float dy) {
    // Called only when the row really changes, so the offset stays 120 per row below the first and
    // is back at zero on row 1.
    if (Total > kMostUnscrolled) Layer->setPosition(Layer->position() + engine::Vec2{0, dy});
}

void Episode::OnArrow(int keyType) {
    // Handled before the empty check, so that a picker without episodes can still be closed.
    if (keyType == kKeyBack) {
        if (host_) host_->RemoveEpisode();
        return;
    }
    if (Total <= 0) return; // nothing to move onto, nothing to play
    switch (keyType) {
    case kKeyUp:
        if (AtConfirmNum - kPerRow >= 1) {
            AtConfirmNum -= kPerRow;
            scroll(-kRowPitch);
        }
        break;
    case kKeyDown:
        // With 20 episodes, down from 13 would give 21 and is ignored rather than moved to the
        // last one.
        if (AtConfirmNum + kPerRow <= Total) {
            AtConfirmNum += kPerRow;
            scroll(kRowPitch);
        }
        break;
    case kKeyLeft:
        if (AtFixationNum > 1) {
            --AtFixationNum;
            --AtConfirmNum;
        }
        break;
    case kKeyRight:
        if (AtFixationNum < kPerRow) {
            ++AtFixationNum;
            ++AtConfirmNum;
            // A short last row ends early: with 10 episodes, right from 10 gives 11 in column 3,
            // and both numbers step back to 10 and column 2.
            if (AtConfirmNum > Total) {
                AtConfirmNum = Total;
                --AtFixationNum;
            }
        }
        break;
    case kKeyEnter: playChosen(); return;
    default: return;
    }
    moveHighlight();
}

void Episode::playChosen() {
    const int n = AtConfirmNum;
    PlayRequest ask;
    ask.owner = "Episode";
    ask.videoId = videoTab.videoID;
    ask.index = n;
    // A reply for a picker that has been closed, or opened anew, plays nothing.
    std::weak_ptr<engine::Layer> asked = Layer;
    ask.wanted = [this, asked] {
        auto layer = asked.lock();
        if (!layer || layer != Layer) return false;
        const engine::Node* root = layer.get();
        while (root->parent()) root = root->parent();
        return root == engine_.director.nextScene().get();
    };
    ask.record = [this] { playRecord(); };
    ask.start = [this](const std::string& text) { vlcPlugin_.playVod(text); };
    if (plays_.send(std::move(ask)))
        engine_.log.write("第 " + std::to_string(n) + " 集");
}

void Episode::playRecord() {
    if (host_) host_->savePlayRecord();
}
