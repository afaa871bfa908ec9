#include "service/Request.h"

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Action.h"
#include "engine/FileUtils.h"
#include "platform/Json.h"
#include "platform/StringHash.h"
#include "service/ImageFiles.h"
#include "service/ResponseCache.h"
#include "service/VlcPlugin.h"
#include "engine/Engine.h"
#include "platform/KeyValueStore.h"
#include "shell/Paths.h"
#include "shell/Definitions.h"
#include "shell/MyMessageBox.h"

namespace {

constexpr int kLoadingZOrder = 99999;
constexpr float kLoadingFrameSize = 214;

// A body that decodes to a value; JSON null counts as nothing, as the reply carries no data.
Request::Reply decode(const std::string& body) {
    auto value = platform::parseJson(body);
    if (value && value->is_null()) return std::nullopt;
    return value;
}

} // namespace

Request::Request(engine::Engine& engine, platform::HttpClient& http, platform::KeyValueStore& store, const Paths& paths,
                 VlcPlugin& vlcPlugin, std::string REQUEST_HEAD)
    : engine_(engine), http_(http), store_(store), paths_(paths), vlcPlugin_(vlcPlugin),
      m_szRequestHead(std::move(REQUEST_HEAD)) {
    engine_.textures.setUnreadableHandler([this](const std::string& path) { forgetPicture(path); });
}

Request::~Request() {
    engine_.textures.setUnreadableHandler(nullptr);
    for (platform::RequestId id : requests_) http_.cancel(id);
    for (const auto& [path, entry] : downloads_) http_.cancel(entry.id);
}

void Request::load() {
    if (loaded_) return;
    loaded_ = true;
    m_szMac = vlcPlugin_.getLocalMacAddress();
}

const std::string& Request::deviceId() {
    load();
    return m_szMac;
}

std::pair<bool, std::string> Request::cache(const std::optional<std::string>& stored) const {
    auto body = service::freshBody(stored, engine_.clock.epochSeconds());
    if (!body) return {false, {}};
    return {true, std::move(*body)};
}

void Request::HTTPRequest(Command cmd, const std::string& address, RequestHandler handler, bool useCache) {
    load();
    const std::string key = service::cacheKey(address);
    engine::Trace& trace = engine_.trace;
    const engine::Trace::Micros start = trace.enabled() ? engine::Trace::now() : 0;
    if (useCache) {
        if (auto hit = cached(key); hit.reply) {
            if (trace.enabled())
                trace.async("request", "network", start, engine::Trace::now(),
                            {{"url", address}, {"status", "cache"}, {"bytes", hit.bodyBytes}});
            deliver(handler, key, cmd, *hit.reply);
            return;
        }
    }

    std::string wire = address + (address.find('?') == std::string::npos ? "?mac=" : "&mac=") + m_szMac;
    platform::HttpRequest request;
    request.url = std::move(wire);
    // The ids are known only once get() returns; no callback runs before the next poll.
    auto id = std::make_shared<platform::RequestId>(0);
    request.onComplete = [this, id, cmd, key, handler, address, start](long status, const std::string& body) {
        if (auto& trace = engine_.trace; trace.enabled())
            trace.async("request", "network", start, engine::Trace::now(),
                        {{"url", address}, {"status", status}, {"bytes", body.size()}});
        requests_.erase(*id);
        if (status != 200) {
            failure_ = address + ": status " + std::to_string(status);
            if (handler) handler(kBadStatus, cmd, std::nullopt);
            return;
        }
        auto reply = std::make_shared<const Reply>(decode(body));
        // Only a body that decodes is kept: a broken reply must not stand in for the
        // service for the next ten minutes.
        if (*reply) {
            const std::int64_t now = engine_.clock.epochSeconds();
            store_.set(key, service::cacheValue(now, body));
            parsed_.put(key, reply, now, body.size());
        }
        deliver(handler, key, cmd, *reply);
    };
    request.onFailure = [this, id, cmd, handler, address, start](const std::string& reason) {
        if (auto& trace = engine_.trace; trace.enabled())
            trace.async("request", "network", start, engine::Trace::now(),
                        {{"url", address}, {"status", "failed"}, {"reason", reason}});
        requests_.erase(*id);
        failure_ = address + ": " + reason;
        if (handler) handler(kRequestFailed, cmd, std::nullopt);
    };
    *id = http_.get(std::move(request));
    requests_.insert(*id);
}

void Request::deliver(const RequestHandler& handler, const std::string& key, Command cmd, const Reply& data) {
    if (!handler) return;
    // A handler may ask for more, answered from the cache before it returns: each knows
    // its own reply.
    std::string outer = std::exchange(delivering_, key);
    handler(kReplyAvailable, cmd, data);
    delivering_ = std::move(outer);
}

void Request::dropReply() {
    if (delivering_.empty()) return;
    store_.remove(delivering_);
    parsed_.remove(delivering_);
}

