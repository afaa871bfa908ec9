/*
 * Runs the start-up update check from asking the service for a version to going on with the
 * program. A reply is checked and compared with the local version, and an acceptable offer is kept
 * in `info` while the dialog is up. Confirming downloads the file, its signature is verified, and
 * then a patch is unpacked or a package goes to the installer. Refusals and failures end in goOn,
 * which reports back once per check, except that a forced package stays on offer for another try.
 * A finished installer ends the program instead.
 */
#include "update/update.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Json.h"
#include "platform/Signature.h"
#include "service/Query.h"
#include "engine/Engine.h"
#include "shell/Paths.h"
#include "shell/MyMessageBox.h"
#include "update/PatchFolder.h"
#include "update/VersionSplit.h"
#include "update/updateLayer.h"

namespace {

constexpr const char* kVersionPath = "/api/android/system/version?ver=";
constexpr int kDialogZOrder = 10;
constexpr double kInstallerWatch = 1;

// A missing member passes, since readers fall back to an empty text; one that is present but null
// or a number does not.
bool isText(const nlohmann::json& reply, const char* member) {
    return !reply.contains(member) || reply[member].is_string();
}

// The members the check reads, by kind; empty when they are all as they should be.
std::string wrongKinds(const nlohmann::json& reply) {
    // The object test comes first because the member lookups below need a record. Passing here is
    // also what lets later steps read these members with get and value without a type error.
    if (!reply.is_object()) return "the reply is not a JSON record";
    if (!reply.contains("version") || !reply["version"].is_string()) return "version is not a text";
    for (const char* member : {"updatetext", "url", "signature"})
        if (!isText(reply, member)) return std::string(member) + " is not a text";
    if (reply.contains("force") && !reply["force"].is_number()) return "force is not a number";
    return {};
}

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view scheme) {
        return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return startsWith("http://") || startsWith("https://");
}

