#include "home/HomeScene.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "home/FilterView.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/MyMessageBox.h"
#include "shell/Scenes.h"
#include "shell/ScreenParts.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/TVCallBacks.h"

namespace {

// Where the focus goes when it runs off the left or right edge of a page: the
// neighbouring page, or nothing (0).
struct PageEdge {
    const char* clientName;
    int left, right;
};
constexpr std::array<PageEdge, 8> kPageEdges{{
    {"TuiJian", 0, DIAN_YING_ID},
    {"DianYing", TUI_JIAN_ID, DIAN_SHI_JU_ID},
    {"DianShiJu", DIAN_YING_ID, DONG_MAN_ID},
    {"ZhiBo", DIAN_SHI_JU_ID, DONG_MAN_ID},
    {"DongMan", ZHI_BO_ID, ZONG_YI_ID},
    {"ZongYi", DONG_MAN_ID, GE_REN_ID},
    {"GeRen", 0, TUI_JIAN_ID},
    {"SheZhi", GE_REN_ID, 0},
}};

} // namespace

HomeScene::HomeScene(engine::Engine& engine, Request& request, Scenes& scenes) : engine_(engine), request_(request), scenes_(scenes) {}

void HomeScene::setPages(std::vector<PageEntry> pages) {
    pages_ = std::move(pages);
    widgets_.clear();
    for (const auto& page : pages_)
        for (const auto& widget : page.widgets) widgets_[widget.frameId] = widget;
}

const PageEntry* HomeScene::pageEntry(int pageId) const {
    for (const auto& p : pages_)
        if (p.pageId == pageId) return &p;
    return nullptr;
}

const PageEntry* HomeScene::pageEntryByName(const std::string& name) const {
    for (const auto& p : pages_)
        if (name == p.clientName) return &p;
    return nullptr;
}

engine::ScenePtr HomeScene::create(const nlohmann::json* reply, const PagePosition& page) {
    engine::Engine& e = engine_;
    engine::Size win = e.director.winSize();
    auto scene = engine::Scene::create("HomeScene");
    scene_ = scene;
    Layer = addKeyLayer(*scene, [this](engine::Key key) { OnKeyPad(key); });
    addCornerLogo(e, *Layer, 10);

    if (DateTime) DateTime->StopTime();
    DateTime = CreateDateTime(e);
    Layer->addChild(DateTime->m_Layer, 30);

    m_NextPage = engine::Sprite::create(e.textures, "Common/arrows.png");
    m_NextPage->setScale(2);
    m_NextPage->setPosition(0.55f * win.width, 0.03f * win.height);
    m_NextPage->setVisible(false);
    Layer->addChild(m_NextPage, 30);

    tvFrame = CreateTVMainFrame(e);
    tvFrame->SetBackImage("Common/MainFrameBK.png");
    // A frame that has nothing to show (a list whose titles have not come) does not take
    // the focus out of sight; the left and right edges of a page lead to its neighbours.
    tvFrame->SetKeepFocusOnATile(true);
    tvFrame->SetEdgeCallBack([this](engine::Key edge) { OnCommandForMainFrame(edge); });
    Layer->addChild(tvFrame->GetLayer());

    frame_title = BuildTitleFrame(
        e, *tvFrame, [this](int k, int f, int c) { OnCommand(k, f, c); },
        [this](const std::string& address, Command command, int index) {
            return request_.getResPath(address, command, index).value_or("");
        });

    clientFram = {ClientEntry{frame_title, nullptr}};
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
    lastFrameID = 1;
    clientName.clear();
    m_FilterTTF = nullptr;
    FilterView = nullptr;

    addPage(page.titleID, reply, page);
    return scene;
}

void HomeScene::ShowNextPage(bool) {
    // The arrow stays hidden whatever the page asks.
    if (m_NextPage) m_NextPage->setVisible(false);
}

void HomeScene::focusPosition(const PagePosition& page) {
    tvFrame->SetSelectFrame(FRAME_TITLE_ID);
    frame_title->SetSelectCtl(page.titleID);
    tvFrame->SetSelectFrame(page.frameID);
    if (auto frame = tvFrame->GetSelFrame()) frame->SetSelectCtl(page.ctlID);
}

