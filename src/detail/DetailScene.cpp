#include "detail/DetailScene.h"

#include <nlohmann/json.hpp>

#include "detail/DetailFields.h"
#include "detail/FittedSprite.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "service/play.h"
#include "shell/Definitions.h"
#include "shell/ScreenParts.h"
#include "toolkit/LayoutBuild.h"
#include "toolkit/LayoutTables.h"

namespace {

constexpr const char* kFont = "TrebuchetMS";
constexpr engine::Size kPosterSize{450, 650};
constexpr engine::Vec2 kPosterCorner{150, 150};
constexpr float kPosterLogoScale = 0.13f;
constexpr float kInfoLeft = 650;
constexpr float kFirstInfoLine = 750;
constexpr float kInfoPitch = 50;
constexpr float kInfoRight = 1600;
// Longer texts than a label can show are cut before they are rendered.
constexpr std::size_t kMostLineChars = 120;
constexpr std::size_t kMostDescriptionChars = 400;
constexpr std::size_t kMostScoreChars = 16;

// The label starts out empty and shows nothing until the reply is in. An empty `box` sets no
// bounds, as for the score, which is anchored at its right edge.
engine::LabelPtr makeLabel(engine::Engine& e, engine::Layer& layer, float size, engine::Vec2 anchor, engine::Vec2 at,
                           engine::Size box = {}) {
    auto label = engine::Label::create(e.textures, "", kFont, size, box);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    layer.addChild(label);
    return label;
}

// Every text from the reply goes through here, which keeps an overlong one from being rendered in
// full.
void show(const engine::LabelPtr& label, const std::string& text, std::size_t most = kMostLineChars) {
    label->setString(clipText(text, most));
}

} // namespace

DetailScene::DetailScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin, Scenes& scenes, Kind kind)
    : engine_(engine), request_(request), play_(records), vlcPlugin_(vlcPlugin), scenes_(scenes), kind_(kind) {}

engine::ScenePtr DetailScene::create(const PagePosition& page, const VideoRecord& video) {
    ParPageTab = page;
    videoTab = video;
    history.reset();
    localData.reset();
    // Cleared before the rows are built: their first events must not go to an overlay of
    // the scene this module showed before.
    ScriptKeyPad = false;
    ScriptKeyPadResponse = nullptr;
    resetState();

    auto scene = engine::Scene::create(kind_.name);
    scene_ = scene;
    buildScreen(addKeyLayer(*scene, [this](engine::Key key) { OnKeyPad(key); }));

    tvFrame->SetSelectFrame(kTabRow);
    frameTop->SetSelectCtl(1);
    frameTop->SetCheckCtl(1);
    frameBottom->SetCheckCtl(0);

    ctlClass = page.ctlClass;
    if (!serves(ctlClass)) {
        // A position of another class (a topic's item) has no details address: the scene
        // keeps its placeholder and its buttons only log.
        note("no details for class " + std::to_string(ctlClass));
        return scene;
    }
    const std::string address =
        request_.REQUEST_HEAD() + "/api/android/info/" + kind_.detailsPath + std::to_string(videoTab.videoID);
    if (kind_.logsAddress) engine_.log.write("list-Url" + address);
    std::weak_ptr<engine::Scene> asked = scene;
    request_.RequestHttpFreeUrl(kind_.command, address, [this, asked](const Request::Reply& reply) {
        if (stillShowing(asked)) RequestEnd(reply);
    });
    // The request client lays its indicator on the scene that shows now, which this one is
    // about to replace: the viewer is to see the details loading here.
    if (const auto& indicator = request_.loadingIndicator(); indicator && indicator->parent() != scene.get()) {
        const int z = indicator->localZOrder();
        indicator->removeFromParent();
        scene->addChild(indicator, z);
    }
    return scene;
}

