#include "personal/HomeScene_ChaZhao.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "personal/SearchReply.h"
#include "personal/classify_find.h"
#include "personal/search.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "shell/ScreenParts.h"
#include "shell/T2S.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace {

constexpr engine::Vec2 kKeyPadAt{0, 45};
constexpr engine::Vec2 kClassifyAt{50, 65};
constexpr int kWidgetDepth = 10;
constexpr int kClassifyDepth = 20; // the open list drops over the results

} // namespace

engine::ScenePtr HomeScene_ChaZhao::create() {
    request_.SetREQUEST_LAYERID(kLayerId);
    m_szExplore.clear();
    m_szClassID.clear();
    ++m_nSearch; // replies for the scene before belong to no search of this one
    m_bStepping = false;
    m_NextSlice.cancel();
    // Reset before any frame is added: the first frame reports its focus at once.
    HandKeysToKeyPad();
    lastFrameID = kKeyPadFrame;

    engine::Engine& e = engine_;
    const engine::Size win = e.director.winSize();
    auto scene = engine::Scene::create("HomeScene_ChaZhao");
    scene_ = scene;
    auto layer = addKeyLayer(*scene, [this](engine::Key key) { OnKeyPad(key); });
    addCornerLogo(e, *layer, kWidgetDepth);
    auto arrow = engine::Sprite::create(e.textures, "Common/arrows.png");
    arrow->setScale(2);
    arrow->setPosition(0.55f * win.width, 0.03f * win.height);
    arrow->setVisible(false);
    layer->addChild(arrow, kWidgetDepth);

    tvFrame = CreateTVMainFrame(e);
    tvFrame->SetBackImage("Common/MainFrameBK.png");
    // The scene moves the focus between its parts itself; the main frame's own events
    // (edges, moves between frames) need no answer.
    tvFrame->SetClickedCallBack([](int, int, int) {});
    layer->addChild(tvFrame->GetLayer());

    const KeyCallBack command = [this](int k, int f, int c) { OnCommand(k, f, c); };
    tvFrame->AddFrame(CreateScriptFrame(e, kKeyPadFrame, command, 1, 1, 2, 1));
    tvFrame->AddFrame(CreateScriptFrame(e, kClassifyFrame, command, 1, 2, 1, 1));

    auto keypad = keypad_.create();
    keypad->setPosition(kKeyPadAt);
    layer->addChild(keypad, kWidgetDepth);
    pClassify = classify_.create();
    pClassify->setPosition(kClassifyAt);
    layer->addChild(pClassify, kClassifyDepth);

    frameCenter = CreateTVFrame(e);
    frameCenter->SetCtlID(kCenterFrame);
    frameCenter->SetCtlName("查找中心框架");
    frameCenter->SetCtlType(enFrameType_Normal);
    frameCenter->SetCtlPos({560, 50});
    frameCenter->SetCtlSize({1330, 770});
    frameCenter->SetChildType(enCtlType_Film);
    frameCenter->SetChildSize({266, 410});
    frameCenter->SetIndexInfo(2, 2, 1, 1);
    frameCenter->SetClickedCallBack(command);
    frameCenter->SetPictureCallBack(request_.picturesFor(Command::Find));
    frameCenter->SetEndCallBack([this](int f, int c) { OnEndCommand(f, c); });
    m_NothingFound = EmptyNote(e, *frameCenter, kNothingFound);
    tvFrame->AddFrame(frameCenter);

    HandKeysToKeyPad();
    lastFrameID = kKeyPadFrame;
    keypad_.SetFocused(true);
    return scene;
}

void HomeScene_ChaZhao::HandKeysToKeyPad() {
    ScriptKeyPad = true;
    ScriptKeyPadResponse = [this](int keyType) { keypad_.OnArrow(keyType); };
}

bool HomeScene_ChaZhao::showing(const engine::ScenePtr& scene) const {
    return scene && scene == scene_.lock() && scene == engine_.director.nextScene();
}

