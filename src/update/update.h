#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Layer.h"
#include "engine/Timer.h"
#include "platform/ArchiveUnpack.h"
#include "platform/HttpClient.h"
#include "platform/PackageInstaller.h"

namespace engine {
class Engine;
}
struct Paths;
class updateLayer;

// What a start-up that runs the version check hands to it.
struct UpdateStartUp {
    engine::LayerPtr layer; // the loading scene's layer: the dialog goes on it
    std::string patchFolder; // the versioned patch folder that start-up searches first
    std::function<void()> FinishUpdate; // goes on with start-up
};

struct UpdateSettings {
    // The Ed25519 public key, in hex, that every update must be signed with. Without one
    // every update is refused.
    std::string publicKey;
    // The program that installs a full package, given the package path as its last
    // argument. Without one, full packages are not offered.
    std::string installerCommand;
};

// The version check and the update download: asks the content service for the current
// version, offers a newer one in the dialog, downloads it with a progress bar, checks its
// signature and then unpacks a patch into the versioned patch folder or hands a full
// package to the installer. Whatever happens, a box that can go on with start-up does.
class update {
public:
    static constexpr const char* kShippedVersion = "1.0.0";
    static constexpr const char* kCheckFailedNotice = "检查更新失败，请确认网络连接是否正常";
    static constexpr int kPatch = 1;
    static constexpr int kPackage = 2;
    // The downloaded file's name in the download folder.
    static constexpr const char* kDownloadName = "updatetmp";

    // Asks the content service at `REQUEST_HEAD` and downloads into `paths.DownPath`.
    update(engine::Engine& engine, platform::HttpClient& http, const Paths& paths, updateLayer& dialog,
           std::string REQUEST_HEAD);
    ~update();
    update(const update&) = delete;
    update& operator=(const update&) = delete;

    void configure(UpdateSettings settings);
    void setUnpackLimits(const platform::UnpackLimits& limits) { limits_ = limits; }
    // What a download leaves free on the disk of the download folder, for the store and
    // the pictures: a download that would take it is stopped.
    static constexpr std::uintmax_t kDiskMargin = std::uintmax_t{64} << 20;
    void setDiskMargin(std::uintmax_t bytes) { diskMargin_ = bytes; }

    void CheckUpdate(UpdateStartUp startUp);
    void Display();
    void StartDown();

    // The version text of the `version` resource along the search paths, so that a patch
    // that brings its own takes the place of the shipped one; the shipped version when
    // there is none or it is not a version.
    std::string localVersion() const;

    // The version reply with `isupdate` added, from the check until the download ends.
    std::optional<nlohmann::json> info;

    platform::PackageInstaller& installer() { return installer_; }

private:
    void versionReply(const std::string& local, const std::string& body);
    void checkFailed(const std::string& reason);
    void downloadProgress(std::int64_t received, std::int64_t total);
    // Whether the rest of the download, as far as it is known, fits beside the margin;
    // false once it has been stopped for want of room.
    bool roomFor(std::int64_t received, std::int64_t total);
    void downloaded();
    // The download or what it brought cannot be used: the toast, the file goes, and
    // start-up goes on unless the update cannot be declined (then OK is offered again).
    void failed(const std::string& reason);
    void unpackPatch();
    void installPackage();
    void watchInstaller();
    bool mayBeDeclined() const;
    // Goes on with start-up, once.
    void goOn();

    engine::Engine& engine_;
    platform::HttpClient& http_;
    const Paths& paths_;
    updateLayer& dialog_;
    const std::string REQUEST_HEAD_;
    UpdateSettings settings_;
    UpdateStartUp startUp_;
    platform::UnpackLimits limits_;
    platform::PackageInstaller installer_;
    platform::RequestId checkId_ = 0;
    platform::RequestId downloadId_ = 0;
    std::string downloadFile_;
    std::uintmax_t diskMargin_ = kDiskMargin;
    bool wentOn_ = false;
    engine::Timer installerTimer_;
};
