#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Keys.h"
#include "engine/Layer.h"
#include "engine/Timer.h"
#include "platform/FolderLock.h"
#include "service/Backoff.h"
#include "service/StoreLook.h"

namespace engine {
class Engine;
}
namespace platform {
class KeyValueStore;
class UserDefault;
} // namespace platform
struct Paths;
class Request;
class Scenes;
class update;

// The portal's first scene: the logo while start-up prepares the writable storage, loads
// the modules and fetches the recommendation data; it hands over to the home scene at
// the first 3-second tick after that data has arrived.
class LoadingScene {
public:
    // Fixes `paths` and opens `store` and `userDefault` in the data folder.
    LoadingScene(engine::Engine& engine, platform::KeyValueStore& store, platform::UserDefault& userDefault,
                 Paths& paths, Request& request, Scenes& scenes, update& update);

    // Loading the module: fixes WritablePath and DownPath.
    void load();
    // Takes the data folder for this portal alone, for as long as the module lives: two
    // portals writing one store and one picture folder would spoil each other's records.
    // False, with a plain log line, when another portal has it.
    bool takeDataFolder();
    engine::ScenePtr create();

    void OnTimerHttp();
    void OnTimer();
    void RequestEnd(const std::optional<nlohmann::json>& data);
    void OnKeyPad(engine::Key key);
    void FinishUpdate();
    // With the check on, the first tick runs the version check, which goes on with
    // start-up itself; off, as shipped, start-up goes straight on.
    void setCheckUpdate(bool on) { checkUpdate_ = on; }

    // The main version in a version text: its first digits-character-digits stretch, or
    // "0" when there is none.
    static std::string getMainVer(std::string_view versionText);
    std::string getMainVer() const { return getMainVer(packageVersionText_); }
    // The package's own version text unless set otherwise (a repackaged build, a test).
    void setPackageVersionText(std::string text) { packageVersionText_ = std::move(text); }
    // When start-up asks again after a failure; its random source is seeded per box.
    service::Backoff& retryBackoff() { return retry_; }
    // WritablePath + "/" + main version + "/".
    std::string versionedFolder() const;

    engine::LayerPtr Layer;
    engine::Timer TimeIDHttp;
    engine::Timer TimeID;
    // The next try after a failed or unusable recommendation request.
    engine::Timer TimeIDRetry;
    std::optional<nlohmann::json> DataTab;

    // Waits before start-up asks again: the first is at most this long, each later one at
    // most twice the one before, never more than the cap.
    static constexpr double kRetryBase = 3;
    static constexpr double kRetryCap = 60;

private:
    void requestRecommendation(bool useCache = true);
    void retryLater();
    // Unfinished downloads of killed runs and map entries of pictures that have gone.
    void tidyDownloadFolder();
    // What an update cut short by a kill left: copies of a patch folder, the downloaded
    // file. Only while this portal holds the data folder.
    void removeUnfinishedUpdate();

    engine::Engine& engine_;
    platform::KeyValueStore& store_;
    platform::UserDefault& userDefault_;
    Paths& paths_;
    Request& request_;
    Scenes& scenes_;
    update& update_;
    bool checkUpdate_ = false;
    std::string packageVersionText_;
    service::Backoff retry_;
    platform::FolderLock dataLock_;
    // Begun as soon as the data folder is this portal's, before the first frame.
    std::unique_ptr<service::StoreLook> storeLook_;
};
