#include "personal/HomeScene_GeRen.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "personal/ProfilePicture.h"
#include "service/Request.h"
#include "service/play.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/LayoutTables.h"
#include "toolkit/TVCallBacks.h"

namespace {

// The category list sits this far above where its own layout puts it.
constexpr engine::Vec2 kListOffset{0, 70};

// The menu buttons, by control id: the record type each shows and the list's title.
struct MenuButton {
    int id;
    const char* type;
    const char* title;
};
constexpr MenuButton kMenuButtons[] = {
    {1, play::kHistory, "历史记录"},
    {2, play::kFavourite, "收藏"},
    {3, play::kSubscription, "订阅"},
};

} // namespace

PageEntry HomeScene_GeRen::pageEntry() {
    PageEntry entry;
    entry.pageId = GE_REN_ID;
    entry.clientName = "GeRen";
    entry.create = [this](const nlohmann::json*) {
        auto list = classify.create();
        list->setPosition(kListOffset);
        host_.GetLayer().addChild(list);
        auto listHolder = ScriptTVFrame::create();
        listHolder->SetRealCtl(list);
        create();
        return std::vector<ClientEntry>{{nullptr, listHolder},
                                        {m_pShaiXuanFrame, nullptr},
                                        {m_pMenuFrame, nullptr},
                                        {m_pCenterFrame, nullptr},
                                        {nullptr, m_pScriptFrame}};
    };
    entry.onCommand = [this](int k, int f, int c) { OnCommand(k, f, c); };
    entry.widgets = {PageWidget{FRAME_GE_REN_SHAIXUAN, [this] { classify.OnArrowBegin(); },
                                [this](int keyType) { classify.OnArrow(keyType); }}};
    return entry;
}

void HomeScene_GeRen::create() {
    request_.SetREQUEST_LAYERID("HomeScene_GeRen");
    makeFrames();
    makeProfilePicture();

    classify.classType = play::kHistory;
    setClassInfo(play::kHistory);
    nBegin = 0;
    nClass = 1;
    updateCenter(play::kHistory, 0, kBatch, 1);

    std::weak_ptr<ProfilePicture> picture = m_pImgUser;
    request_.RequestHttpFreeUrl(Command::GeRenBG, request_.REQUEST_HEAD() + "/api/android/user/profile",
                                [this, picture](const Request::Reply& reply) {
                                    if (isShowing(picture)) RequestEnd(reply ? &*reply : nullptr);
                                });
    updateDingYue();
}

bool HomeScene_GeRen::isShowing(const std::weak_ptr<ProfilePicture>& picture) const {
    auto shown = picture.lock();
    return shown && shown == m_pImgUser && shown->parent() == &host_.GetLayer();
}

void HomeScene_GeRen::makeFrames() {
    engine::Engine& e = engine_;
    auto callback = [this](int k, int f, int c) { host_.OnCommand(k, f, c); };

    m_pShaiXuanFrame = host_.createScriptFrame(FRAME_GE_REN_SHAIXUAN);
    m_pShaiXuanFrame->SetIndexInfo(2, 2, 1, 1);

    m_pMenuFrame = CreateTVFrame(e);
    m_pMenuFrame->SetCtlID(FRAME_GE_REN_MENU);
    m_pMenuFrame->SetCtlType(enFrameType_Title);
    m_pMenuFrame->SetCtlPos({0, 0});
    m_pMenuFrame->SetCtlSize({1920, 1080});
    m_pMenuFrame->SetIndexInfo(2, 1, 2, 1);
    m_pMenuFrame->SetClickedCallBack(callback);
    FillFrameFromTable(e, *m_pMenuFrame, ini_DYPersonageItem);

    m_pCenterFrame = CreateTVFrame(e);
    m_pCenterFrame->SetCtlID(FRAME_GE_REN_CENTER);
    m_pCenterFrame->SetCtlType(enFrameType_Normal);
    m_pCenterFrame->SetCtlPos({400, 40});
    m_pCenterFrame->SetCtlSize({1330, 800});
    m_pCenterFrame->SetChildType(enCtlType_TV);
    m_pCenterFrame->SetChildSize({266, 400});
    m_pCenterFrame->SetIndexInfo(3, 2, 1, 1);
    m_pCenterFrame->SetClickedCallBack(callback);
    m_pCenterFrame->SetEndCallBack([this](int, int) { OnEndCommand(); });
    m_EmptyNote = EmptyNote(e, *m_pCenterFrame, kNoRecords);
}

