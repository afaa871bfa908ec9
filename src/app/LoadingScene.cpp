#include "app/LoadingScene.h"

#include <cctype>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "service/Request.h"
#include "service/StoreFile.h"
#include "shell/Box.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"

namespace {

constexpr double kHandOverInterval = 3;
constexpr const char* kStoreFileName = "Ovra.db";
constexpr const char* kDownloadFolder = "/Ovra_Download/";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

LoadingScene::LoadingScene(Box& box, Request& request, Scenes& scenes)
    : box_(box), request_(request), scenes_(scenes), packageVersionText_(engine::packageVersionText()) {}

void LoadingScene::load() {
    // The platform's writable folder ends in a separator: the store file is joined to it
    // directly, the other folders with a "/" of their own.
    std::string writable = box_.engine.files.writablePath();
    if (writable.empty() || writable.back() != '/') writable += '/';
    box_.WritablePath = writable;
    box_.DownPath = box_.WritablePath + kDownloadFolder;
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

std::string LoadingScene::versionedFolder() const { return box_.WritablePath + "/" + getMainVer() + "/"; }

engine::ScenePtr LoadingScene::create() {
    auto scene = engine::Scene::create("LoadingScene");
    Layer = engine::Layer::create();
    Layer->setRootNode(true);
    Layer->setKeyboardEnabled(true);
    Layer->setKeyHandler([this](engine::Key key) { OnKeyPad(key); });
    scene->addChild(Layer);

    auto logo = engine::Sprite::create(box_.engine.textures, "Common/logo_window.png");
    engine::Size win = box_.engine.director.winSize();
    logo->setPosition(win.width / 2, win.height / 2);
    Layer->addChild(logo);

    DataTab.reset();
    requested_ = false;
    TimeIDHttp = box_.engine.schedule([this] { OnTimerHttp(); }, 0);
    TimeID = box_.engine.schedule([this] { OnTimer(); }, kHandOverInterval);
    return scene;
}

void LoadingScene::OnTimerHttp() {
    TimeIDHttp.cancel();
    const std::string folder = versionedFolder();
    engine::FileUtils::createDirectory(folder);
    box_.engine.files.addSearchPath(folder, true);
    box_.engine.files.addSearchPath(folder + "/Scripts/", true);
    FinishUpdate();
}

void LoadingScene::FinishUpdate() {
    engine::FileUtils::createDirectory(box_.WritablePath);
    service::openStoreFile(box_.store, box_.WritablePath + kStoreFileName, box_.engine.log,
                           box_.engine.clock.epochSeconds());
    box_.userDefault.open(box_.WritablePath + platform::UserDefault::kFileName);
    engine::FileUtils::createDirectory(box_.DownPath);

    request_.load();

    requested_ = true;
    requestRecommendation();
}

void LoadingScene::requestRecommendation() {
    request_.RequestHttp(CMD[0].ID, [this](const std::optional<nlohmann::json>& data) { RequestEnd(data); });
}

void LoadingScene::RequestEnd(const std::optional<nlohmann::json>& data) {
    // The home scene is built from a record; anything else is as good as no reply.
    if (data && data->is_object()) DataTab = data;
}

void LoadingScene::OnTimer() {
    if (!DataTab) {
        // A box whose network comes up late: ask again once the last request has ended.
        if (requested_ && !request_.isRequesting(cmdIni(CMD[0], box_.REQUEST_HEAD))) requestRecommendation();
        return;
    }
    TimeID.cancel();
    auto home = scenes_.createHome(&*DataTab, PagePosition{TUI_JIAN_ID, 1, 1, 0});
    if (!home) return;
    box_.engine.director.replaceScene(home);
    // The splash picture is as large as the screen: it goes with its scene.
    Layer = nullptr;
}

void LoadingScene::OnKeyPad(engine::Key key) { box_.engine.log.write(engine::keyName(key)); }
