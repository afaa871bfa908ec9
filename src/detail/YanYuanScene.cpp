/*
 * Shows a title's actors and leads from there to an actor, back to the title's details, or home.
 * `create` stores the caller's records, builds both rows and then sends the request, whose reply
 * `RequestEnd` turns into tiles. Keys go from `OnKeyPad` to the main frame; the rows report
 * through `OnCommand`, which sorts events into arrow, enter and back. The handlers pass the
 * records stored by `create` on to the next scene, so they must stay unchanged while the scene is
 * up.
 */
#include "detail/YanYuanScene.h"

#include <string>

#include <nlohmann/json.hpp>

#include "detail/TileRows.h"
#include "detail/YanYuanReplies.h"
#include "detail/ini_SubJect.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "shell/ScreenParts.h"
#include "toolkit/LayoutTables.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr int kTextDepth = 10;

} // namespace

YanYuanScene::YanYuanScene(engine::Engine& engine, Request& request, Scenes& scenes)
    : engine_(engine), request_(request), scenes_(scenes), scene_(engine, request, "YanYuanScene") {}

engine::ScenePtr YanYuanScene::create(int type, const PagePosition& page, const LocalData& localData,
                                      const VideoRecord& video) {
    this->type = type;
    ParPageTab = page;
    this->localData = localData;
    videoTab = video;
    // Cleared before the rows report their first events.
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;

    engine::Engine& e = engine_;
    auto scene = scene_.build([this](engine::Key key) { OnKeyPad(key); });
    const auto& layer = scene_.layer();

    tvFrame = scene_.addMainFrame("Common/MainFrameBK.png");

    addCornerLogo(e, *layer, kTextDepth);
    // The title stands where the detail scene shows it, above its release text.
    auto name = engine::Label::create(e.textures, localData.name, kFont, 40);
    name->setAnchorPoint({0, 0});
    name->setPosition(160, 880);
    layer->addChild(name, kTextDepth);
    auto date = engine::Label::create(e.textures, localData.date, kFont, 30);
    date->setAnchorPoint({0, 0});
    date->setPosition(160, 830);
    layer->addChild(date, kTextDepth);

    // Both rows share this callback and are told apart by the frame id. It captures `this`, so the
    // object must outlive the rows.
    const KeyCallBack command = [this](int k, int f, int c) { OnCommand(k, f, c); };
    frameTop = AddButtonRow(e, *tvFrame, kTabFrame, {1100, 800}, ini_DYTopItem, {}, command);
    frameTop->SetCheckCtl(kActorsTab);
    tvFrame->SetSelectFrame(kTabFrame);
    // The focus starts on the actors tab, because an arrow event that reports the details tab
    // makes `OnArrow` leave the scene.
    frameTop->SetSelectCtl(kActorsTab);
    frameCenter = AddTileRow(e, *tvFrame, kActorFrame, 2, {160, 60}, {1600, 700}, {400, 700},
                             std::string(SubJectInfo.SubJectName), command);
    // Set before the request goes out, so the row can already fetch pictures when `RequestEnd`
    // adds its tiles.
    frameCenter->SetPictureCallBack(request_.picturesFor(Command::YanYuan));

    // Asked last: `RequestEnd` fills `frameCenter` and ignores a reply that finds no row.
    scene_.ask(Command::YanYuan, request_.REQUEST_HEAD() + "/api/android/info/starList?id=" + std::to_string(video.videoID),
               [this](const Request::Reply& reply) { RequestEnd(reply); });
    return scene;
}

void YanYuanScene::RequestEnd(const Request::Reply& reply) {
    if (!reply || !frameCenter) return;
    // No list of actors (another shape): nothing to show, and the next visit asks again.
    const auto actors = readStarList(*reply);
    // An empty list is not this case: it goes on and simply adds no tiles.
    if (!actors) return request_.dropReply();
    std::vector<FrameItem> items;
    items.reserve(actors->size());
    for (const StarEntry& actor : *actors) {
        FrameItem& item = items.emplace_back();
        // The tile's control id is the actor's id. `OnEnter` gets it back as `ctlId` and opens
        // that actor with it.
        item.id = actor.id;
        item.name = actor.name;
        item.title = actor.name;
        item.img = actor.img;
        item.imgIndex = std::to_string(actor.id);
    }
    // The row makes the tiles, and asks their pictures, as they come near the screen.
    frameCenter->AddItems(std::move(items));
}

void YanYuanScene::OnKeyPad(engine::Key key) { scene_.passKey(tvFrame, key); }

void YanYuanScene::OnCommand(int keyType, int frameId, int ctlId) {
    // The range test relies on the arrow codes lying together from `kKeyUp` to `kKeyRight`. Key
    // types that match no branch are ignored.
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

// Offers a key to the handler in `ScriptKeyPadResponse` and returns true when it went there, in
// which case the caller does nothing more. Both the flag and the handler must be set.
bool YanYuanScene::passToWidget(int keyType) {
    if (!ScriptKeyPad || !ScriptKeyPadResponse) return false;
    // Called through a copy, since the handler may clear or replace `ScriptKeyPadResponse` while
    // it runs, which would destroy the function being executed.
    auto handler = ScriptKeyPadResponse;
    handler(keyType);
    return true;
}

void YanYuanScene::OnArrow(int keyType, int frameId, int ctlId) {
    // An id of -1 stands for no frame or control; such an event is logged and does not reach the
    // widget handler either.
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnArrow error!!!");
        return;
    }
    if (passToWidget(keyType)) return;
    if (frameId != kTabFrame || ctlId != kDetailsTab) return;
    // The focus has just moved onto 详情: the title's detail scene, built anew.
    if (type == kFromSeries) scene_.leaveFor(scenes_.createSeriesDetail(ParPageTab, videoTab), "series detail");
    else if (type == kFromMovie) scene_.leaveFor(scenes_.createMovieDetail(ParPageTab, videoTab), "movie detail");
    else scene_.note("no detail scene for type " + std::to_string(type));
}

void YanYuanScene::OnEnter(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnEnter error!!!");
        return;
    }
    if (passToWidget(kKeyEnter)) return;
    if (frameId != kActorFrame) return;
    // The list's own records go along so that the actor scene can build this list again on the way
    // back.
    scene_.leaveFor(scenes_.createActorDetail(type, ParPageTab, localData, videoTab, PlayerRecord{ctlId}), "actor");
}

void YanYuanScene::OnBack(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnBack error!!!");
        return;
    }
    if (passToWidget(kKeyBack)) return;
    scenes_.goHome(ParPageTab);
}
