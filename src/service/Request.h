#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/HttpClient.h"
#include "service/ImageTarget.h"
#include "service/ParsedReplies.h"
#include "service/Query.h"
#include "shell/Definitions.h"

namespace engine {
struct AnimationFrame;
class Engine;
} // namespace engine
namespace platform {
class KeyValueStore;
}
struct Paths;
class VlcPlugin;

// The only road from the screens to the content service and to remote pictures: GET
// requests with a ten-minute response cache in the store, the device id as the `mac`
// parameter, the loading indicator, the network-failure toast, and the picture download
// cache that hands finished pictures to the tile or picture that asked for them.
class Request {
public:
    using Json = nlohmann::json;
    using Reply = service::Reply;
    using Query = service::Query;

    // Status given to completion handlers.
    static constexpr int kReplyAvailable = 0; // HTTP 200, or a fresh cache entry
    static constexpr int kRequestFailed = 1; // no connection, time-out, transport error
    static constexpr int kBadStatus = 2; // the service answered with a status other than 200
    static constexpr const char* kMissingIndex = "-1";
    static constexpr const char* kNetworkNotice = service::kNetworkNotice;

    // (status, command, decoded reply or nothing); a handler keeps what it needs itself.
    using RequestHandler = std::function<void(int status, Command cmd, const Reply& data)>;
    // A screen's callback: gets the decoded reply of a request that succeeded.
    using ScreenCallback = service::ReplyCallback;
    // (status, command, index, target or none, picture address or empty)
    using DownloadHandler = std::function<void(int status, Command cmd, const std::string& index,
                                               const DownloadTarget& target, const std::string& address)>;

    // `REQUEST_HEAD` is the content service's base address, no trailing "/". Pictures go
    // into `paths.DownPath`, as it stands at each download.
    Request(engine::Engine& engine, platform::HttpClient& http, platform::KeyValueStore& store, const Paths& paths,
            VlcPlugin& vlcPlugin, std::string REQUEST_HEAD);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Reads the device id; start-up calls it once the store is open. Any request made
    // before that loads it too.
    void load();
    const std::string& deviceId();

    // Every address of the content service starts with this.
    const std::string& REQUEST_HEAD() const { return m_szRequestHead; }
    // The name of the page that asked last: each page that loads lists writes its name
    // here when it is created, and its list replies are dropped once another page has.
    const std::string& REQUEST_LAYERID() const { return m_szRequestLayerId; }
    void SetREQUEST_LAYERID(std::string pageName) { m_szRequestLayerId = std::move(pageName); }

    // The road of every screen to the service: shows the loading indicator, answers from
    // the response cache or asks the service, and hands the decoded reply to `callback`.
    // A request that failed (no connection, a status other than 200) logs it and shows
    // the network notice instead, then runs `query.failed`.
    void request(Command cmd, Query query, ScreenCallback callback);
    // The road of every picture: downloads the picture at `address` into the file the
    // command's prefix and `index` name, and calls `handler` once.
    void download(Command cmd, const std::string& index, const std::string& address, DownloadHandler handler,
                  DownloadTarget target = {});

    // The steps of those roads, under their own names.
    // Answers from the cache or sends the request, without indicator or notice; calls the
    // handler once, at once when the cache answers.
    void HTTPRequest(Command cmd, const std::string& address, RequestHandler handler, bool useCache = true);
    // The command's fixed address.
    void RequestHttp(Command cmd, ScreenCallback callback, bool useCache = true) {
        request(cmd, Query{{}, useCache, nullptr}, std::move(callback));
    }
    void RequestHttpFreeUrl(Command cmd, const std::string& address, ScreenCallback callback, bool useCache = true) {
        request(cmd, Query{address, useCache, nullptr}, std::move(callback));
    }
    // Completion for screens: the indicator goes; the reply to `callback`, or the notice.
    void RequestHttpBack(int status, Command cmd, const Reply& data, const ScreenCallback& callback);
    // For a callback to say that the reply it is being given is of no use to its screen
    // (it decodes, but has another shape than the screen reads): the reply goes from the
    // response cache, so that the next request for it asks the service again instead of
    // being answered with it for ten minutes. Outside a callback it does nothing.
    void dropReply();
    // For whoever empties the store behind the request client (a fuzz run starting afresh):
    // the decoded replies held in memory go with their stored bodies.
    void forgetDecodedReplies() { parsed_.clear(); }

