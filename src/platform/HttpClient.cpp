#include "platform/HttpClient.h"

#include "platform/CurlLibrary.h"
#include "platform/UrlEncoding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Only once the library is loaded: a handle of it exists.
const CurlLibrary& curl() { return *loadCurl(nullptr); }

} // namespace

namespace detail {

struct HttpTransfer {
    RequestId id = 0;
    HttpRequest request;
    std::string host;        // the host and kind whose turns it takes
    bool holdsTurn = false;
    std::int64_t limit = 0;  // the most the body may hold once decoded
    CURL* easy = nullptr;
    bool attached = false;
    std::string body;
    std::FILE* file = nullptr;
    std::string tempPath;
    std::int64_t written = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    std::string failure; // set when the transfer failed before or after curl's part
    CURLcode result = CURLE_OK;
    char errorText[CURL_ERROR_SIZE] = {};
    std::int64_t received = 0, total = 0;
    std::int64_t reportedReceived = -1, reportedTotal = -1;

    ~HttpTransfer() {
        if (easy) curl().easy_cleanup(easy);
        discardFile();
    }
    void discardFile() {
        if (file) std::fclose(file);
        file = nullptr;
        if (!tempPath.empty()) std::remove(tempPath.c_str());
        tempPath.clear();
    }
};

} // namespace detail

namespace {

CURLM* asMulti(void* m) { return static_cast<CURLM*>(m); }

// Bytes arrive here decoded, so a small compressed body that inflates a thousandfold is
// stopped at the limit too. Returning less than was given makes curl stop with a write
// error.
size_t writeToMemory(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<detail::HttpTransfer*>(user);
    const size_t bytes = size * count;
    if (static_cast<std::int64_t>(t->body.size() + bytes) > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, bytes);
    return bytes;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<detail::HttpTransfer*>(user);
    const size_t bytes = size * count;
    if (t->written + static_cast<std::int64_t>(bytes) > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
        t->writeFailed = true;
        return 0;
    }
    t->written += static_cast<std::int64_t>(bytes);
    return bytes;
}

// Scheme, host and port, which share a host's turns; and whether replies or downloads.
std::string hostOf(const HttpRequest& request, const std::string& wire) {
    std::string host = request.filePath.empty() ? "reply " : "file ";
    CURLU* url = curl().url();
    if (url && curl().url_set(url, CURLUPART_URL, wire.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* text = nullptr;
            if (curl().url_get(url, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK && text) host += text;
            host += '|';
            curl().free(text);
        }
    }
    curl().url_cleanup(url);
    return host;
}

int onCurlProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    // Only recorded here: user callbacks may cancel requests, which curl forbids from
    // inside its own callbacks, so progress is delivered by poll() afterwards.
    auto* t = static_cast<detail::HttpTransfer*>(user);
    t->received = dlnow;
    t->total = dltotal;
    return 0;
}

} // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& [id, t] : active_) detach(*t);
    active_.clear();
    finished_.clear();
    waiting_.clear();
    if (multi_) curl().multi_cleanup(asMulti(multi_));
}

RequestId HttpClient::get(HttpRequest request) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    // The library comes with the first request; one that cannot be loaded fails each.
    if (!multi_ && loadCurl(&curlMissing_)) multi_ = curl().multi_init();
    t->host = multi_ ? hostOf(t->request, encodeForWire(t->request.url)) : std::string();
    t->limit = t->request.filePath.empty() ? limits_.replyBytes
               : t->request.longDownload     ? limits_.longDownloadBytes
                                             : limits_.fileBytes;
    const RequestId id = t->id;
    Host& host = hosts_[t->host];
    // Behind those already waiting, even when a turn is free: they were asked first.
    if (host.running < std::max(1, limits_.transfersPerHost) && host.waiting.empty()) {
        start(std::move(t));
    } else {
        host.waiting.push_back(id);
        waiting_.emplace(id, std::move(t));
    }
    return id;
}

void HttpClient::start(std::unique_ptr<Transfer> t) {
    hosts_[t->host].running++;
    t->holdsTurn = true;
    auto failAtOnce = [&](std::string why) {
        t->failure = std::move(why);
        release(*t);
        finished_.push_back(std::move(t));
    };
    if (!multi_) return failAtOnce(curlMissing_.empty() ? "cannot create a transfer" : curlMissing_);
    t->easy = curl().easy_init();
    if (!t->easy) return failAtOnce("cannot create a transfer");
    if (!t->request.filePath.empty()) {
        // A unique temporary name: two downloads of the same picture (or two clients)
        // never write into one file, and the last complete one wins the rename.
        std::string temp = t->request.filePath + ".partXXXXXX";
        int fd = ::mkstemp(temp.data());
        if (fd >= 0) {
            ::fchmod(fd, 0644); // a picture, not a secret: readable like any other file
            t->file = ::fdopen(fd, "wb");
        }
        if (!t->file) {
            if (fd >= 0) {
                ::close(fd);
                std::remove(temp.c_str());
            }
            return failAtOnce("cannot write " + temp);
        }
        t->tempPath = temp;
    }

    CURL* e = t->easy;
    const std::string wire = encodeForWire(t->request.url);
    curl().easy_setopt(e, CURLOPT_URL, wire.c_str());
    curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Replies come compressed when the server can; a picture is compressed already, and a
    // compressed one could inflate to far more than its size on the wire.
    if (!t->file) curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // A body that announces more than the limit is refused before any of it arrives; a
    // long download's owner hears the announced size first and decides (free space).
    if (!t->request.longDownload)
        curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    if (t->request.longDownload) {
        curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, timeouts_.stallBytesPerSecond);
        curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeouts_.stallSeconds);
    } else {
        curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
    }
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, t->file ? writeToFile : writeToMemory);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (t->request.onProgress) {
        curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onCurlProgress);
        curl().easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    }

    if (curl().multi_add_handle(asMulti(multi_), e) != CURLM_OK) return failAtOnce("cannot start the transfer");
    t->attached = true;
    const RequestId id = t->id;
    active_.emplace(id, std::move(t));
}