void DetailScene::buildScreen(const engine::LayerPtr& layer) {
    engine::Engine& e = engine_;
    tvFrame = CreateTVMainFrame(e);
    tvFrame->SetBackImage("Common/MainFrameBK.png");
    tvFrame->SetClickedCallBack([this](int k, int f, int c) { OnFrameCommand(k, f, c); });
    tvFrame->SetEdgeCallBack([this](engine::Key edge) { OnFrameEdge(edge); });
    layer->addChild(tvFrame->GetLayer());
    engine::Layer& screen = *tvFrame->GetLayer();

    addCornerLogo(e, screen);

    pShowImg = FittedSprite::create(e.textures, "Common/ImgReady.png", kPosterSize);
    pShowImg->setAnchorPoint({0, 0});
    pShowImg->setPosition(kPosterCorner);
    screen.addChild(pShowImg);
    pShowLogo = engine::Sprite::create(e.textures, "Common/ImgReadyLogo.png");
    pShowLogo->setScale(kPosterLogoScale);
    const engine::Size poster = pShowImg->contentSize();
    pShowLogo->setPosition(poster.width / 2, poster.height / 2);
    pShowImg->addChild(pShowLogo, 1, SP_LOGO);

    auto wire = engine::Sprite::create(e.textures, "Common/Wire.png");
    wire->setPosition(1100, 500);
    screen.addChild(wire);

    const engine::Vec2 leftMiddle{0, 0.5f};
    const float posterTop = kPosterCorner.y + kPosterSize.height;
    pTTFtext = makeLabel(e, screen, 40, leftMiddle, {kPosterCorner.x, posterTop + 105}, {900, 54});
    pTTFUpDate = makeLabel(e, screen, 30, leftMiddle, {kPosterCorner.x, posterTop + 50}, {900, 42});
    pTTFMinute = makeLabel(e, screen, 40, {1, 0.5f}, {kInfoRight, kFirstInfoLine});
    pTTFState = makeLabel(e, screen, 35, leftMiddle, {kInfoLeft, kFirstInfoLine}, {720, 46});
    engine::LabelPtr* lines[] = {&pTTFDirector, &pTTFActor, &pTTFArea, &pTTFType};
    for (int i = 0; i < 4; ++i)
        *lines[i] = makeLabel(e, screen, 35, leftMiddle, {kInfoLeft, kFirstInfoLine - kInfoPitch * float(i + 1)},
                              {kInfoRight - kInfoLeft, 46});
    pTTFIntroduction = makeLabel(e, screen, 35, {0, 1}, {kInfoLeft, 480}, {900, 210});

    pQuality = engine::Sprite::create(e.textures, "Common/BiaoQing.png");
    pQuality->setAnchorPoint({1, 1});
    pQuality->setPosition(kPosterCorner.x + kPosterSize.width - 10, posterTop - 10);
    pQuality->setVisible(false);
    screen.addChild(pQuality, 2);

    auto onRow = [this](int k, int f, int c) { OnCommand(k, f, c); };
    auto makeRow = [&](int id, engine::Vec2 at, int row, const ItemTable& table) {
        auto frame = CreateTVFrame(e);
        frame->SetCtlID(id);
        frame->SetCtlType(enFrameType_Title);
        frame->SetCtlPos(at);
        frame->SetCtlSize({1000, 1000});
        frame->SetIndexInfo(row, 1, 1, 1);
        frame->SetClickedCallBack(onRow);
        tvFrame->AddFrame(frame);
        FillFrameFromTable(e, *frame, table);
        return frame;
    };
    // The action row joins first and so holds the focus until create moves it.
    frameBottom = makeRow(kActionRow, {700, 100}, 2, ini_DYbottomItem);
    frameTop = makeRow(kTabRow, {1100, 800}, 1, ini_DYTopItem);
}

// The null test comes first: if both pointers had expired they would compare equal, and a reply
// for a vanished scene would be let through.
bool DetailScene::stillShowing(const std::weak_ptr<engine::Scene>& asked) const {
    auto scene = asked.lock();
    return scene && scene == scene_.lock();
}