void HomeScene::addPage(int pageId, const nlohmann::json* reply, const std::optional<PagePosition>& page) {
    if (pageId == CHA_ZHAO_ID) {
        addChaZhao();
        return;
    }
    const PageEntry* entry = pageEntry(pageId);
    if (!entry || !entry->create || !tvFrame) return; // an id that names no page adds nothing
    ShowNextPage(false);
    frame_title->SetCheckCtl(pageId);
    frame_title->SetSelectCtl(pageId);

    engine::LabelPtr countLabel;
    if (entry->countLabel) {
        countLabel = engine::Label::create(engine_.textures, "", "TrebuchetMS", 32);
        countLabel->setAnchorPoint({0, 0.5f});
        countLabel->setPosition(420, 870);
        Layer->addChild(countLabel, 10);
        m_FilterTTF = countLabel;
    }
    std::vector<ClientEntry> parts = entry->create(reply);
    if (countLabel) {
        auto holder = ScriptTVFrame::create();
        holder->SetRealCtl(countLabel);
        parts.push_back({nullptr, holder});
    }
    for (const auto& part : parts)
        if (part.frame) tvFrame->AddFrame(part.frame);
    tvFrame->ResetIndexInfo();
    if (page) focusPosition(*page);
    clientFram.insert(clientFram.end(), parts.begin(), parts.end());
    clientName = entry->clientName;
}

void HomeScene::dropFilterView() {
    if (!FilterView) return;
    FilterView->m_Layer->removeFromParent();
    FilterView = nullptr;
    if (auto current = tvFrame->GetSelFrame(); current && current->GetCtlID() == FRAME_DIANSHIJU_SHAIXUAN)
        tvFrame->SetSelectFrame(FRAME_TITLE_ID);
    tvFrame->RemoveFrame(FRAME_DIANSHIJU_SHAIXUAN);
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
}

void HomeScene::removePage() {
    dropFilterView();
    // A switch that completes later (the recommend reply) may find the focus inside the
    // page that goes: hand it to the title bar first, or the keys would move a focus
    // nobody can see in a frame that is no longer on screen.
    if (auto current = tvFrame->GetSelFrame()) {
        for (std::size_t i = 1; i < clientFram.size(); ++i) {
            if (clientFram[i].frame == current) {
                tvFrame->SetSelectFrame(FRAME_TITLE_ID);
                break;
            }
        }
    }
    for (std::size_t i = 1; i < clientFram.size(); ++i) {
        const ClientEntry& entry = clientFram[i];
        if (entry.GetCtlID() == NULL_ID) {
            if (entry.placeholder && entry.placeholder->GetRealCtl()) entry.placeholder->GetRealCtl()->removeFromParent();
        } else {
            tvFrame->RemoveFrame(entry.GetCtlID());
        }
    }
    clientFram.resize(std::min<std::size_t>(clientFram.size(), 1));
    if (const PageEntry* page = pageEntryByName(clientName); page && page->leave) page->leave();
}

void HomeScene::addClientFrame(const nlohmann::json* reply, int pageId) {
    if (pageId == CHA_ZHAO_ID) {
        addChaZhao();
        return;
    }
    if (const PageEntry* entry = pageEntry(pageId); !entry || !entry->create) return;
    // Keep the parts alive until the switch is done: the event that asked for it may come
    // from one of the frames that go.
    auto old = clientFram;
    removePage();
    addPage(pageId, reply, std::nullopt);
}

void HomeScene::nextPage(int pageId) {
    if (pageId == CHA_ZHAO_ID) {
        frame_title->SetCheckCtl(CHA_ZHAO_ID);
        frame_title->SetSelectCtl(CHA_ZHAO_ID);
        return;
    }
    if (pageId == TUI_JIAN_ID) {
        std::weak_ptr<engine::Scene> scene = scene_;
        request_.RequestHttp(Command::TuiJian, [this, scene](const Request::Reply& reply) {
            // A reply for a home scene that has since been replaced changes nothing. A newer
            // home scene takes over this module's state as soon as it is built, before it
            // runs, so the reply must also belong to the latest one.
            auto asked = scene.lock();
            if (!asked || asked != scene_.lock() || asked != engine_.director.runningScene()) return;
            // A body with no list of tiles (not JSON, another shape) is as good as no reply:
            // the page that shows stays, as after a failure, and the reply is not kept.
            if (!reply) return;
            if (!reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_array())
                return request_.dropReply();
            addClientFrame(&*reply, TUI_JIAN_ID);
        });
        return;
    }
    addClientFrame(nullptr, pageId);
}

