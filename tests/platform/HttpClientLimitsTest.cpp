/*
 * Puts the HTTP client in front of local servers that send too much or that record how they are
 * asked. One half checks sizes: replies and downloads past their limit must fail with a reason and
 * leave no file, while those exactly at the limit arrive. The other half queues dozens of poster
 * downloads and checks how many connections, requests and temporary files exist at once, in what
 * order requests arrive and that cancelling or plain replies fit in between. A test queues its
 * requests with get(), each reporting into an Outcome, and drainAll() then runs them to the end.
 */
#include "Gzip.h"
#include "catalog/CatalogServer.h"
#include "platform/HttpClient.h"

#include "LoopbackServer.h"
#include "RecordedRequest.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>

using platform::HttpClient;
using platform::HttpRequest;

namespace {

// A missing file counts as 0 bytes, so it fails a size comparison instead of throwing.
std::size_t sizeOf(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

constexpr std::size_t kMB = 1 << 20;

// A service that answers with bodies far beyond what the client keeps: each bomb is 64 MB
// once decoded, so a client that kept one whole would still fail the test, not the machine.
class HostileServer {
public:
    HostileServer() {
        // Announced: the length is known before the body comes.
        server_.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(64 * kMB, "application/json", [](size_t offset, size_t length, httplib::DataSink& sink) {
                // At most 64 KB at a time, and no more than length, so the last piece does not go
                // past the announced size.
                const std::string chunk(std::min<size_t>(length, 64 * 1024), ' ');
                (void)offset;
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Never announced: a stream without a length that goes on and on.
        server_.server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/jpeg", [](size_t offset, httplib::DataSink& sink) {
                // offset counts what has been sent so far. The end at 64 MB lets even a client
                // without a limit finish.
                if (offset >= 64 * kMB) {
                    sink.done();
                    return true;
                }
                const std::string chunk(64 * 1024, 'x');
                // A failed write means the client has hung up; passing it on ends the stream.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Small on the wire, a thousand times larger decoded; sent compressed whether or
        // not the client asked for it.
        server_.server.Get("/inflating", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Handlers run on the server's threads while the test reads the map from its own.
                std::lock_guard lock(mutex_);
                // The path comes without its query, so "?file" is added back to keep the header of
                // the download apart from that of the plain reply.
                acceptEncoding_[req.path + (req.has_param("file") ? "?file" : "")] = req.get_header_value("Accept-Encoding");
            }
            res.set_header("Content-Encoding", "gzip");
            res.set_content(inflating(), "application/json");
        });
        // The number in the path is the size of the body: /fits/10 answers with ten letters.
        server_.server.Get(R"(/fits/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1].str()), 'f'), "image/jpeg");
        });
        server_.start();
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::string acceptEncoding(const std::string& key) {
        std::lock_guard lock(mutex_);
        return acceptEncoding_[key];
    }
    // Compressed once, on first use, and then shared; the test also takes from it the size the
    // body has on the wire.
    static const std::string& inflating() {
        static const std::string body = testing_support::gzipped(std::string(64 * kMB, ' '));
        return body;
    }

private:
    LoopbackServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> acceptEncoding_;
};

TEST(HttpClientLimits, RepliesAndDownloadsBeyondTheirLimitsFailAndLeaveNothing) {
    HostileServer server;
    TempDir dir;
    const HttpClient::Limits limits;
    // The defaults must lie well below the 64 MB that the server sends, or the cases below would
    // prove nothing.
    ASSERT_LE(limits.replyBytes, std::int64_t(8 * kMB));
    ASSERT_LE(limits.fileBytes, std::int64_t(32 * kMB));
    struct Case {
        const char* what;
        std::string path;
        bool toFile;
        bool fails;
        std::size_t bytes; // the body or file size that arrives
    };
    // The two cases at the limit send exactly the allowed number of bytes, so a limit that is off
    // by one would show.
    const Case cases[] = {
        {"announced reply", "/huge", false, true, 0},
        {"endless reply", "/endless", false, true, 0},
        {"reply inflating from gzip", "/inflating", false, true, 0},
        {"announced download", "/huge", true, true, 0},
        {"endless download", "/endless", true, true, 0},
        // Not asked for compressed, so kept as it came: no larger than on the wire.
        {"download sent compressed", "/inflating?file", true, false, HostileServer::inflating().size()},
        {"reply at the limit", "/fits/" + std::to_string(limits.replyBytes), false, false, std::size_t(limits.replyBytes)},
        {"download at the limit", "/fits/" + std::to_string(limits.fileBytes), true, false, std::size_t(limits.fileBytes)},
    };
    HttpClient client;
    for (const auto& c : cases) {
        Outcome outcome;
        // An empty name keeps the body in memory; otherwise it goes to this file.
        const std::string file = c.toFile ? dir.file("TuiJian_1.jpg") : "";
        client.get(recording(server.url(c.path), outcome, file));
        client.drainAll();
        ASSERT_TRUE(outcome.done) << c.what;
        EXPECT_EQ(outcome.failure.has_value(), c.fails) << c.what << ": " << outcome.failure.value_or("delivered");
        if (c.fails) {
            // The failure has to speak of the size, so that a broken connection is not taken for
            // the limit at work.
            EXPECT_NE(outcome.failure.value_or("").find("larger than"), std::string::npos) << c.what;
            // Neither the file itself nor a partial one may remain.
            EXPECT_TRUE(dir.names().empty()) << c.what;
        } else if (c.toFile) {
            EXPECT_EQ(sizeOf(file), c.bytes) << c.what;
            // The same name is used by the next download, and the next failing one expects an
            // empty folder.
            std::filesystem::remove(file);
        } else {
            EXPECT_EQ(outcome.body.size(), c.bytes) << c.what;
        }
    }
    EXPECT_NE(server.acceptEncoding("/inflating"), "") << "replies are asked for compressed";
    EXPECT_EQ(server.acceptEncoding("/inflating?file"), "") << "downloads are not";
}

// An update is no picture: it is held to the long-download limit, and however large it
// announces itself the client lets its owner hear that first (to weigh it against the
// free space) and still stops it at the limit.
TEST(HttpClientLimits, ALongDownloadHasALimitOfItsOwn) {
    HostileServer server;
    TempDir dir;
    HttpClient client;
    // Pictures may have 1 MB and long downloads 2 MB; the body of 1.5 MB lies between, so the same
    // size fails as one kind and passes as the other.
    HttpClient::Limits limits;
    limits.fileBytes = 1 * kMB;
    limits.longDownloadBytes = 2 * kMB;
    client.setLimits(limits);
    struct Case {
        const char* what;
        std::string path;
        bool longDownload;
        bool fails;
    } cases[] = {
        {"picture over its limit", "/fits/" + std::to_string(3 * kMB / 2), false, true},
        {"update of the same size", "/fits/" + std::to_string(3 * kMB / 2), true, false},
        {"update announced far beyond its limit", "/huge", true, true},
        {"endless update", "/endless", true, true},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        HttpRequest request = recording(server.url(c.path), outcome, dir.file("update.bin"));
        request.longDownload = c.longDownload;
        std::int64_t announced = 0;
        // Progress is reported repeatedly and the total may still be unknown at first, so the
        // largest one heard is kept.
        request.onProgress = [&announced](std::int64_t, std::int64_t total) { announced = std::max(announced, total); };
        client.get(std::move(request));
        client.drainAll();
        ASSERT_TRUE(outcome.done) << c.what;
        EXPECT_EQ(outcome.failure.has_value(), c.fails) << c.what << ": " << outcome.failure.value_or("delivered");
        if (c.fails) {
            EXPECT_TRUE(dir.names().empty()) << c.what;
        } else {
            EXPECT_EQ(sizeOf(dir.file("update.bin")), 3 * kMB / 2) << c.what;
            std::filesystem::remove(dir.file("update.bin"));
        }
        if (c.path == "/huge") {
            // The full 64 MB is reported although the transfer is stopped at 2 MB.
            EXPECT_EQ(announced, std::int64_t(64 * kMB)) << "the owner hears the announced size";
        }
    }
}

// Posters that record, as each request arrives, the connection it came on, how many
// requests are being answered at once and how many temporary files the client holds.
class PosterServer {
public:
    explicit PosterServer(std::string folder) : folder_(std::move(folder)) {
        // 64 threads, so that a client sending too many requests at once would be seen doing it
        // and not be held back by the server.
        server_.server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // More than the 160 posters asked for, so the server does not close a connection early and
        // make the client open another, which would count as a new port.
        server_.server.set_keep_alive_max_count(1000);
        server_.server.set_tcp_nodelay(true);
        server_.server.Get(R"(/poster/(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
            // Looks into the client's own download folder, where names with ".part" are its
            // unfinished files.
            int temporary = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder_))
                temporary += entry.path().filename().string().find(".part") != std::string::npos;
            {
                std::lock_guard lock(mutex_);
                arrivals_.push_back(std::stoi(req.matches[1].str()));
                // Each connection has its own port on the client's side, so the number of
                // different ports is the number of connections.
                ports_.insert(req.remote_port);
                // Counts itself before comparing, so a single request gives 1.
                mostAtOnce_ = std::max(mostAtOnce_, ++answering_);
                mostTemporary_ = std::max(mostTemporary_, temporary);
            }
            res.set_content("poster " + req.matches[1].str(), "image/jpeg");
            std::lock_guard lock(mutex_);
            // Under the lock again, since other handlers change the count at the same time.
            --answering_;
        });
        server_.start();
    }
    std::string url(int n) const { return server_.url("/poster/" + std::to_string(n) + ".jpg"); }

    // The tests read these directly and hold mutex_ while they do, as the server's threads write
    // them.
    std::mutex mutex_;
    std::vector<int> arrivals_;
    std::set<int> ports_;
    int answering_ = 0, mostAtOnce_ = 0, mostTemporary_ = 0;

