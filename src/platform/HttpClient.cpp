#include "platform/HttpClient.h"

#include "platform/UrlEncoding.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace platform {

namespace detail {

struct HttpTransfer {
    RequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    bool attached = false;
    std::string body;
    std::FILE* file = nullptr;
    std::string tempPath;
    bool writeFailed = false;
    std::string failure; // set when the transfer failed before or after curl's part
    CURLcode result = CURLE_OK;
    char errorText[CURL_ERROR_SIZE] = {};
    std::int64_t received = 0, total = 0;
    std::int64_t reportedReceived = -1, reportedTotal = -1;

    ~HttpTransfer() {
        if (easy) curl_easy_cleanup(easy);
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

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeToMemory(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<detail::HttpTransfer*>(user);
    size_t bytes = size * count;
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
        t->writeFailed = true;
        return 0; // makes curl stop with a write error
    }
    return bytes;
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

HttpClient::HttpClient() {
    initCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [id, t] : active_) detach(*t);
    active_.clear();
    finished_.clear();
    curl_multi_cleanup(asMulti(multi_));
}

RequestId HttpClient::get(HttpRequest request) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    RequestId id = t->id;

    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        t->failure = "cannot create a transfer";
        finished_.push_back(std::move(t));
        return id;
    }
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
            t->failure = "cannot write " + temp;
            finished_.push_back(std::move(t));
            return id;
        }
        t->tempPath = temp;
    }

    CURL* e = t->easy;
    const std::string wire = encodeForWire(t->request.url);
    curl_easy_setopt(e, CURLOPT_URL, wire.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    if (t->request.longDownload) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, timeouts_.stallBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeouts_.stallSeconds);
    } else {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
    }
    if (t->file) {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    } else {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToMemory);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body);
    }
    if (t->request.onProgress) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onCurlProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    }

    if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
        t->failure = "cannot start the transfer";
        finished_.push_back(std::move(t));
        return id;
    }
    t->attached = true;
    active_.emplace(id, std::move(t));
    return id;
}

bool HttpClient::cancel(RequestId id) {
    if (auto it = active_.find(id); it != active_.end()) {
        detach(*it->second);
        active_.erase(it);
        return true;
    }
    for (auto it = finished_.begin(); it != finished_.end(); ++it) {
        if ((*it)->id == id) {
            finished_.erase(it);
            return true;
        }
    }
    return false;
}

void HttpClient::detach(Transfer& t) {
    if (t.attached) curl_multi_remove_handle(asMulti(multi_), t.easy);
    t.attached = false;
}

void HttpClient::poll() {
    if (!active_.empty()) {
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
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
}

void HttpClient::drainAll() {
    // Every pass either waits in curl_multi_poll (bounded) or delivers; transfers end by
    // their own time-outs, so the loop ends once callbacks stop starting new requests.
    while (inFlight() > 0) {
        poll();
        if (!active_.empty()) curl_multi_poll(asMulti(multi_), nullptr, 0, 100, nullptr);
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
    while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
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
    if (failure.empty() && t.result != CURLE_OK) {
        failure = t.writeFailed ? "cannot write " + t.tempPath
                                : std::string(curl_easy_strerror(t.result)) + (t.errorText[0] ? ": " : "") + t.errorText;
    }
    if (failure.empty()) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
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
    if (!failure.empty()) {
        if (t.request.onFailure) t.request.onFailure(failure);
    } else if (t.request.onComplete) {
        t.request.onComplete(status, t.body);
    }
}

} // namespace platform
