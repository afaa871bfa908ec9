/*
 * Checks an HTTP client from request to callback against a server on the loopback interface. The
 * fixture registers the common routes and starts the server. A test builds a request whose
 * callbacks fill an Outcome, hands it to get(), drives it with poll() or drainAll(), and only then
 * looks at the Outcome, because get() itself runs no callback. A gate shared by the fixture and
 * the /held route keeps replies back for the tests of time-outs, cancelling and destruction. The
 * last test stands outside the fixture and checks at which call libcurl enters the process.
 */
#include "Gzip.h"
#include "platform/HttpClient.h"

#include "LoopbackServer.h"
#include "RecordedRequest.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

using platform::HttpClient;
using platform::HttpRequest;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lets a handler hold its reply until the test lets go (or a bounded wait runs out),
// so a test's server thread never outlives the test.
class Gate {
public:
    // Returns at once if the gate is already open, and otherwise when open() is called or the
    // limit runs out. The caller is not told which of the two happened. The gate does not close
    // again, so one open() releases later waiters too.
    void waitOpen(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, limit, [this] { return open_; });
    }
    void open() {
        {
            // The flag changes under the lock so that a waiter cannot test it, find it false and
            // then miss the notification before it sleeps.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // Wakes all waiters, since several handlers can be held at once, as when two /held
        // requests are in flight.
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.server.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.server.Get("/gzip", [](const httplib::Request& req, httplib::Response& res) {
            // A client that does not offer gzip gets 406 and no body, so the decoding test cannot
            // pass on an exchange without compression.
            if (req.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
                res.status = 406;
                return;
            }
            res.set_header("Content-Encoding", "gzip");
            res.set_content(testing_support::gzipped(R"({"data":"推荐"})"), "application/x-portal-test");
        });
        server_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            // Five seconds is well beyond the 200 ms total timeout and the one-second stall limit
            // used with this route, so the client gives up before the reply comes.
            gate_.waitOpen(std::chrono::seconds(5));
            res.set_content("late", "text/plain");
        });
        server_.server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes but delivers ten: the call at offset 0 writes them, and the
            // next, at offset 10, returns false. The client can tell from the announced length
            // that the body is incomplete.
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false; // drop the connection mid-body
                                         sink.write("0123456789", 10);
                                         return true;
                                     });
        });
        server_.server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // The part before the bar is the target as it came over the wire, the part after it
            // the decoded parameter, so one reply shows both the encoding and its meaning.
            res.set_content(req.target + "|" + req.get_param_value("key"), "text/plain");
        });
        server_.server.Get("/port", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        server_.start();
    }
    // Releases a handler that is still held, so that it need not wait out its five seconds.
    // Opening an already open gate changes nothing.
    void TearDown() override { gate_.open(); }

    LoopbackServer server_;
    Gate gate_;
};

TEST_F(HttpClientTest, CompletionRunsOnlyInsidePollWithStatusAndBody) {
    HttpClient client;
    Outcome outcome;
    client.get(recording(server_.url("/plain"), outcome));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(client.inFlight(), 1u);
    client.drainAll();
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "hello");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, PollAloneDeliversWithoutBlocking) {
    HttpClient client;
    Outcome outcome;
    client.get(recording(server_.url("/plain"), outcome));
    // Bounded: on loopback a reply needs a handful of passes, never thousands.
    for (int i = 0; i < 5000 && !outcome.done; ++i) {
        client.poll();
        // With at least a millisecond per pass, the loop gives the reply at least five seconds
        // before the check on the body fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outcome.body, "hello");
}

TEST_F(HttpClientTest, GzipReplyArrivesDecoded) {
    HttpClient client;
    Outcome outcome;
    client.get(recording(server_.url("/gzip"), outcome));
    client.drainAll();
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, R"({"data":"推荐"})");
}

TEST_F(HttpClientTest, NonOkStatusIsACompletionNotAFailure) {
    HttpClient client;
    Outcome outcome;
    client.get(recording(server_.url("/missing"), outcome));
    client.drainAll();
    // A failure means that no complete reply was obtained. A caller has to look at the status
    // itself to tell a 404 from a 200.
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.body, "no such page");
}

