#include "detail/YanYuanDetailsScene.h"

#include <string>

#include <nlohmann/json.hpp>

#include "detail/FittedSprite.h"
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
#include "toolkit/LayoutTables.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr const char* kPlaceholder = "Common/ImgReady.png";
constexpr int kTextDepth = 10;
constexpr int kCountDepth = 20;

// The photo's place: the placeholder scaled by 360 / (its width + 10) across and 510 /
// (its height + 10) up. The actor's own photo takes exactly that place when it comes.
engine::Size photoBox(engine::TextureCache& textures) {
    const engine::Size s = engine::Sprite::create(textures, kPlaceholder)->contentSize();
    if (s.width <= 0 || s.height <= 0) return {360, 510};
    return {360 * s.width / (s.width + 10), 510 * s.height / (s.height + 10)};
}

engine::LabelPtr makeText(engine::Engine& e, const std::string& text, float size, engine::Size box,
                          engine::Vec2 centre) {
    auto label = engine::Label::create(e.textures, text, kFont, size, box, engine::HAlign::Left);
    label->setPosition(centre);
    return label;
}

} // namespace

YanYuanDetailsScene::YanYuanDetailsScene(engine::Engine& engine, Request& request, Scenes& scenes)
    : engine_(engine), request_(request), scenes_(scenes), scene_(engine, request, "YanYuanDetailsScene") {}

engine::ScenePtr YanYuanDetailsScene::create(int type, const PagePosition& page, const LocalData& localData,
                                             const VideoRecord& video, const PlayerRecord& player) {
    this->type = type;
    ParPageTab = page;
    this->localData = localData;
    videoTab = video;
    playerTab = player;
    m_nLikes.reset();

    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    auto scene = scene_.build([this](engine::Key key) { OnKeyPad(key); });
    const auto& layer = scene_.layer();

    tvFrame = scene_.addMainFrame("Common/MainFrameBK.png");
    tvFrame->SetClickedCallBack([this](int k, int f, int c) { OnFrameCommand(k, f, c); });

    auto logo = engine::Sprite::create(e.textures, "Common/Logo.png");
    logo->setPosition(0.1f * win.width, 0.93f * win.height);
    layer->addChild(logo, kTextDepth);

    pShowImg = FittedSprite::create(e.textures, kPlaceholder, photoBox(e.textures));
    pShowImg->setAnchorPoint({0, 0});
    pShowImg->setPosition(120, 450);
    layer->addChild(pShowImg, kTextDepth);

    for (float y : {860.0f, 460.0f}) {
        auto wire = engine::Sprite::create(e.textures, "Common/Wire.png");
        wire->setAnchorPoint({0, 0.5f});
        wire->setPosition(450, y);
        layer->addChild(wire, kTextDepth);
    }

    pTTFActor = makeText(e, "", 45, {400, 0}, {720, 890});
    layer->addChild(pTTFActor, kTextDepth);
    pTTFIntroduction = makeText(e, "", 35, {1250, 210}, {1170, 710});
    layer->addChild(pTTFIntroduction, kTextDepth);
    // Beside 顶 rather than over it, level with the buttons.
    pTTFGood = makeText(e, "0", 40, {550, 0}, {1265, 510});
    layer->addChild(pTTFGood, kCountDepth);

    const KeyCallBack command = [this](int k, int f, int c) { OnCommand(k, f, c); };
    frameTop = AddButtonRow(e, *tvFrame, kButtonFrame, {500, 400}, ini_DYTopDetailsItem, {40, 60}, command);
    frameCenter = AddTileRow(e, *tvFrame, kWorkFrame, 2, {140, 60}, {1620, 360}, {270, 360},
                             std::string(SubJectInfo.SubJectName), command);
    frameCenter->SetPictureCallBack(request_.picturesFor(Command::XiangGuan));

    const bool liked = m_LikedSinceFetched.erase(player.playerID) > 0;
    scene_.ask(
        Command::XiangXi, request_.REQUEST_HEAD() + "/api/android/info/star?id=" + std::to_string(player.playerID),
        [this](const Request::Reply& reply) { RequestEnd(reply); }, !liked);
    return scene;
}