service::ParsedReplies::Hit Request::cached(const std::string& key) {
    const std::int64_t now = engine_.clock.epochSeconds();
    if (auto hit = parsed_.fresh(key, now); hit.reply) return hit;
    auto entry = service::freshEntry(store_.get(key), now);
    if (!entry) return {};
    auto reply = std::make_shared<const Reply>(decode(entry->body));
    if (!*reply) {
        // Stored whole once, it no longer decodes (a damaged store, an older portal's
        // entry): it is no reply, and the service is asked again.
        store_.remove(key);
        return {};
    }
    parsed_.put(key, reply, entry->storedAt, entry->body.size());
    return {reply, entry->body.size()};
}

void Request::request(Command cmd, Query query, ScreenCallback callback) {
    // Only the recommendation has an address of its own; an empty one for any other command
    // fails as any address the network cannot reach does.
    const std::string address = query.address.empty() ? cmdIni(cmdRow(cmd), m_szRequestHead) : query.address;
    loading();
    HTTPRequest(
        cmd, address,
        [this, callback = std::move(callback), failed = std::move(query.failed)](int status, Command command,
                                                                                 const Reply& data) {
            RequestHttpBack(status, command, data, callback);
            if (status != kReplyAvailable && failed) failed();
        },
        query.useCache);
}

void Request::RequestHttpBack(int status, Command /*cmd*/, const Reply& data, const ScreenCallback& callback) {
    removeLoading();
    if (status != kReplyAvailable) {
        engine_.log.write("HTTPRequest failed !!!");
        // The fixed line says only that it failed; an operator needs to tell a 404 from a
        // time-out.
        engine_.log.write("HTTPRequest failed: " + failure_);
        ShowMessageBox(engine_, kNetworkNotice);
        return;
    }
    if (callback) callback(data);
}

std::vector<engine::AnimationFrame> Request::loadingFrames() {
    std::vector<engine::AnimationFrame> frames;
    for (int i = 1; i <= 12; ++i)
        frames.push_back({"loading/loading_0" + std::to_string(i) + ".png",
                          engine::Rect{0, 0, kLoadingFrameSize, kLoadingFrameSize}});
    return frames;
}

void Request::loading() {
    removeLoading();
    // A scene that is about to take over (a detail scene asking for its data while it is
    // built) gets the indicator, not the scene that is on its way out.
    auto scene = engine_.director.nextScene();
    if (!scene) return;
    auto frames = loadingFrames();
    auto indicator = engine::Sprite::create(engine_.textures, frames.front().image, frames.front().rect);
    engine::Size win = engine_.director.winSize();
    indicator->setPosition(win.width / 2, win.height / 2);
    scene->addChild(indicator, kLoadingZOrder);
    engine_.runAction(indicator, engine::RepeatForever(engine::Animate(std::move(frames), 0.1)));
    m_pLoading = indicator;
}

void Request::removeLoading() {
    if (!m_pLoading) return;
    engine_.stopAllActions(*m_pLoading);
    m_pLoading->removeFromParent();
    m_pLoading.reset();
}

std::optional<std::string> Request::imagePath(Command cmd, const std::string& index) const {
    return service::imageFilePath(paths_.DownPath, cmdRow(cmd).DB, index);
}

std::optional<std::string> Request::getResPath(const std::string& address, Command cmd, const std::string& index,
                                               DownloadTarget target) {
    if (address.empty()) return std::nullopt;
    if (!service::isRemoteImageAddress(address)) return address;
    if (auto mapped = store_.get(platform::hashText(address));
        mapped && !mapped->empty() && engine::FileUtils::isFileExist(*mapped)) {
        if (service::looksLikePicture(*mapped)) return *mapped;
        // A file that is no picture (kept by an earlier version, or spoilt on disk) is
        // fetched again rather than trusted for good.
        forgetPicture(*mapped);
    }
    // An index that cannot be a file name leaves the target on its placeholder.
    if (!imagePath(cmd, index)) return std::nullopt;
    HTTPDownload(
        cmd, index, address,
        [this](int status, Command command, const std::string& idx, const DownloadTarget& to, const std::string& from) {
            httpDownloadCallBack(status, command, idx, to, from);
        },
        std::move(target));
    return std::nullopt;
}

void Request::download(Command cmd, const std::string& index, const std::string& address, DownloadHandler handler,
                       DownloadTarget target) {
    auto path = imagePath(cmd, index);
    if (!path || address.empty()) {
        engine_.log.write("Request: picture for command " + std::to_string(commandNumber(cmd)) + " index \"" + index +
                          "\" refused");
        if (handler) handler(kRequestFailed, cmd, index, {}, {});
        return;
    }
    DownloadWaiter waiter{cmd, index, std::move(handler), std::move(target)};
    auto found = downloads_.find(*path);
    if (found != downloads_.end()) {
        // The same file is on its way: join that download when it is the same picture,
        // else fetch this one after it, so two writers never share the file.
        FileDownloads& entry = found->second;
        if (entry.running.address == address) {
            entry.running.waiters.push_back(std::move(waiter));
            return;
        }
        for (auto& queued : entry.queued) {
            if (queued.address == address) {
                queued.waiters.push_back(std::move(waiter));
                return;
            }
        }
        entry.queued.push_back(Download{address, {}});
        entry.queued.back().waiters.push_back(std::move(waiter));
        return;
    }
    FileDownloads& entry = downloads_[*path];
    entry.running.address = address;
    entry.running.waiters.push_back(std::move(waiter));
    startDownload(*path, entry);
}