TEST_F(HttpClientTest, TransportProblemsAreFailuresWithAReason) {
    struct Case {
        const char* what;
        std::string url;
    };
    // The cases fail at different stages: no connection, a reply that breaks off, and an address
    // refused for its scheme. libcurl can support file addresses itself, so the last case would
    // show if the client let them through.
    const Case cases[] = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x"},
        {"body cut short", server_.url("/truncated")},
        {"scheme other than http", "file:///etc/hostname"},
    };
    for (const auto& c : cases) {
        HttpClient client;
        Outcome outcome;
        client.get(recording(c.url, outcome));
        client.drainAll();
        // These two are assertions because the next check dereferences the failure, which must
        // hold a value by then.
        ASSERT_TRUE(outcome.done) << c.what;
        ASSERT_TRUE(outcome.failure) << c.what;
        EXPECT_FALSE(outcome.failure->empty()) << c.what;
    }
}

TEST_F(HttpClientTest, SlowReplyHitsTheTotalTimeout) {
    HttpClient client;
    HttpClient::Timeouts timeouts;
    timeouts.totalMs = 200;
    client.setTimeouts(timeouts);
    Outcome outcome;
    client.get(recording(server_.url("/held"), outcome));
    client.drainAll();
    ASSERT_TRUE(outcome.failure);
    // The word comes from libcurl's own message for an expired time limit, and the search is
    // case-sensitive.
    EXPECT_NE(outcome.failure->find("Timeout"), std::string::npos) << *outcome.failure;
}

TEST_F(HttpClientTest, LongDownloadIgnoresTotalTimeoutButFailsWhenStalled) {
    server_.server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        // The offset counts the bytes already written: calls at offsets 0 to 4 each wait 100 ms
        // and send one byte, and the call at offset 5 ends the body.
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 5) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sink.write("x", 1);
            return true;
        });
    });
    HttpClient client;
    HttpClient::Timeouts timeouts;
    timeouts.totalMs = 150; // shorter than the trickle, which takes about half a second
    // Together these fail a transfer that stays below one byte per second for a second. The
    // trickle brings about ten bytes per second and passes, while /held sends nothing and fails.
    timeouts.stallBytesPerSecond = 1;
    timeouts.stallSeconds = 1;
    client.setTimeouts(timeouts);

    Outcome trickled, stalled;
    auto request = recording(server_.url("/trickle"), trickled);
    request.longDownload = true;
    client.get(request);
    auto held = recording(server_.url("/held"), stalled);
    held.longDownload = true;
    client.get(held);
    client.drainAll();

    EXPECT_FALSE(trickled.failure) << trickled.failure.value_or("");
    EXPECT_EQ(trickled.body, "xxxxx");
    ASSERT_TRUE(stalled.failure);
}

TEST_F(HttpClientTest, BodyToFileIsRenamedIntoPlaceOnlyOnSuccess) {
    TempDir dir;
    // This file is the target of the last case, whose 404 must leave its content as it was.
    std::ofstream(dir.file("old.jpg")) << "old picture";
    struct Case {
        const char* path;
        const char* target;
        bool expectFile;
        std::string expectContent;
    };
    const Case cases[] = {
        {"/plain", "new.jpg", true, "hello"},
        {"/missing", "absent.jpg", false, ""},
        {"/truncated", "cut.jpg", false, ""},
        // A failed download must not destroy the picture already there.
        {"/missing", "old.jpg", true, "old picture"},
    };
    HttpClient client;
    for (const auto& c : cases) {
        Outcome outcome;
        auto request = recording(server_.url(c.path), outcome);
        request.filePath = dir.file(c.target);
        client.get(request);
        client.drainAll();
        ASSERT_TRUE(outcome.done) << c.path;
        // With a file path set, the body is not handed to the callback, not even the text of a
        // 404.
        EXPECT_TRUE(outcome.body.empty()) << c.path;
        EXPECT_EQ(std::filesystem::exists(dir.file(c.target)), c.expectFile) << c.path;
        if (c.expectFile) {
            EXPECT_EQ(readFile(dir.file(c.target)), c.expectContent) << c.path;
        }
    }
    // Nothing temporary is left behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"new.jpg", "old.jpg"}));
}