void HttpClient::startWaiting() {
    const int turns = std::max(1, limits_.transfersPerHost);
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        Host& host = it->second;
        while (host.running < turns && !host.waiting.empty()) {
            const RequestId id = host.waiting.front();
            host.waiting.pop_front();
            auto found = waiting_.find(id);
            if (found == waiting_.end()) continue; // cancelled while it waited
            std::unique_ptr<Transfer> t = std::move(found->second);
            waiting_.erase(found);
            start(std::move(t));
        }
        it = host.running == 0 && host.waiting.empty() ? hosts_.erase(it) : std::next(it);
    }
}

void HttpClient::release(Transfer& t) {
    if (!t.holdsTurn) return;
    t.holdsTurn = false;
    if (auto it = hosts_.find(t.host); it != hosts_.end()) it->second.running--;
}

bool HttpClient::cancel(RequestId id) {
    if (auto it = active_.find(id); it != active_.end()) {
        detach(*it->second);
        release(*it->second);
        active_.erase(it);
        return true;
    }
    for (auto it = finished_.begin(); it != finished_.end(); ++it) {
        if ((*it)->id == id) {
            release(**it);
            finished_.erase(it);
            return true;
        }
    }
    return waiting_.erase(id) > 0;
}

void HttpClient::detach(Transfer& t) {
    if (t.attached) curl().multi_remove_handle(asMulti(multi_), t.easy);
    t.attached = false;
}

void HttpClient::poll() {
    if (!active_.empty()) {
        int running = 0;
        curl().multi_perform(asMulti(multi_), &running);
        deliverProgress();
        collectFinished();
    }
    // A callback may cancel a transfer that is still waiting here, or start new ones
    // (which go to active_ and are delivered by a later poll).
    while (!finished_.empty()) {
        std::unique_ptr<Transfer> t = std::move(finished_.front());
        finished_.pop_front();
        deliver(*t);
    }
    // Turns given back above go to those waiting; they move in the next poll.
    startWaiting();
}

void HttpClient::drainAll(const std::function<bool()>& giveUp) {
    // Every pass either waits in curl_multi_poll (bounded) or delivers; transfers end by
    // their own time-outs, so the loop ends once callbacks stop starting new requests.
    while (inFlight() > 0 && !(giveUp && giveUp())) {
        poll();
        if (!active_.empty()) curl().multi_poll(asMulti(multi_), nullptr, 0, 100, nullptr);
    }
}

void HttpClient::deliverProgress() {
    std::vector<RequestId> ids;
    for (auto& [id, t] : active_)
        if (t->request.onProgress && (t->received != t->reportedReceived || t->total != t->reportedTotal))
            ids.push_back(id);
    for (RequestId id : ids) {
        auto it = active_.find(id);
        if (it == active_.end()) continue; // cancelled by an earlier progress callback
        Transfer& t = *it->second;
        t.reportedReceived = t.received;
        t.reportedTotal = t.total;
        auto callback = t.request.onProgress; // the callback may cancel, and so free, t
        callback(t.reportedReceived, t.reportedTotal);
    }
}

void HttpClient::collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl().multi_info_read(asMulti(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        if (!raw) continue;
        auto it = active_.find(raw->id);
        if (it == active_.end()) continue;
        raw->result = message->data.result;
        detach(*raw);
        finished_.push_back(std::move(it->second));
        active_.erase(it);
    }
}

void HttpClient::deliver(Transfer& t) {
    std::string failure = t.failure;
    long status = 0;
    if (failure.empty() && (t.tooLarge || t.result == CURLE_FILESIZE_EXCEEDED)) {
        failure = (t.request.filePath.empty() ? "reply larger than " : "download larger than ") + std::to_string(t.limit) + " bytes";
    } else if (failure.empty() && t.result != CURLE_OK) {
        failure = t.writeFailed ? "cannot write " + t.tempPath
                                : std::string(curl().easy_strerror(t.result)) + (t.errorText[0] ? ": " : "") + t.errorText;
    }
    if (failure.empty()) {
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (t.file) {
            bool closed = std::fclose(t.file) == 0;
            t.file = nullptr;
            if (!closed) {
                failure = "cannot write " + t.tempPath;
            } else if (status == 200) {
                if (std::rename(t.tempPath.c_str(), t.request.filePath.c_str()) == 0) t.tempPath.clear();
                else failure = "cannot rename into " + t.request.filePath;
            }
        }
    }
    t.discardFile(); // whatever was not renamed into place goes
    release(t);
    if (!failure.empty()) {
        if (t.request.onFailure) t.request.onFailure(failure);
    } else if (t.request.onComplete) {
        t.request.onComplete(status, t.body);
    }
}

} // namespace platform