    void HTTPDownload(Command cmd, const std::string& index, const std::string& address, DownloadHandler handler,
                      DownloadTarget target = {}) {
        download(cmd, index, address, std::move(handler), std::move(target));
    }
    // A local path at once, or nothing while a download (if one could start) runs; the
    // picture then reaches `target`.
    std::optional<std::string> getResPath(const std::string& address, Command cmd,
                                          const std::string& index = kMissingIndex, DownloadTarget target = {});
    std::optional<std::string> getResPath(const std::string& address, Command cmd, std::int64_t index,
                                          DownloadTarget target = {}) {
        return getResPath(address, cmd, std::to_string(index), std::move(target));
    }
    // For a frame that makes its controls as its items come near the screen: each item's
    // picture (its `img` address and `imgIndex` file index) asked for its new control.
    auto picturesFor(Command cmd) {
        return [this, cmd](const auto& item, const auto& ctl) {
            if (auto path = getResPath(item.img, cmd, item.imgIndex, ctl)) ctl->SetPicture(*path);
        };
    }
    void httpDownloadCallBack(int status, Command cmd, const std::string& index, const DownloadTarget& target,
                              const std::string& address);

    void loading();
    // (true, body) for a fresh entry, otherwise false.
    std::pair<bool, std::string> cache(const std::optional<std::string>& stored) const;

    // The indicator while one is shown.
    const std::shared_ptr<engine::Sprite>& loadingIndicator() const { return m_pLoading; }
    static std::vector<engine::AnimationFrame> loadingFrames();

private:
    struct DownloadWaiter {
        Command cmd;
        std::string index;
        DownloadHandler handler;
        DownloadTarget target;
    };
    struct Download {
        std::string address;
        std::vector<DownloadWaiter> waiters;
    };
    // Everything that wants one picture file: the download under way and, when another
    // address asks for the same file meanwhile, the downloads that run after it.
    struct FileDownloads {
        platform::RequestId id = 0;
        Download running;
        std::deque<Download> queued;
    };

    // A fresh reply from the response cache: decoded in memory, else read from the store
    // and decoded (and kept decoded); nothing for a stale entry or one that does not decode.
    service::ParsedReplies::Hit cached(const std::string& key);
    void removeLoading();
    void startDownload(const std::string& path, FileDownloads& entry);
    void finishDownload(const std::string& path, int status, const std::string& why);
    // A picture file that cannot be shown: its map entries and the file go, so that the
    // next look-up downloads it again instead of showing nothing for good.
    void forgetPicture(const std::string& path);
    std::optional<std::string> imagePath(Command cmd, const std::string& index) const;
    // Unmaps every other picture address whose entry names `path`, now that the file
    // holds the picture of `address`.
    void forgetOtherPictures(const std::string& address, const std::string& path);

    engine::Engine& engine_;
    platform::HttpClient& http_;
    platform::KeyValueStore& store_;
    const Paths& paths_;
    VlcPlugin& vlcPlugin_;
    const std::string m_szRequestHead;
    std::string m_szRequestLayerId;
    bool loaded_ = false;
    std::string m_szMac;
    std::shared_ptr<engine::Sprite> m_pLoading;
    std::set<platform::RequestId> requests_; // under way, cancelled when the client goes
    std::map<std::string, FileDownloads> downloads_; // by file path
    // Why the request or download whose handler runs now failed: the address (as the
    // caller gave it, without the device id) and the status or the transport's reason.
    std::string failure_;
    // The cache key of the reply whose handler runs now; empty outside one.
    std::string delivering_;
    service::ParsedReplies parsed_;
    void deliver(const RequestHandler& handler, const std::string& key, Command cmd, const Reply& data);
};