TEST_F(HttpClientTest, FileInAMissingFolderFailsInTheNextPollNotInsideGet) {
    HttpClient client;
    Outcome outcome;
    auto request = recording(server_.url("/plain"), outcome);
    request.filePath = "/nonexistent-folder-for-portal-test/x.jpg";
    client.get(request);
    // The folder is missing already when get() runs, yet the failure is held back until poll(), so
    // the caller has the request's id before any callback runs.
    EXPECT_FALSE(outcome.done);
    client.poll();
    ASSERT_TRUE(outcome.failure);
}

TEST_F(HttpClientTest, ProgressIsReportedForABody) {
    const std::string big(256 * 1024, 'p');
    server_.server.Get("/big", [&big](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    HttpClient client;
    Outcome outcome;
    std::int64_t lastReceived = 0, lastTotal = 0;
    int events = 0;
    auto request = recording(server_.url("/big"), outcome);
    request.onProgress = [&](std::int64_t received, std::int64_t total) {
        ++events;
        EXPECT_GE(received, lastReceived);
        lastReceived = received;
        lastTotal = total;
    };
    client.get(request);
    client.drainAll();
    EXPECT_EQ(outcome.body.size(), big.size());
    EXPECT_GT(events, 0);
    // The last report may come before the final bytes, so it is bounded by the body's size, not
    // required to equal it.
    EXPECT_LE(lastReceived, static_cast<std::int64_t>(big.size()));
    // A total of zero is accepted for a report made while the length is not yet known.
    EXPECT_TRUE(lastTotal == 0 || lastTotal == static_cast<std::int64_t>(big.size()));
}

TEST_F(HttpClientTest, TwoRequestsAreInFlightTogether) {
    // Each reply waits until the server has seen both requests: a client that sent them
    // one after the other would only get time-outs.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    server_.server.Get(R"(/both/(\w+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        ++arrived;
        cv.notify_all();
        // Waiting gives up the mutex, which lets the second handler in to raise the count to two
        // and release both. If no second request comes within five seconds, the reply is "alone".
        bool both = cv.wait_for(lock, std::chrono::seconds(5), [&] { return arrived >= 2; });
        res.set_content(both ? req.matches[1].str() : "alone", "text/plain");
    });
    HttpClient client;
    Outcome a, b;
    client.get(recording(server_.url("/both/first"), a));
    client.get(recording(server_.url("/both/second"), b));
    EXPECT_EQ(client.inFlight(), 2u);
    client.drainAll();
    EXPECT_EQ(a.body, "first");
    EXPECT_EQ(b.body, "second");
}

TEST_F(HttpClientTest, SequentialRequestsReuseTheConnection) {
    HttpClient client;
    Outcome first, second;
    client.get(recording(server_.url("/port"), first));
    // The first request has to finish before the second starts, since a connection still busy with
    // a reply could not be taken over.
    client.drainAll();
    client.get(recording(server_.url("/port"), second));
    client.drainAll();
    ASSERT_FALSE(first.body.empty());
    EXPECT_EQ(first.body, second.body); // same client port: the same TCP connection
}

TEST_F(HttpClientTest, NonAsciiAddressIsEncodedOnTheWireOnly) {
    HttpClient client;
    Outcome outcome;
    const std::string address = server_.url("/echo?key=中文 a&x=%41");
    auto request = recording(address, outcome);
    client.get(request);
    // The encoding is done on the client's side of the call, and the caller's request keeps the
    // address as written.
    EXPECT_EQ(request.url, address);
    client.drainAll();
    // Each Chinese character becomes its three UTF-8 bytes in percent form and the blank becomes
    // %20. The existing %41 stays as it is: escaping its percent sign again would give %2541.
    EXPECT_EQ(outcome.body, "/echo?key=%E4%B8%AD%E6%96%87%20a&x=%41|中文 a");
}

