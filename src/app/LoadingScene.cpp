#include "app/LoadingScene.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "platform/AtomicFile.h"
#include "platform/UserDefault.h"
#include "service/DownloadFolder.h"
#include "service/Request.h"
#include "service/StoreFile.h"
#include "engine/Engine.h"
#include "platform/KeyValueStore.h"
#include "shell/Paths.h"
#include "shell/Definitions.h"
#include "shell/Scenes.h"
#include "shell/ScreenParts.h"
#include "update/PatchFolder.h"
#include "update/update.h"

namespace {

constexpr double kHandOverInterval = 3;
constexpr const char* kStoreFileName = "Ovra.db";
constexpr const char* kDownloadFolder = "/Ovra_Download/";

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Makes the folder where it is missing; why it cannot take new files, or empty when it can.
std::string unwritableBecause(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "it cannot be made: " + ec.message();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}

} // namespace

LoadingScene::LoadingScene(engine::Engine& engine, platform::KeyValueStore& store, platform::UserDefault& userDefault,
                           Paths& paths, Request& request, Scenes& scenes, update& update)
    : engine_(engine), store_(store), userDefault_(userDefault), paths_(paths), request_(request), scenes_(scenes), update_(update), packageVersionText_(engine::packageVersionText()),
      retry_(kRetryBase, kRetryCap, std::random_device{}()) {}

void LoadingScene::load() {
    // The platform's writable folder ends in a separator: the store file is joined to it
    // directly, the other folders with a "/" of their own.
    std::string writable = engine_.files.writablePath();
    if (writable.empty() || writable.back() != '/') writable += '/';
    paths_.WritablePath = writable;
    paths_.DownPath = paths_.WritablePath + kDownloadFolder;
}

bool LoadingScene::takeDataFolder() {
    if (const std::string why = unwritableBecause(paths_.WritablePath); !why.empty())
        engine_.log.write("data folder " + paths_.WritablePath + " cannot be written (" + why +
                              "): viewing records, favourites and settings will not be kept, nor pictures downloaded");
    switch (dataLock_.take(paths_.WritablePath)) {
    case platform::FolderLock::Outcome::Taken:
        removeUnfinishedUpdate();
        // No one else writes the store now, and the portal itself not before the first
        // tick: the look for damage can begin while the logo is decoded and drawn.
        storeLook_ = std::make_unique<service::StoreLook>(paths_.WritablePath + kStoreFileName);
        return true;
    case platform::FolderLock::Outcome::InUse:
        engine_.log.write("data folder " + paths_.WritablePath + " is in use by another portal" +
                              (dataLock_.holder().empty() ? "" : " (process " + dataLock_.holder() + ")") +
                              ": this one stops");
        return false;
    case platform::FolderLock::Outcome::Unavailable:
        // A folder that cannot hold a lock file cannot take writes either: the store is
        // then served read-only.
        engine_.log.write("data folder " + paths_.WritablePath + " cannot be locked (" + dataLock_.error() +
                              "): going on without the lock");
        return true;
    }
    return true;
}