void HomeScene_GeRen::makeProfilePicture() {
    engine::Engine& e = engine_;
    m_pImgUser = ProfilePicture::create(e.textures, "Common/ImgReady.png", {250, 340});
    m_pImgUser->setAnchorPoint({0, 0});
    m_pImgUser->setPosition(80, 510);
    const engine::Size picture = m_pImgUser->contentSize();
    const float w = picture.width, h = picture.height;

    // The name and the badge are shown at their own size: scaled down with a picture
    // much larger than they were drawn for, they could not be read from the sofa. The
    // badge hangs inside the picture's top right corner; further down it would cover the
    // caption of the first menu button.
    auto logo = engine::Sprite::create(e.textures, "Common/ImgReadyLogo.png");
    m_pImgUser->addPlaced(logo, {w / 2, h / 2}, 0.13f * m_pImgUser->scaleX(), 0, SP_LOGO);
    m_pName = engine::Label::create(e.textures, "", "TrebuchetMS", 22);
    m_pName->setAnchorPoint({0.5f, 1});
    m_pImgUser->addPlaced(m_pName, {w / 2, -3}, 1);
    m_pNew = engine::Sprite::create(e.textures, "Common/Img_Kind_2.png");
    m_pNew->setAnchorPoint({0.5f, 1});
    m_pNew->setVisible(false);
    m_pImgUser->addPlaced(m_pNew, {0.875f * w, h}, 1);

    host_.GetLayer().addChild(m_pImgUser);
    m_pScriptFrame = ScriptTVFrame::create();
    m_pScriptFrame->SetRealCtl(m_pImgUser);
}

void HomeScene_GeRen::OnCommand(int keyType, int frameId, int ctlId) {
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

void HomeScene_GeRen::OnArrow(int, int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        engine_.log.write("HomeScene_GeRen:OnArrow error!!!");
        return;
    }
    // An arrow event of the menu means the focus has just moved onto a button: the list
    // follows the focus, without enter.
    if (frameId != FRAME_GE_REN_MENU) return;
    for (const auto& button : kMenuButtons)
        if (button.id == ctlId) showList(button.type, button.title);
}

void HomeScene_GeRen::showList(const std::string& type, const char* title) {
    classify.classType = type;
    if (classify.pHistory) classify.pHistory->setString(title);
    setClassInfo(type);
    nBegin = 0;
    nClass = 1;
    updateCenter(type, 0, kBatch, 1);
}

void HomeScene_GeRen::Class(int n) {
    if (n < 1 || n > classify::kRowCount) return;
    nBegin = 0;
    nClass = n;
    updateCenter(classify.classType, 0, kBatch, n);
}

void HomeScene_GeRen::GoCenter() {
    if (m_pCenterFrame && m_pCenterFrame->GetCtlCount() > 0) {
        host_.setFocus(FRAME_GE_REN_CENTER, m_pCenterFrame->GetChildList().front()->GetCtlID());
        return;
    }
    setFocus();
    // The category list keeps the keys, so its focus mark must show again.
    classify.OnArrowBegin();
}

void HomeScene_GeRen::setFocus() { showList(play::kHistory, "历史记录"); }

void HomeScene_GeRen::OnEnter(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        engine_.log.write("HomeScene_GeRen:OnEnter error!!!");
        return;
    }
    if (frameId != FRAME_GE_REN_CENTER || !m_pCenterFrame) return;
    auto tile = m_pCenterFrame->GetCtl(ctlId);
    if (!tile) return;
    const int ctlClass = tile->GetCtlClass();
    const PagePosition page{GE_REN_ID, frameId, ctlId, ctlClass};
    const VideoRecord video{ctlId};
    // Movies and live channels have the movie detail scene; every other kind of title,
    // including a record of a kind this portal does not know, the series detail scene.
    const bool movie = ctlClass == enCtlClass_DY || ctlClass == enCtlClass_ZB;
    engine::ScenePtr next = movie ? scenes_.createMovieDetail(page, video) : scenes_.createSeriesDetail(page, video);
    if (!next) {
        engine_.log.write("HomeScene_GeRen: nothing opens class " + std::to_string(ctlClass) + " yet");
        return;
    }
    host_.leaveFor(next);
}

void HomeScene_GeRen::OnBack(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) engine_.log.write("HomeScene_GeRen:OnBack error!!!");
}