private:
    std::string folder_;
    LoopbackServer server_;
};

TEST(HttpClientLimits, ManyDownloadsShareAFewConnectionsInTheOrderAsked) {
    TempDir dir;
    PosterServer server(dir.path().string());
    HttpClient client;
    const int turns = client.limits().transfersPerHost;
    // At least two, or the order and sharing would be trivial, and at most eight to count as a
    // few.
    ASSERT_GE(turns, 2);
    ASSERT_LE(turns, 8);
    constexpr int kPosters = 160;
    // Given its full size at the start, so the outcomes stay in place while requests write into
    // them.
    std::vector<Outcome> outcomes(kPosters);
    for (int i = 0; i < kPosters; ++i)
        client.get(recording(server.url(i), outcomes[i], dir.file("TuiJian_" + std::to_string(i) + ".jpg")));
    // No transfer has been driven yet, so all 160 are still counted, including those without a
    // connection.
    EXPECT_EQ(client.inFlight(), std::size_t(kPosters)) << "the waiting ones count as in flight";
    client.drainAll();

    for (int i = 0; i < kPosters; ++i) {
        ASSERT_TRUE(outcomes[i].done && !outcomes[i].failure) << i << ": " << outcomes[i].failure.value_or("");
        EXPECT_EQ(outcomes[i].status, 200);
    }
    // Exactly one name per poster also means that no temporary file is left.
    EXPECT_EQ(dir.names().size(), std::size_t(kPosters));
    std::lock_guard lock(server.mutex_);
    EXPECT_LE(int(server.ports_.size()), turns) << "connections";
    EXPECT_LE(server.mostAtOnce_, turns) << "requests at once";
    EXPECT_LE(server.mostTemporary_, turns) << "temporary files at once";
    // A request starts only once all but a few of those asked before it are done.
    ASSERT_EQ(server.arrivals_.size(), std::size_t(kPosters));
    // Arrivals may be out of order by no more than the number of turns. With 6 turns, for example,
    // poster 20 may not come in before place 14.
    for (int at = 0; at < kPosters; ++at)
        EXPECT_GE(at, server.arrivals_[at] - turns) << "poster " << server.arrivals_[at] << " came in " << at << "th";
}