// A version text goes into the request's address as it stands, so only the characters a
// version is written with pass.
bool isVersionText(const std::string& text) {
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// " 1.0.3 \r\n" gives "1.0.3". A text without a line end is taken whole, and a blank first line
// gives an empty text.
std::string firstLineTrimmed(const std::string& text) {
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

} // namespace

update::update(engine::Engine& engine, platform::HttpClient& http, const Paths& paths, updateLayer& dialog,
               std::string REQUEST_HEAD)
    : engine_(engine), http_(http), paths_(paths), dialog_(dialog), REQUEST_HEAD_(std::move(REQUEST_HEAD)) {
    dialog_.onConfirm = [this] { StartDown(); };
    dialog_.onDecline = [this] {
        // Dropping the offer first means a later confirm finds nothing to download.
        info.reset();
        goOn();
    };
}

// The request callbacks hold `this`, so a request still running is cancelled here. An id of 0
// means none is running, which is why each callback clears its id first.
update::~update() {
    if (checkId_) http_.cancel(checkId_);
    if (downloadId_) http_.cancel(downloadId_);
}

void update::configure(UpdateSettings settings) {
    settings_ = std::move(settings);
    // Read from the member, because the parameter has just been moved from.
    installer_.setCommand(settings_.installerCommand);
}

std::string update::localVersion() const {
    const std::string path = engine_.files.fullPathForFilename("version");
    std::string text;
    if (path.empty() || !platform::readWholeFile(path, text)) return kShippedVersion;
    text = firstLineTrimmed(text);
    // A file holding "1.0" has no patch part and so counts as kShippedVersion. versionReply relies
    // on this when it splits the local version without testing the result.
    if (!isVersionText(text) || !splitVersion(text)) return kShippedVersion;
    return text;
}

void update::CheckUpdate(UpdateStartUp startUp) {
    startUp_ = std::move(startUp);
    // Lets goOn report once more for this new check; without it a second check would never finish.
    wentOn_ = false;
    info.reset();
    const std::string local = localVersion();
    engine_.log.write("update: local version " + local);
    platform::HttpRequest request;
    request.url = REQUEST_HEAD_ + kVersionPath + local;
    request.onComplete = [this, local](long status, const std::string& body) {
        checkId_ = 0;
        if (status != 200) return checkFailed("status " + std::to_string(status));
        versionReply(local, body);
    };
    request.onFailure = [this](const std::string& reason) {
        checkId_ = 0;
        checkFailed(reason);
    };
    checkId_ = http_.get(std::move(request));
}

void update::versionReply(const std::string& local, const std::string& body) {
    auto& log = engine_.log;
    // A refused reply is only logged, with no message box, unlike a check that got no usable
    // answer.
    auto refuse = [&](const std::string& reason) {
        log.write("update: version reply refused: " + reason);
        goOn();
    };
    // Through the same decoder as every other reply: a value nested thousands deep would
    // overflow the stack where the offer is copied or written out later.
    auto decoded = platform::parseJson(body);
    if (!decoded) return refuse("the reply is not JSON");
    nlohmann::json& reply = *decoded;
    if (const std::string problem = wrongKinds(reply); !problem.empty()) return refuse(problem);
    const std::string version = reply["version"].get<std::string>();
    const auto offered = splitVersion(version);
    if (!offered) return refuse("\"" + version + "\" has no major.minor.patch form");
    // With 1.0.9 here, 1.0.10 is a patch because 10 is larger than 9 as a number, 1.0.8 is nothing
    // new, and 1.1.0 or 0.9.0 is a package. The local text is dereferenced unchecked, so
    // kShippedVersion must itself be splittable.
    const UpdateKind kind = updateKindFor(*splitVersion(local), *offered);
    if (kind == UpdateKind::None) {
        log.write("update: " + local + " is current (the service offers " + version + ")");
        return goOn();
    }
    const std::string what = (kind == UpdateKind::Package ? "package " : "patch ") + version;
    if (!isWebAddress(reply.value("url", std::string())))
        return refuse("the address of " + what + " is not http or https");
    // Tested before the offer is shown, so that nobody downloads a file whose signature could not
    // be verified afterwards.
    if (!platform::isPublicKeyHex(settings_.publicKey)) {
        log.write("update: no public key is set, so " + what + " is refused");
        return goOn();
    }
    if (kind == UpdateKind::Package && !installer_.configured()) {
        log.write("update: no installer command is set, so " + what + " is not offered");
        return goOn();
    }
    log.write("update: " + what + " is offered");
    // Overwrites any member of that name sent by the service, so the later choice between
    // unpacking and installing rests on the comparison made here.
    reply["isupdate"] = static_cast<int>(kind);
    info = std::move(reply);
    Display();
}

void update::checkFailed(const std::string& reason) {
    // The box goes on without the update: an unreachable update service must not keep
    // it on the loading screen.
    engine_.log.write("update: version check failed: " + reason);
    ShowMessageBox(engine_, kCheckFailedNotice);
    goOn();
}

void update::Display() {
    if (!info) return;
    auto layer = dialog_.create(info->value("updatetext", std::string()));
    if (startUp_.layer) startUp_.layer->addChild(layer, kDialogZOrder);
    if (!mayBeDeclined()) dialog_.removeCancel();
}

bool update::mayBeDeclined() const {
    // Only a package with force equal to 1 is compulsory; a patch can be declined whatever its
    // force says. The answer depends on `info`, so ask before resetting it.
    return !(info && info->value("isupdate", 0) == kPackage && info->value("force", 0.0) == 1);
}

void update::StartDown() {
    // A second confirm during a download does nothing. After a failed forced package `info` is
    // still set and the id is 0, so confirming again starts afresh.
    if (!info || downloadId_) return;
    engine::FileUtils::createDirectory(paths_.DownPath);
    downloadFile_ = paths_.DownPath + kDownloadName;
    engine::FileUtils::removeFile(downloadFile_);
    dialog_.setProgress(0);
    const std::string url = (*info)["url"].get<std::string>();
    engine_.log.write("update: downloading " + url);
    platform::HttpRequest request;
    request.url = url;
    request.filePath = downloadFile_;
    request.longDownload = true;
    request.onProgress = [this](std::int64_t received, std::int64_t total) { downloadProgress(received, total); };
    request.onComplete = [this](long status, const std::string&) {
        downloadId_ = 0;
        if (status == 200)
            downloaded();
        else
            failed("download failed: status " + std::to_string(status));
    };
    request.onFailure = [this](const std::string& reason) {
        downloadId_ = 0;
        failed("download failed: " + reason);
    };
    downloadId_ = http_.get(std::move(request));
}

void update::downloadProgress(std::int64_t received, std::int64_t total) {
    // The room check comes first so that it also runs when no total was announced; only the
    // percentage needs one. 512 of 2048 bytes shows as 25.00%.
    if (!roomFor(received, total) || total <= 0) return;
    const float percent = std::clamp(static_cast<float>(100.0 * static_cast<double>(received) / static_cast<double>(total)),
                                     0.0f, 100.0f);
    dialog_.setProgress(percent);
    char line[64];
    std::snprintf(line, sizeof line, "%s%.2f%%", "download:***", percent);
    engine_.log.write(line);
}

bool update::roomFor(std::int64_t received, std::int64_t total) {
    // Looked at as the file grows, not only against the size announced: a reply that
    // announces none (chunked) could otherwise fill the disk the store is kept on.
    std::error_code ec;
    const auto space = std::filesystem::space(paths_.DownPath, ec);
    // With 1000 bytes announced and 400 received, 600 plus the margin must still fit. Without an
    // announced total the rest is 0, and only the margin is held free.
    const auto rest = static_cast<std::uintmax_t>(std::max<std::int64_t>(0, total - received));
    // When the free space cannot be read, the download carries on.
    if (ec || rest + diskMargin_ <= space.available) return true;
    http_.cancel(downloadId_);
    // Cleared by hand so that StartDown accepts a retry after this stop.
    downloadId_ = 0;
    const std::string room = std::to_string(space.available) + " bytes free, " + std::to_string(diskMargin_) +
                             " of them kept for the store and the pictures";
    if (total > 0)
        failed("download refused: " + std::to_string(total) + " bytes do not fit in the " + room);
    else
        failed("download stopped after " + std::to_string(received) + " bytes: the disk would fill (" + room + ")");
    return false;
}

void update::downloaded() {
    dialog_.setProgress(100);
    dialog_.hide();
    const std::string signature = info->value("signature", std::string());
    if (signature.empty()) return failed("refused: the version reply carries no signature");
    std::string error;
    // Must stay ahead of both branches below: neither the unpacker nor the installer gets the file
    // until its signature matches.
    if (!platform::verifyFileSignature(downloadFile_, signature, settings_.publicKey, &error))
        return failed("refused: " + error);
    if (info->value("isupdate", 0) == kPackage)
        installPackage();
    else
        unpackPatch();
}

void update::unpackPatch() {
    std::string error;
    // On failure applyPatch leaves the existing patch folder as it was, so going on with the
    // earlier patches is possible.
    if (!applyPatch(downloadFile_, startUp_.patchFolder, limits_, &error)) return failed("patch refused: " + error);
    engine::FileUtils::removeFile(downloadFile_);
    engine_.log.write("update: patch " + (*info)["version"].get<std::string>() + " unpacked into " +
                          startUp_.patchFolder);
    info.reset();
    goOn();
}

void update::installPackage() {
    std::string error;
    // An installer that cannot start does not go through failed: there is no retry, and even a
    // forced package lets the program go on.
    if (!installer_.install(downloadFile_, error)) {
        engine_.log.write("update: the installer cannot start: " + error);
        engine::FileUtils::removeFile(downloadFile_);
        info.reset();
        return goOn();
    }
    engine_.log.write("update: package " + (*info)["version"].get<std::string>() + " handed to the installer");
    // goOn is not called here; the program waits until watchInstaller sees a result. The
    // downloaded file stays, since the installer was given its path.
    installerTimer_ = engine_.schedule([this] { watchInstaller(); }, kInstallerWatch);
}

void update::watchInstaller() {
    const auto status = installer_.poll();
    // No status yet means another look at the next tick; the timer is cancelled once there is one,
    // so the outcome is handled a single time.
    if (!status) return;
    installerTimer_.cancel();
    if (*status == 0) {
        // The running program is the old version: it ends, so that the box starts the new one.
        engine_.log.write("update: the installer has finished; the portal ends for the new version to start");
        engine_.director.end();
        return;
    }
    engine_.log.write("update: the installer failed with status " + std::to_string(*status));
    engine::FileUtils::removeFile(downloadFile_);
    info.reset();
    goOn();
}

void update::failed(const std::string& reason) {
    engine_.log.write("update: " + reason);
    ShowMessageBox(engine_, service::kNetworkNotice);
    dialog_.setProgress(100);
    engine::FileUtils::removeFile(downloadFile_);
    // A forced package keeps `info` and does not reach goOn, so the program waits at the dialog
    // for another try. Any other offer is dropped and the start goes on.
    if (!mayBeDeclined()) {
        dialog_.offerRetry();
        return;
    }
    dialog_.hide();
    info.reset();
    goOn();
}

void update::goOn() {
    if (wentOn_) return;
    // Set before the call, so that a goOn reached from inside FinishUpdate does not report twice.
    wentOn_ = true;
    if (startUp_.FinishUpdate) startUp_.FinishUpdate();
}
