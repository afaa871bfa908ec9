#include "app/LoadingScene.h"

#include <cctype>

#include "app/Portal.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "service/StoreFile.h"
#include "shell/Definitions.h"

namespace {

constexpr double kHandOverInterval = 3;
constexpr const char* kStoreFileName = "Ovra.db";
constexpr const char* kDownloadFolder = "/Ovra_Download/";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

LoadingScene::LoadingScene(Portal& portal) : portal_(portal), packageVersionText_(engine::packageVersionText()) {}

void LoadingScene::load() {
    // The platform's writable folder ends in a separator: the store file is joined to it
    // directly, the other folders with a "/" of their own.
    std::string writable = portal_.engine.files.writablePath();
    if (writable.empty() || writable.back() != '/') writable += '/';
    portal_.WritablePath = writable;
    portal_.DownPath = portal_.WritablePath + kDownloadFolder;
}

std::string LoadingScene::getMainVer(std::string_view text) {
    // Digits, any one character, digits: leftmost start, first run as long as it can be
    // while a character and a digit still follow, second run as long as it can be.
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!isDigit(text[start])) continue;
        std::size_t runEnd = start;
        while (runEnd < text.size() && isDigit(text[runEnd])) ++runEnd;
        for (std::size_t middle = runEnd; middle > start; --middle) {
            if (middle + 1 >= text.size() || !isDigit(text[middle + 1])) continue;
            std::size_t end = middle + 1;
            while (end < text.size() && isDigit(text[end])) ++end;
            return std::string(text.substr(start, end - start));
        }
    }
    return "0";
}

std::string LoadingScene::versionedFolder() const { return portal_.WritablePath + "/" + getMainVer() + "/"; }

engine::ScenePtr LoadingScene::create() {
    auto scene = engine::Scene::create("LoadingScene");
    Layer = engine::Layer::create();
    Layer->setRootNode(true);
    Layer->setKeyboardEnabled(true);
    Layer->setKeyHandler([this](engine::Key key) { OnKeyPad(key); });
    scene->addChild(Layer);

    auto logo = engine::Sprite::create(portal_.engine.textures, "Common/logo_window.png");
    engine::Size win = portal_.engine.director.winSize();
    logo->setPosition(win.width / 2, win.height / 2);
    Layer->addChild(logo);

    DataTab.reset();
    requested_ = false;
    TimeIDHttp = portal_.engine.schedule([this] { OnTimerHttp(); }, 0);
    TimeID = portal_.engine.schedule([this] { OnTimer(); }, kHandOverInterval);
    return scene;
}

void LoadingScene::OnTimerHttp() {
    portal_.engine.unschedule(TimeIDHttp);
    const std::string folder = versionedFolder();
    engine::FileUtils::createDirectory(folder);
    portal_.engine.files.addSearchPath(folder, true);
    portal_.engine.files.addSearchPath(folder + "/Scripts/", true);
    FinishUpdate();
}

void LoadingScene::FinishUpdate() {
    engine::FileUtils::createDirectory(portal_.WritablePath);
    service::openStoreFile(portal_.store, portal_.WritablePath + kStoreFileName, portal_.engine.log,
                           portal_.engine.clock.epochSeconds());
    portal_.userDefault.open(portal_.WritablePath + platform::UserDefault::kFileName);
    engine::FileUtils::createDirectory(portal_.DownPath);

    portal_.request.load();
    portal_.homeScene.init();

    requested_ = true;
    requestRecommendation();
}

void LoadingScene::requestRecommendation() {
    portal_.request.RequestHttp(CMD[0].ID, [this](const std::optional<nlohmann::json>& data) { RequestEnd(data); });
}

void LoadingScene::RequestEnd(const std::optional<nlohmann::json>& data) {
    // The home scene is built from a record; anything else is as good as no reply.
    if (data && data->is_object()) DataTab = data;
}

void LoadingScene::OnTimer() {
    if (!DataTab) {
        // A box whose network comes up late: ask again once the last request has ended.
        if (requested_ && !portal_.request.isRequesting(cmdIni(CMD[0], portal_.REQUEST_HEAD))) requestRecommendation();
        return;
    }
    portal_.engine.unschedule(TimeID);
    auto home = portal_.homeScene.create(&*DataTab, HomeScene::Page(TUI_JIAN_ID, 1, 1));
    if (home) portal_.engine.director.replaceScene(home);
}

void LoadingScene::OnKeyPad(engine::Key key) { portal_.engine.log.write(engine::keyName(key)); }
