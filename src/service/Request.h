#pragma once

#include <any>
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

namespace engine {
struct AnimationFrame;
}
class Box;
class VlcPlugin;

// The only road from the screens to the content service and to remote pictures: GET
// requests with a ten-minute response cache in the store, the device id as the `mac`
// parameter, the loading indicator, the network-failure toast, and the picture download
// cache that hands finished pictures to the tile or picture that asked for them.
class Request {
public:
    using Json = nlohmann::json;
    // The decoded reply, or nothing for a body that did not decode.
    using Reply = std::optional<Json>;

    // Status given to completion handlers.
    static constexpr int kReplyAvailable = 0; // HTTP 200, or a fresh cache entry
    static constexpr int kRequestFailed = 1; // no connection, time-out, transport error
    static constexpr int kBadStatus = 2; // the service answered with a status other than 200
    static constexpr int kMissingCommand = -1;
    static constexpr const char* kMissingIndex = "-1";
    static constexpr const char* kNetworkNotice = "无法连接到网络，请确认网络连接是否正常";

    // (status, command number, decoded reply or nothing, user value)
    using RequestHandler = std::function<void(int status, int cmd, const Reply& data, const std::any& user)>;
    // A screen's callback: gets the decoded reply of a request that succeeded.
    using ScreenCallback = std::function<void(const Reply& data)>;
    // Runs after a request that failed, once the notice is up (for a caller that retries).
    using FailureCallback = std::function<void()>;
    // (status, command number, index, target or none, picture address or empty)
    using DownloadHandler = std::function<void(int status, int cmd, const std::string& index,
                                               const DownloadTarget& target, const std::string& address)>;

    Request(Box& box, VlcPlugin& vlcPlugin);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Reads the device id; start-up calls it once the store is open. Any request made
    // before that loads it too.
    void load();
    const std::string& deviceId();

    void HTTPRequest(int cmd, const std::string& address, RequestHandler handler, std::any user = {},
                     bool useCache = true);
    void RequestHttp(int cmd, ScreenCallback callback, bool useCache = true, FailureCallback failed = nullptr);
    void RequestHttpFreeUrl(int cmd, const std::string& address, ScreenCallback callback, bool useCache = true,
                            FailureCallback failed = nullptr);
    void RequestHttpBack(int status, int cmd, const Reply& data, const std::any& user);
    // For a callback to say that the reply it is being given is of no use to its screen
    // (it decodes, but has another shape than the screen reads): the reply goes from the
    // response cache, so that the next request for it asks the service again instead of
    // being answered with it for ten minutes. Outside a callback it does nothing.
    void dropReply();

    void HTTPDownload(int cmd, const std::string& index, const std::string& address, DownloadHandler handler,
                      DownloadTarget target = {});
    // A local path at once, or nothing while a download (if one could start) runs.
    std::optional<std::string> getResPath(const std::string& address, int cmd, const std::string& index = kMissingIndex,
                                          DownloadTarget target = {});
    std::optional<std::string> getResPath(const std::string& address, int cmd, std::int64_t index,
                                          DownloadTarget target = {}) {
        return getResPath(address, cmd, std::to_string(index), std::move(target));
    }
    void httpDownloadCallBack(int status, int cmd, const std::string& index, const DownloadTarget& target,
                              const std::string& address);

    void loading();
    // (true, body) for a fresh entry, otherwise false.
    std::pair<bool, std::string> cache(const std::optional<std::string>& stored) const;

    // The indicator while one is shown.
    const std::shared_ptr<engine::Sprite>& loadingIndicator() const { return m_pLoading; }
    static std::vector<engine::AnimationFrame> loadingFrames();

private:
    struct DownloadWaiter {
        int cmd;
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
    std::optional<std::string> imagePath(int cmd, const std::string& index) const;
    // Unmaps every other picture address whose entry names `path`, now that the file
    // holds the picture of `address`.
    void forgetOtherPictures(const std::string& address, const std::string& path);

    Box& box_;
    VlcPlugin& vlcPlugin_;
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
    void deliver(const RequestHandler& handler, const std::string& key, int cmd, const Reply& data,
                 const std::any& user);
};