TEST(HttpClientLimits, RepliesDoNotWaitBehindDownloads) {
    TempDir dir;
    PosterServer server(dir.path().string());
    HttpClient client;
    std::vector<Outcome> posters(50);
    for (int i = 0; i < 50; ++i) client.get(recording(server.url(i), posters[i], dir.file(std::to_string(i) + ".jpg")));
    // Once the downloads have their connections (seven connections asked for in one go
    // would overflow the test server's small listen queue).
    for (int i = 0; i < 1'000'000 && std::none_of(posters.begin(), posters.end(), [](const Outcome& o) { return o.done; }); ++i)
        client.poll();
    // A plain reply, asked for last, while most of the 50 downloads are still waiting.
    Outcome reply;
    int postersBeforeReply = -1;
    auto request = recording(server.url(999), reply);
    // Replaces the handler set by recording(), so it has to fill in the outcome itself; in
    // addition it counts the posters finished at that moment.
    request.onComplete = [&](long status, const std::string& body) {
        reply.done = true;
        reply.status = status;
        reply.body = body;
        postersBeforeReply = int(std::count_if(posters.begin(), posters.end(), [](const Outcome& o) { return o.done; }));
    };
    client.get(request);
    client.drainAll();
    EXPECT_EQ(reply.body, "poster 999");
    // With 6 transfers at once, fewer than 44 posters may be finished. Had the reply queued behind
    // them all, at least that many would be.
    EXPECT_LT(postersBeforeReply, 50 - client.limits().transfersPerHost);
}