void DetailScene::note(const std::string& what) const { engine_.log.write(std::string(kind_.name) + ": " + what); }

void DetailScene::RequestEnd(const std::optional<nlohmann::json>& reply) {
    if (!reply || !reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_object()) {
        // Without a record there is nothing to show and nothing the records could name;
        // the next visit asks the service again.
        note("the details carry no record");
        if (reply) request_.dropReply();
        return;
    }
    showDetails((*reply)["data"]);
}

// Fills the labels first, then the badge, the history record, the poster and localData.
// readDetails comes last, when history and localData already describe this title.
void DetailScene::showDetails(const nlohmann::json& data) {
    show(pTTFtext, detailText(data, "name"));
    // A score of 5.8 reads "5.8分"; without a score only the unit remains.
    show(pTTFMinute, detailText(data, "score") + "分", kMostScoreChars);
    show(pTTFState, "状态: " + stateText(data));
    show(pTTFDirector, "导演: " + detailText(data, "director"));
    show(pTTFActor, "主演: " + detailText(data, "mainpeople"));
    show(pTTFArea, "地区: " + detailText(data, "area"));
    show(pTTFType, "类型: " + detailText(data, "type"));
    show(pTTFIntroduction, "简介: " + detailText(data, "describe"), kMostDescriptionChars);
    show(pTTFUpDate, detailText(data, "date"));

    // A missing quality is standard definition; one that is neither standard nor high
    // definition (3, or a text) has no badge.
    const bool given = !detailMissing(data, "quality");
    // Null counts as missing here too. Numbers are compared by their text, so 2.0 also reads "2"
    // and gets the high definition badge, while the text "2" gets none. localData below keeps the
    // value even when it has no badge, such as "3".
    const std::string quality = given ? detailText(data, "quality") : "1";
    const bool badge = (!given || data["quality"].is_number()) && (quality == "1" || quality == "2");
    if (badge) pQuality->setTexture(quality == "1" ? "Common/BiaoQing.png" : "Common/GaoQing.png");
    pQuality->setVisible(badge);

    // An id the reply does not give is the id of the tile that was entered.
    const std::int64_t id = detailWholeNumber(data, "id").value_or(videoTab.videoID);
    const std::string img = detailText(data, "img");
    // Must be set before showPoster, which writes to it. Until then the picture is the address
    // from the reply.
    history = HistoryRecord{id, detailText(data, "name"), img};
    showPoster(img, id);
    localData = LocalData{detailText(data, "name"), quality, detailText(data, "date")};
    readDetails(data);
}

// Needs history to be set. With a local file at hand the poster changes at once and the logo,
// which belongs to the placeholder, is hidden.
void DetailScene::showPoster(const std::string& address, std::int64_t index) {
    auto local = request_.getResPath(address, kind_.command, index, pShowImg);
    if (!local) return; // the placeholder stays; the download, if one started, replaces it
    pShowImg->setTexture(*local);
    pShowLogo->setVisible(false);
    // From now on a saved record names the local file, not the service's address.
    history->img = *local;
}

// Writes the title to the cache and the action to its log under the same id; without a valid reply
// it does nothing. The class number is one above ctlClass, so class 0 is saved as 1, and both
// calls use the raised number.
void DetailScene::saveRecord(const std::string& type) {
    if (!history) return;
    const int classNumber = ctlClass + 1;
    play_.savecache(history->id, history->name, history->img, episodeTotal(), classNumber);
    play_.saveaction(type, ::play::classWord(classNumber), history->id);
}

// Guards actions that need the reply's record. `what` only names the refused action in the log
// line and has no influence on the result.
bool DetailScene::detailsReady(const char* what) const {
    if (history) return true;
    note(std::string("no details yet, ") + what + " does nothing");
    return false;
}