TEST_F(HttpClientTest, CallbacksMayCancelOthersAndStartNewRequests) {
    HttpClient client;
    Outcome slow, fresh;
    bool fastDone = false;
    platform::RequestId slowId = client.get(recording(server_.url("/held"), slow));
    HttpRequest fast;
    fast.url = server_.url("/plain");
    fast.onComplete = [&](long, const std::string&) {
        fastDone = true;
        // Cancelling from inside another request's callback succeeds while the slow request is
        // pending. The same call after the drain returns false, because the id no longer stands
        // for a request.
        EXPECT_TRUE(client.cancel(slowId));
        // A request started from a callback joins the drain already running, so drainAll() returns
        // only after this one has been delivered as well.
        client.get(recording(server_.url("/plain"), fresh));
    };
    client.get(fast);
    client.drainAll();
    EXPECT_TRUE(fastDone);
    EXPECT_FALSE(slow.done);
    EXPECT_EQ(fresh.body, "hello");
    EXPECT_FALSE(client.cancel(slowId));
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, CancelReachesARequestFinishedButNotYetDelivered) {
    // Both fail before any network work, so both wait in the same poll for delivery.
    HttpClient client;
    Outcome second;
    platform::RequestId secondId = 0;
    bool firstDone = false;
    HttpRequest first;
    first.url = server_.url("/plain");
    first.filePath = "/nonexistent-folder-for-portal-test/a.jpg";
    first.onFailure = [&](const std::string&) {
        firstDone = true;
        // The id is captured by reference, since it is assigned only after this callback is set
        // up. That works because the failure is not delivered before drainAll(), when both get()
        // calls have returned.
        EXPECT_TRUE(client.cancel(secondId));
    };
    client.get(first);
    auto request = recording(server_.url("/plain"), second);
    request.filePath = "/nonexistent-folder-for-portal-test/b.jpg";
    secondId = client.get(request);
    client.drainAll();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(second.done);
}

TEST_F(HttpClientTest, DestroyingWithRequestsInFlightRunsNoCallbackAndLeavesNoFile) {
    TempDir dir;
    // Declared outside the block so that they outlive the client and can still be checked after
    // its destructor has run.
    Outcome held, download;
    {
        HttpClient client;
        client.get(recording(server_.url("/held"), held));
        auto request = recording(server_.url("/held"), download);
        request.filePath = dir.file("poster.jpg");
        client.get(request);
        // One pass gets the transfers under way, so the client is destroyed with work begun and
        // not merely queued.
        client.poll();
    }
    gate_.open();
    EXPECT_FALSE(held.done);
    EXPECT_FALSE(download.done);
    EXPECT_TRUE(dir.names().empty());
}

} // namespace

namespace {

bool curlLoaded() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking does
    // not load it.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen adds a reference even with RTLD_NOLOAD; giving it back leaves the
    // library's count as it was.
    if (library) ::dlclose(library);
    return library != nullptr;
}

} // namespace

// libcurl and the libraries it brings come with the first request, not with the program
// or the client: start-up draws its first frame without waiting for them to load.
TEST(HttpClientLoading, TheLibraryIsLoadedWithTheFirstRequest) {
    // Each test runs in a process of its own under CTest; run together, another may have
    // loaded it first.
    if (curlLoaded()) GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";
    HttpClient client;
    // Polling with no request must not load the library either.
    client.poll();
    EXPECT_FALSE(curlLoaded()) << "loaded with the client";
    std::optional<std::string> failure;
    HttpRequest request;
    request.url = "http://127.0.0.1:9/nothing-listens-here";
    request.onFailure = [&](const std::string& why) { failure = why; };
    client.get(std::move(request));
    // Checked before drainAll(), which shows that get() itself does the loading.
    EXPECT_TRUE(curlLoaded());
    client.drainAll();
    ASSERT_TRUE(failure.has_value()) << "the request ran to its end";
    // The failure should be about the connection; a reason naming libcurl would point to the
    // library instead.
    EXPECT_EQ(failure->find("libcurl"), std::string::npos) << *failure;
}