TEST(HttpClientLimits, CancellingWaitingDownloadsLeavesTheRestInOrder) {
    TempDir dir;
    PosterServer server(dir.path().string());
    HttpClient client;
    std::vector<Outcome> outcomes(30);
    std::vector<platform::RequestId> ids;
    for (int i = 0; i < 30; ++i)
        ids.push_back(client.get(recording(server.url(i), outcomes[i], dir.file(std::to_string(i) + ".jpg"))));
    // Nothing has been driven yet, and numbers 10 to 19 lie behind the first few that get a
    // connection, so these are still waiting.
    for (int i = 10; i < 20; ++i) EXPECT_TRUE(client.cancel(ids[i])) << i;
    // A second cancel of the same id finds nothing and says so.
    EXPECT_FALSE(client.cancel(ids[12])) << "already gone";
    EXPECT_EQ(client.inFlight(), 20u);
    client.drainAll();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(outcomes[i].done, i < 10 || i >= 20) << i;
    std::lock_guard lock(server.mutex_);
    // 30 asked for less 10 cancelled: the server did not even see a request for the others.
    EXPECT_EQ(server.arrivals_.size(), 20u);
    EXPECT_EQ(dir.names().size(), 20u);
}

TEST(HttpClientLimits, OneHundredSixtyPostersAskedAtOnceFromTheDemoCatalogueAllArrive) {
    catalog::CatalogServer catalogue(catalog::ServerOptions{});
    std::string error;
    ASSERT_TRUE(catalogue.start(&error)) << error;
    TempDir dir;
    HttpClient client;
    std::vector<Outcome> outcomes;
    // The requests report into elements of this vector while it still grows. Without the reserve,
    // a reallocation would move the elements away from under them.
    outcomes.reserve(160);
    for (const auto& title : catalogue.catalogue().titles()) {
        if (outcomes.size() == 160) break;
        outcomes.emplace_back();
        const std::string address = catalogue.baseUrl() + "/img/266x400/title/" + std::to_string(title.id) + ".jpg";
        client.get(recording(address, outcomes.back(), dir.file("TuiJian_" + std::to_string(title.id) + ".jpg")));
    }
    // Also fails if the catalogue holds fewer than 160 titles, as the loop then ends early.
    ASSERT_EQ(outcomes.size(), 160u);
    client.drainAll();
    int arrived = 0;
    for (const auto& o : outcomes) arrived += o.done && !o.failure && o.status == 200;
    EXPECT_EQ(arrived, 160);
    for (const auto& name : dir.names()) {
        std::ifstream in(dir.file(name), std::ios::binary);
        // Starts as zeros, so a file of fewer than three bytes does not match the JPEG start
        // below.
        char head[3] = {};
        in.read(head, 3);
        EXPECT_EQ(std::string(head, 3), "\xFF\xD8\xFF") << name;
    }
    EXPECT_EQ(dir.names().size(), 160u);
}

} // namespace