void LoadingScene::removeUnfinishedUpdate() {
    const UpdateLeftovers left = removeUpdateLeftovers(paths_.WritablePath, paths_.DownPath + update::kDownloadName);
    auto& log = engine_.log;
    for (const std::string& folder : left.restored)
        log.write("start-up: put back the patch folder " + folder + " that an unfinished update had moved aside");
    if (left.removed.empty()) return;
    std::string names;
    for (const std::string& name : left.removed) names += (names.empty() ? "" : ", ") + name;
    log.write("start-up: removed what an unfinished update left: " + names + " (" + std::to_string(left.bytes) +
              " bytes)");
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

std::string LoadingScene::versionedFolder() const { return paths_.WritablePath + "/" + getMainVer() + "/"; }

engine::ScenePtr LoadingScene::create() {
    auto scene = engine::Scene::create("LoadingScene");
    Layer = addKeyLayer(*scene, [this](engine::Key key) { OnKeyPad(key); });

    auto logo = engine::Sprite::create(engine_.textures, "Common/logo_window.png");
    engine::Size win = engine_.director.winSize();
    logo->setPosition(win.width / 2, win.height / 2);
    Layer->addChild(logo);

    DataTab.reset();
    TimeIDRetry.cancel();
    retry_.reset();
    TimeIDHttp = engine_.schedule([this] { OnTimerHttp(); }, 0);
    TimeID = engine_.schedule([this] { OnTimer(); }, kHandOverInterval);
    return scene;
}

void LoadingScene::OnTimerHttp() {
    TimeIDHttp.cancel();
    const std::string folder = versionedFolder();
    engine::FileUtils::createDirectory(folder);
    engine_.files.addSearchPath(folder, true);
    engine_.files.addSearchPath(folder + "/Scripts/", true);
    if (checkUpdate_)
        update_.CheckUpdate({Layer, folder, [this] { FinishUpdate(); }});
    else
        FinishUpdate();
}

void LoadingScene::FinishUpdate() {
    engine::FileUtils::createDirectory(paths_.WritablePath);
    service::openStoreFile(store_, paths_.WritablePath + kStoreFileName, engine_.log, engine_.clock.epochSeconds(),
                           storeLook_.get());
    // The data folder is this portal's alone now: a temporary file of the user defaults is
    // what a run killed in the middle of writing them left.
    const std::string defaults = paths_.WritablePath + platform::UserDefault::kFileName;
    if (const int left = platform::removeLeftoverTemporaries(defaults); left > 0)
        engine_.log.write("start-up: removed " + std::to_string(left) + " unfinished writes of " + defaults);
    userDefault_.open(defaults);
    engine::FileUtils::createDirectory(paths_.DownPath);
    tidyDownloadFolder();

    request_.load();

    requestRecommendation();
}

void LoadingScene::tidyDownloadFolder() {
    // While this portal holds the data folder no other one can be writing there: every
    // unfinished download is a killed run's. Without the lock (a folder that cannot hold
    // one) only those no one has written for a while are.
    const auto untouchedSince = dataLock_.held()
                                    ? std::filesystem::file_time_type::max()
                                    : std::filesystem::file_time_type::clock::now() - service::kUnfinishedAfter;
    const auto tidied = service::tidyDownloads(store_, paths_.DownPath, untouchedSince);
    if (tidied.unfinishedFiles > 0 || tidied.forgottenPictures > 0)
        engine_.log.write("start-up: removed " + std::to_string(tidied.unfinishedFiles) +
                              " unfinished downloads, forgot " + std::to_string(tidied.forgottenPictures) +
                              " pictures no longer on disk");
}

void LoadingScene::requestRecommendation(bool useCache) {
    TimeIDRetry.cancel();
    request_.request(Command::TuiJian, Request::Query{{}, useCache, [this] { retryLater(); }},
                     [this](const Request::Reply& data) {
                         RequestEnd(data);
                         if (!DataTab) retryLater();
                     });
}

void LoadingScene::retryLater() {
    // A box whose network comes up late, or whose service is down, asks again. Boxes that
    // failed together (after a power cut, during an outage) must not come back together:
    // each waits a random time that grows with every failure.
    if (DataTab || TimeIDRetry.active()) return;
    // A retry asks the service itself: a reply it could not use may be in the cache for
    // ten minutes, and would keep the box on its logo that long after the service mended.
    TimeIDRetry = engine_.schedule(
        [this] {
            TimeIDRetry.cancel();
            requestRecommendation(false);
        },
        retry_.next());
}

void LoadingScene::RequestEnd(const std::optional<nlohmann::json>& data) {
    // The home scene is built from a record with a list of tiles; anything else (another
    // shape) is as good as no reply, and is not kept.
    if (data && data->is_object() && data->contains("data") && (*data)["data"].is_array()) DataTab = data;
    else if (data) request_.dropReply();
}

void LoadingScene::OnTimer() {
    if (!DataTab) return;
    TimeID.cancel();
    auto home = scenes_.createHome(&*DataTab, PagePosition{TUI_JIAN_ID, 1, 1, 0});
    if (!home) return;
    engine_.director.replaceScene(home);
    // The splash picture is as large as the screen: it goes with its scene.
    Layer = nullptr;
}

void LoadingScene::OnKeyPad(engine::Key key) { engine_.log.write(engine::keyName(key)); }
