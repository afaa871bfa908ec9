#include "detail/DianShiJuScene.h"

#include <algorithm>
#include <limits>

#include "detail/DetailFields.h"
#include "engine/Layer.h"
#include "service/play.h"
#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/LayoutBuild.h"

namespace {
// Over everything the scene shows.
constexpr int kPickerDepth = 100;
} // namespace

DianShiJuScene::DianShiJuScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin, Scenes& scenes,
                               Episode& episode)
    : DetailScene(engine, request, records, vlcPlugin, scenes, Kind{"DianShiJuScene", Command::DianShiJuBG, "teleplay?id=", false, 1}),
      episode_(episode) {}

bool DianShiJuScene::serves(int contentClass) const {
    return contentClass == enCtlClass_DSJ || contentClass == enCtlClass_DM || contentClass == enCtlClass_ZY;
}

void DianShiJuScene::resetState() {
    Total = 1;
    // A picker left over from the previous title would make OnPlay return at once.
    pBGlayer = nullptr;
    pEpisode = nullptr;
}

std::string DianShiJuScene::stateText(const nlohmann::json& data) const { return detailText(data, "state"); }

void DianShiJuScene::readDetails(const nlohmann::json& data) {
    // A missing total is one episode; one that is not a number ("12集") or not above zero
    // leaves nothing to pick.
    if (detailMissing(data, "total")) {
        Total = 1;
        return;
    }
    // Text such as "12集" gives 0 through value_or, and a negative count is raised to 0; the picker
    // then opens without buttons.
    Total = std::max<std::int64_t>(0, detailWholeNumber(data, "total").value_or(0));
}

void DianShiJuScene::savePlayRecord() { saveRecord(::play::kHistory); }

void DianShiJuScene::OnPlay() {
    if (pEpisode) return; // already open
    const int total = static_cast<int>(std::min<std::int64_t>(Total, std::numeric_limits<int>::max()));
    auto layers = episode_.create(total, videoTab, *this);
    pBGlayer = layers.background;
    pEpisode = layers.episodes;
    auto& screen = *tvFrame->GetLayer();
    screen.addChild(pBGlayer, kPickerDepth);
    screen.addChild(pEpisode, kPickerDepth);

    auto frame = CreateScriptFrame(
        engine_, kPickerFrame, [this](int k, int f, int c) { OnCommand(k, f, c); }, 6, 1, 1, 1);
    tvFrame->AddFrame(frame);
    tvFrame->SetSelectFrame(kPickerFrame);
    ScriptKeyPad = true;
    ScriptKeyPadResponse = [this](int keyType) { episode_.OnArrow(keyType); };
}

void DianShiJuScene::RemoveEpisode() {
    auto& screen = *tvFrame->GetLayer();
    if (pBGlayer) screen.removeChild(pBGlayer.get());
    if (pEpisode) screen.removeChild(pEpisode.get());
    pBGlayer = nullptr;
    pEpisode = nullptr;
    tvFrame->RemoveFrame(kPickerFrame);
    tvFrame->ResetIndexInfo();
    tvFrame->SetSelectFrame(kActionRow);
    // Focus returns to 播放, the button that opened the picker.
    frameBottom->SetSelectCtl(1);
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
    // The focus came back while the picker still held the keys, so the rows' look missed it.
    keepChosenLook(kActionRow, 1);
}