void Request::startDownload(const std::string& path, FileDownloads& entry) {
    platform::HttpRequest request;
    request.url = entry.running.address;
    request.filePath = path;
    const engine::Trace::Micros start = engine_.trace.enabled() ? engine::Trace::now() : 0;
    request.onComplete = [this, path, start, address = entry.running.address](long status, const std::string&) {
        if (auto& trace = engine_.trace; trace.enabled()) {
            std::error_code error;
            const auto bytes = status == 200 ? std::filesystem::file_size(path, error) : 0;
            trace.async("download", "network", start, engine::Trace::now(),
                        {{"url", address}, {"status", status}, {"bytes", error ? 0 : bytes}});
        }
        if (status != 200) return finishDownload(path, kBadStatus, "status " + std::to_string(status));
        // A 200 that is no picture (an empty body, an HTML error page) must not be kept as
        // the poster, or it would stand in for it for good.
        if (!service::looksLikePicture(path)) return finishDownload(path, kBadStatus, "not a PNG or JPEG picture");
        finishDownload(path, kReplyAvailable, {});
    };
    request.onFailure = [this, path, start, address = entry.running.address](const std::string& reason) {
        if (auto& trace = engine_.trace; trace.enabled())
            trace.async("download", "network", start, engine::Trace::now(),
                        {{"url", address}, {"status", "failed"}, {"reason", reason}});
        finishDownload(path, kRequestFailed, reason);
    };
    entry.id = http_.get(std::move(request));
}

void Request::finishDownload(const std::string& path, int status, const std::string& why) {
    auto found = downloads_.find(path);
    if (found == downloads_.end()) return;
    Download done = std::move(found->second.running);
    if (status != kReplyAvailable) {
        failure_ = done.address + ": " + why;
        // Nothing of a failed download may be shown: a file that is no picture goes now,
        // before a later download of the same file is asked for.
        engine::FileUtils::removeFile(path);
    }
    if (found->second.queued.empty()) {
        downloads_.erase(found);
    } else {
        // The next download renames its file into place only when it completes, after the
        // handlers below have run.
        found->second.running = std::move(found->second.queued.front());
        found->second.queued.pop_front();
        startDownload(path, found->second);
    }
    for (auto& waiter : done.waiters) {
        if (!waiter.handler) continue;
        if (status == kReplyAvailable)
            waiter.handler(status, waiter.cmd, waiter.index, waiter.target, done.address);
        else
            waiter.handler(status, waiter.cmd, waiter.index, {}, {});
    }
}

void Request::forgetPicture(const std::string& path) {
    // Only downloaded pictures are the cache's to drop; a shipped picture stays.
    if (paths_.DownPath.empty() || !path.starts_with(paths_.DownPath)) return;
    for (const std::string& key : store_.keysWithValue(path))
        if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos) store_.set(key, "");
    engine::FileUtils::removeFile(path);
    engine_.textures.forget(path);
}

void Request::forgetOtherPictures(const std::string& address, const std::string& path) {
    // Files are named by command and index, not by address: a recommend tile's file is
    // named by its place in the grid, so when the service puts another picture there the
    // file is overwritten, and an address that was mapped to it must be fetched again
    // rather than be shown the newcomer's picture. An empty entry counts as no entry.
    const std::string own = platform::hashText(address);
    for (const std::string& key : store_.keysWithValue(path)) {
        // Only image map entries: their keys are the decimal digits of a hash.
        if (key == own || key.empty() || key.find_first_not_of("0123456789") != std::string::npos) continue;
        store_.set(key, "");
    }
}

void Request::httpDownloadCallBack(int status, Command cmd, const std::string& index, const DownloadTarget& target,
                                   const std::string& address) {
    auto path = imagePath(cmd, index);
    if (status != kReplyAvailable) {
        engine_.log.write("HTTPDownload failed !!!");
        engine_.log.write("HTTPDownload failed: " + failure_);
        if (path) engine::FileUtils::removeFile(*path);
        return;
    }
    if (!path) return;
    engine_.log.write(*path + "下载成功");
    forgetOtherPictures(address, *path);
    store_.set(platform::hashText(address), *path);
    // A picture shown earlier under this path may have been replaced on disk.
    engine_.textures.forget(*path);

    if (target.empty()) return;
    if (cmdRow(cmd).CTL) {
        if (!target.isControl())
            engine_.log.write("Request: command " + std::to_string(commandNumber(cmd)) +
                              " delivers to a control, not a picture");
        target.deliverToControl(*path);
        return;
    }
    if (!target.isPicture()) {
        engine_.log.write("Request: command " + std::to_string(commandNumber(cmd)) +
                          " delivers to a picture, not a control");
        return;
    }
    auto picture = target.picture();
    if (!picture) return;
    if (auto logo = picture->childByTag(SP_LOGO)) logo->setVisible(false);
    picture->setTexture(*path);
}