void HomeScene::setFocus(int frameId, int ctlId) {
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
    tvFrame->SetSelectFrame(frameId);
    if (auto frame = tvFrame->GetFrame(frameId)) frame->SetSelectCtl(ctlId);
}

void HomeScene::judgeScriptKeyPad(int, int frameId, int) {
    if (frameId == -1 || frameId == lastFrameID) return;
    if (auto it = widgets_.find(frameId); it != widgets_.end() && it->second.handler) {
        if (it->second.begin) it->second.begin();
        ScriptKeyPad = true;
        ScriptKeyPadResponse = it->second.handler;
    } else {
        ScriptKeyPad = false;
        ScriptKeyPadResponse = nullptr;
    }
    lastFrameID = frameId;
}

void HomeScene::OnCommand(int keyType, int frameId, int ctlId) {
    judgeScriptKeyPad(keyType, frameId, ctlId);
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
    if (const PageEntry* page = pageEntryByName(clientName); page && page->onCommand) {
        auto handler = page->onCommand; // the page may switch itself away while it handles this
        handler(keyType, frameId, ctlId);
    }
}

bool HomeScene::refuseMissing(const char* handler, int frameId, int ctlId) {
    if (frameId != -1 && ctlId != -1) return false;
    engine_.log.write(std::string("HomeScene:") + handler + " error!!!");
    return true;
}

bool HomeScene::passToWidget(int keyType) {
    if (!ScriptKeyPad || !ScriptKeyPadResponse) return false;
    auto handler = ScriptKeyPadResponse; // the widget may hand the focus back and clear it
    handler(keyType);
    return true;
}

void HomeScene::OnArrow(int keyType, int frameId, int ctlId) {
    if (refuseMissing("OnArrow", frameId, ctlId)) return;
    passToWidget(keyType);
    if (frameId == FRAME_TITLE_ID)
        if (auto focused = frame_title->GetSelCtl()) nextPage(focused->GetCtlID());
}

void HomeScene::OnEnter(int frameId, int ctlId) {
    if (refuseMissing("OnEnter", frameId, ctlId)) return;
    if (passToWidget(kKeyEnter)) return;
    if (frameId == FRAME_TITLE_ID && ctlId == CHA_ZHAO_ID) addChaZhao();
}

void HomeScene::OnBack(int frameId, int ctlId) {
    if (refuseMissing("OnBack", frameId, ctlId)) return;
    passToWidget(kKeyBack);
}

void HomeScene::OnKeyPad(engine::Key key) {
    if (!tvFrame) return;
    if (key == engine::Key::Menu) {
        engine_.log.write(std::string("HomeScene:OnKeyPad KeyType ") + keyName(key));
        return;
    }
    auto frame = tvFrame; // a key may rebuild the scene around it
    frame->OnKey(key);
}

void HomeScene::OnCommandForMainFrame(engine::Key edge) {
    if (edge != engine::Key::Left && edge != engine::Key::Right) return;
    for (const auto& page : kPageEdges) {
        if (clientName != page.clientName) continue;
        int target = edge == engine::Key::Left ? page.left : page.right;
        if (target == 0) return;
        tvFrame->SetSelectFrame(FRAME_TITLE_ID);
        nextPage(target);
        return;
    }
}

TVFramePtr HomeScene::createScriptFrame(int frameId) {
    auto frame = CreateScriptFrame(engine_, frameId, [this](int k, int f, int c) { OnCommand(k, f, c); }, 2, 1,
                                   1, 1);
    frame->SetCtlPos({50, 0});
    frame->SetCtlSize({960, 640});
    return frame;
}

void HomeScene::addChaZhao() {
    ShowNextPage(false);
    auto search = scenes_.createSearch();
    if (!search) {
        // A portal without a search scene: the tile stays chosen and nothing opens.
        engine_.log.write("HomeScene: search is not available");
        return;
    }
    leaveFor(search);
}

void HomeScene::leaveFor(const engine::ScenePtr& scene) {
    if (DateTime) DateTime->StopTime();
    engine_.director.replaceScene(scene);
}