void HomeScene_ChaZhao::OnKeyPad(engine::Key key) {
    if (!tvFrame) return;
    if (key == engine::Key::Menu) {
        engine_.log.write(std::string("HomeScene_ChaZhao:OnKeyPad KeyType ") + engine::keyName(key));
        return;
    }
    auto frame = tvFrame; // held for the call: a key may leave the scene
    frame->OnKey(key);
}

void HomeScene_ChaZhao::judgeScriptKeyPad(int, int frameId, int) {
    if (frameId == -1 || frameId == lastFrameID) return;
    if (frameId == kClassifyFrame) {
        classify_.OnArrowBegin();
        ScriptKeyPad = true;
        ScriptKeyPadResponse = [this](int keyType) { classify_.OnArrow(keyType); };
    } else if (frameId == kKeyPadFrame) {
        HandKeysToKeyPad();
    } else {
        ScriptKeyPad = false;
        ScriptKeyPadResponse = nullptr;
    }
    keypad_.SetFocused(frameId == kKeyPadFrame);
    lastFrameID = frameId;
}

void HomeScene_ChaZhao::OnCommand(int keyType, int frameId, int ctlId) {
    judgeScriptKeyPad(keyType, frameId, ctlId);
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

bool HomeScene_ChaZhao::refuseMissing(const char* handler, int frameId, int ctlId) {
    if (frameId != -1 && ctlId != -1) return false;
    engine_.log.write(std::string("HomeScene_ChaZhao:") + handler + " error!!!");
    return true;
}

bool HomeScene_ChaZhao::passToWidget(int keyType) {
    if (!ScriptKeyPad || !ScriptKeyPadResponse) return false;
    auto handler = ScriptKeyPadResponse; // the widget may move the focus and replace it
    handler(keyType);
    return true;
}

void HomeScene_ChaZhao::OnArrow(int keyType, int frameId, int ctlId) {
    if (refuseMissing("OnArrow", frameId, ctlId)) return;
    passToWidget(keyType);
}

void HomeScene_ChaZhao::OnEnter(int frameId, int ctlId) {
    if (refuseMissing("OnEnter", frameId, ctlId)) return;
    if (passToWidget(kKeyEnter)) return;
    if (frameId != kCenterFrame || !frameCenter) return;
    auto tile = frameCenter->GetCtl(ctlId);
    if (!tile) return;
    const int ctlClass = tile->GetCtlClass();
    if (ctlClass < enCtlClass_DY || ctlClass > enCtlClass_ZB) return; // no title to open
    // The detail scene's way back leads to the recommend page, not to the search.
    auto next = scenes_.createDetail(PagePosition{TUI_JIAN_ID, 1, 1, ctlClass}, VideoRecord{ctlId});
    if (!next) {
        engine_.log.write("HomeScene_ChaZhao: no detail scene for class " + std::to_string(ctlClass));
        return;
    }
    engine_.director.replaceScene(next);
}

void HomeScene_ChaZhao::OnBack(int frameId, int ctlId) {
    if (refuseMissing("OnBack", frameId, ctlId)) return;
    // The settings page, with the focus on its tile beside the search tile.
    scenes_.goHome(PagePosition{SHE_ZHI_ID, 1, SHE_ZHI_ID, 0});
    passToWidget(kKeyBack);
}

void HomeScene_ChaZhao::SearchResult(const std::string& text, int category) {
    m_szExplore = text;
    m_szClassID = std::to_string(category);
    ++m_nSearch;
    m_NextSlice.cancel();
    m_NothingFound.Hide(); // until this search has been answered
    // A new search shows every kind again, and the box must say so when its counts come.
    classify_.ChooseRow(category + 1);
}

std::string HomeScene_ChaZhao::SearchAddress(int index) const {
    return request_.REQUEST_HEAD() + "/api/android/search/name?key=" + m_szExplore + "&class=" + m_szClassID +
           "&index=" + std::to_string(index);
}

void HomeScene_ChaZhao::RequestFilms(int index) {
    std::weak_ptr<engine::Scene> asked = scene_;
    const unsigned serial = m_nSearch;
    request_.RequestHttpFreeUrl(Command::Find, SearchAddress(index),
                                [this, asked, serial, index](const Request::Reply& reply) {
                                    // Only the latest search of the scene on screen, and only a
                                    // slice that continues the grid as it stands: a key pressed
                                    // twice before the reply must not add the slice twice.
                                    if (!showing(asked.lock()) || serial != m_nSearch) return;
                                    if (!frameCenter || frameCenter->GetCtlCount() != index) return;
                                    FilmShow(reply);
                                });
}

void HomeScene_ChaZhao::FilmShow(const Request::Reply& reply) {
    if (request_.REQUEST_LAYERID() != kLayerId) return;
    if (!reply) return;
    if (auto dump = T2S(*reply)) engine_.log.write(*dump);
    // A reply without `data` found nothing and still counts; one whose `data` is no list
    // (another shape) counts nothing either: the category list keeps what it showed, and
    // the next search asks the service again.
    if (!reply->is_object()) return request_.dropReply();
    if (const auto data = reply->find("data"); data != reply->end() && !data->is_array()) return request_.dropReply();
    const SearchReply read = readSearchReply(*reply);
    const auto& n = read.counts;
    classify_.SetItemInfo(n[0], n[1], n[2], n[3], n[4], n[5]);
    if (read.hits.empty()) {
        m_NothingFound.Update();
        return;
    }

    std::vector<FrameItem> items;
    items.reserve(read.hits.size());
    for (const SearchHit& hit : read.hits) {
        FrameItem& item = items.emplace_back();
        item.id = hit.VideoID;
        item.name = hit.VideoName;
        item.title = hit.VideoName;
        item.remark = hit.VideoName;
        item.ctlClass = hit.ctlClass;
        item.img = hit.VideoImg;
        item.imgIndex = std::to_string(hit.VideoID);
    }
    // The grid makes the tiles, and asks their posters, as they come near the screen;
    // results past its last row are kept and never shown.
    frameCenter->AddItems(std::move(items));
    m_NothingFound.Update();
    // A remembered tile steps into the first new row, so that the next down key from the
    // category box lands on the titles just come.
    m_bStepping = true;
    frameCenter->OnEventArrowDown();
    m_bStepping = false;
    GoClass();
    // The grid is no longer focused; its remembered tile must not look as if it were.
    if (auto remembered = frameCenter->GetSelCtl()) remembered->SetSelect(false);
}

void HomeScene_ChaZhao::OnClassify(int row) {
    frameCenter->RemoveAll();
    m_szClassID = std::to_string(row - 1);
    ++m_nSearch;
    m_NextSlice.cancel();
    m_NothingFound.Hide();
    engine_.log.write("======================");
    engine_.log.write(SearchAddress(0));
    RequestFilms(0);
}

void HomeScene_ChaZhao::OnEndCommand(int, int) {
    if (m_bStepping) return;
    // The grid reports its end from inside its own key handling; a reply straight from
    // the response cache would move the focus while the main frame is still placing it.
    // Asked for on the next turn of the loop, the slice is handled alike either way.
    m_NextSlice = engine_.schedule(
        [this] {
            m_NextSlice.cancel();
            if (!showing(scene_.lock())) return;
            const int index = frameCenter->GetCtlCount();
            engine_.log.write("======================");
            engine_.log.write(SearchAddress(index));
            RequestFilms(index);
        },
        1.0 / 60);
}

void HomeScene_ChaZhao::GoClass() {
    tvFrame->SetSelectFrame(kClassifyFrame);
    if (auto frame = tvFrame->GetFrame(kClassifyFrame)) frame->SetSelectCtl(1);
}

void HomeScene_ChaZhao::GoFind() {
    classify_.HideSelect();
    HandKeysToKeyPad();
    tvFrame->SetSelectFrame(kKeyPadFrame);
    if (auto frame = tvFrame->GetFrame(kKeyPadFrame)) frame->SetSelectCtl(1);
}

void HomeScene_ChaZhao::GoCenter() {
    // An empty grid would hold the focus where nothing shows it.
    if (!frameCenter || frameCenter->GetCtlCount() == 0) return;
    classify_.HideSelect();
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
    tvFrame->SetSelectFrame(kCenterFrame);
    frameCenter->SetSelectCtl(1);
}