void YanYuanDetailsScene::RequestEnd(const Request::Reply& reply) {
    if (!reply || !frameCenter) return;
    const StarDetails star = readStar(*reply);
    // A reply that tells nothing of an actor (another shape) leaves the scene as it was,
    // and is not kept for the next visit.
    if (!star.id && star.name.empty() && star.describe.empty() && star.good.empty() && star.works.empty())
        return request_.dropReply();
    pTTFActor->setString(star.name);
    pTTFIntroduction->setString(star.describe);
    pTTFGood->setString(star.good);
    std::vector<FrameItem> items;
    items.reserve(star.works.size());
    for (const StarWork& work : star.works) {
        FrameItem& item = items.emplace_back();
        item.id = work.id;
        item.name = work.name;
        item.remark = work.name;
        item.ctlClass = work.ctlClass; // no grade: an empty one would still show its dark box
        item.img = work.img;
        item.imgIndex = std::to_string(work.id);
    }
    // The row makes the tiles, and asks their pictures, as they come near the screen.
    frameCenter->AddItems(std::move(items));
    // A reply that names no actor still keeps photos of different actors apart.
    if (auto path = request_.getResPath(star.img, Command::XiangGuanBG, star.id.value_or(playerTab.playerID), pShowImg))
        pShowImg->setTexture(*path);
}

void YanYuanDetailsScene::OnKeyPad(engine::Key key) { scene_.passKey(tvFrame, key); }

void YanYuanDetailsScene::OnCommand(int keyType, int frameId, int ctlId) {
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

void YanYuanDetailsScene::OnFrameCommand(int keyType, int frameId, int) {
    // A frame without tiles reports no keys of its own: the main frame's back is then the
    // only one, and the viewer must not be stuck in an actor without works.
    if (keyType != kKeyBack) return;
    auto frame = tvFrame ? tvFrame->GetFrame(frameId) : nullptr;
    if (frame && frame->GetCtlCount() == 0) GoBack();
}

void YanYuanDetailsScene::OnArrow(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnArrow error!!!");
        return;
    }
    if (frameId != kButtonFrame) return;
    if (ctlId == kFavouriteButton) engine_.log.write("方向回调 收藏");
    else if (ctlId == kLikeButton) engine_.log.write("方向回调 顶");
}

void YanYuanDetailsScene::OnEnter(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnEnter error!!!");
        return;
    }
    if (frameId == kButtonFrame) {
        // An actor has no record of its own among the viewing records: 收藏 only says so.
        if (ctlId == kFavouriteButton) engine_.log.write("收藏");
        if (ctlId == kLikeButton) {
            engine_.log.write("顶");
            Like();
        }
    } else if (frameId == kWorkFrame) {
        OpenWork(ctlId);
    }
}

void YanYuanDetailsScene::OnBack(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        scene_.log("OnBack error!!!");
        return;
    }
    GoBack();
}

void YanYuanDetailsScene::GoBack() {
    scene_.leaveFor(scenes_.createActorList(type, ParPageTab, localData, videoTab), "actor list");
}

void YanYuanDetailsScene::Like() {
    // Every press must reach the service: the cache is bypassed.
    scene_.ask(
        Command::DianYingBG, request_.REQUEST_HEAD() + "/api/android/star/like?id=" + std::to_string(playerTab.playerID),
        [this](const Request::Reply& reply) {
            if (!reply) return;
            auto count = readLikeCount(*reply);
            if (!count) return;
            m_LikedSinceFetched.insert(playerTab.playerID);
            if (m_nLikes && *count < *m_nLikes) return;
            m_nLikes = count;
            pTTFGood->setString(std::to_string(*count));
        },
        false);
}

void YanYuanDetailsScene::OpenWork(int workId) {
    auto work = frameCenter ? frameCenter->GetCtl(workId) : nullptr;
    if (!work) return;
    // Back from what the work opens leads to the recommend page, with the focus on its tab.
    PagePosition page{TUI_JIAN_ID, 1, 1, enCtlClass_NULL};
    const int ctlClass = work->GetCtlClass();
    if (ctlClass == enCtlClass_ZT) {
        // The position stays the recommend page's; the topic asked for is the work's own.
        scene_.leaveFor(scenes_.createTopic(page, workId), "topic");
        return;
    }
    // A live work opens as a movie; animation and variety as series.
    if (ctlClass == enCtlClass_DY || ctlClass == enCtlClass_ZB) page.ctlClass = enCtlClass_DY;
    else if (ctlClass == enCtlClass_DSJ || ctlClass == enCtlClass_DM || ctlClass == enCtlClass_ZY) page.ctlClass = enCtlClass_DSJ;
    else {
        scene_.note("nothing opens class " + std::to_string(ctlClass));
        return;
    }
    scene_.leaveFor(scenes_.createDetail(page, VideoRecord{workId}), "detail");
}
