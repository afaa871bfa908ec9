#include "detail/SubJect.h"

#include <string>

#include <nlohmann/json.hpp>

#include "detail/FittedSprite.h"
#include "detail/SubJectReply.h"
#include "detail/TileRows.h"
#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "shell/ScreenParts.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr int kLogoDepth = 10;

} // namespace

SubJect::SubJect(engine::Engine& engine, Request& request, Scenes& scenes)
    : engine_(engine), request_(request), scenes_(scenes), scene_(engine, request, "SubJect") {}

engine::ScenePtr SubJect::create(const PagePosition& page, int topicId) {
    ParPageTab = page;
    m_nSubJectID = topicId;

    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    auto scene = scene_.build([this](engine::Key key) { OnKeyPad(key); });
    m_Layer = scene_.layer();

    // Whatever size the topic's picture has, it fills the screen as the placeholder does.
    pImgBack = FittedSprite::create(e.textures, "Common/MainFrameBK.png", win);
    pImgBack->setPosition(win.width / 2, win.height / 2);
    m_Layer->addChild(pImgBack);
    addCornerLogo(e, *m_Layer, kLogoDepth);

    m_MainFrame = scene_.addMainFrame();
    m_MainFrame->SetClickedCallBack([this](int k, int f, int c) { OnFrameCommand(k, f, c); });

    m_Frame = AddTileRow(e, *m_MainFrame, kItemFrame, 1, {85, 60}, {1750, 530}, {350, 500}, "",
                         [this](int k, int f, int c) { OnCommand(k, f, c); });
    m_Frame->SetPictureCallBack(request_.picturesFor(Command::SubJect));

    scene_.ask(Command::SubJect, request_.REQUEST_HEAD() + "/api/android/info/subject?id=" + std::to_string(topicId),
               [this](const Request::Reply& reply) { OnRequest(reply); });
    return scene;
}

void SubJect::OnRequest(const Request::Reply& reply) {
    if (!reply || !m_Frame) return;
    const std::optional<SubJectReply> read = readSubJectReply(*reply);
    // No topic record (another shape): the scene keeps its placeholders, and the next
    // visit asks the service again.
    if (!read) return request_.dropReply();
    const SubJectReply& topic = *read;
    // A reply that names no topic still keeps the pictures of different topics apart.
    const int id = topic.SubJectID.value_or(m_nSubJectID);
    if (auto path = request_.getResPath(topic.SubJectImg, Command::SubJectBG, id, pImgBack))
        pImgBack->setTexture(*path);
    std::vector<FrameItem> items;
    items.reserve(topic.VideoItem.size());
    for (const SubJectTile& tile : topic.VideoItem) {
        FrameItem& item = items.emplace_back();
        item.id = tile.VideoID;
        item.kind = tile.VideoKind;
        item.ctlClass = tile.VideoClass;
        item.name = tile.VideoName;
        item.title = tile.VideoTitle;
        item.remark = tile.VideoRemark;
        item.grade = tile.VideoGrade; // without a grade no grade box either
        item.img = tile.VideoImg;
        item.imgIndex = std::to_string(id) + "_" + std::to_string(tile.VideoID);
    }
    // The row makes the tiles, and asks their pictures, as they come near the screen.
    m_Frame->AddItems(std::move(items));
}

void SubJect::OnKeyPad(engine::Key key) { scene_.passKey(m_MainFrame, key); }

void SubJect::OnCommand(int keyType, int, int ctlId) {
    if (keyType == kKeyEnter) OnEnter(ctlId);
    else if (keyType == kKeyBack) scenes_.goHome(ParPageTab);
}

void SubJect::OnFrameCommand(int keyType, int, int) {
    if (keyType == kKeyBack && m_Frame && m_Frame->GetCtlCount() == 0) scenes_.goHome(ParPageTab);
}

void SubJect::OnEnter(int ctlId) {
    auto item = m_Frame ? m_Frame->GetCtl(ctlId) : nullptr;
    if (!item) {
        scene_.log("OnEnter error!!!");
        return;
    }
    // The item's own class picks its detail scene (a live item plays live); the position
    // stays the topic's, so that back from the title lands where back from the topic does.
    PagePosition page = ParPageTab;
    page.ctlClass = item->GetCtlClass();
    if (page.ctlClass < enCtlClass_DY || page.ctlClass > enCtlClass_ZB) {
        scene_.note("nothing opens class " + std::to_string(page.ctlClass));
        return;
    }
    scene_.leaveFor(scenes_.createDetail(page, VideoRecord{ctlId}), "detail");
}
