/*
 * Serves control requests over HTTP by carrying each from a server thread to the UI thread and
 * back. A request is checked for admission, routed to a command, then posted to the inbox as a
 * Pending record that both threads share; the server thread sleeps on it until it is done or
 * cancelled, builds any slow body itself and answers. Shutdown cancels through the same records,
 * so pendingMutex_ guards the set and the stopping flag, and each record's own mutex guards its
 * state.
 */
#include "app/ControlServer.h"

#include <condition_variable>
#include <exception>
#include <string_view>

#include <httplib.h>

#include "app/UiInbox.h"
#include "platform/HubServer.h"
#include "platform/Secret.h"

// A request on its way through the UI thread. Once the UI thread has started it, it runs to
// the end and is answered; until then, the server may give up on it, and it never runs.
struct ControlServer::Pending {
    std::mutex mutex;
    std::condition_variable finished;
    // Started and cancelled exclude each other: each is set under the mutex only after the other
    // is seen false. Done follows started alone.
    bool started = false, done = false, cancelled = false;
    ControlReply reply;
};

namespace {

using namespace std::chrono_literals;

platform::ConnectionHub::Options hubOptions() {
    platform::ConnectionHub::Options hub;
    hub.workers = ControlServer::kWorkers;
    hub.requestWait = ControlServer::kRequestWait;
    hub.maxHeaderBytes = ControlServer::kMaxHeaderBytes;
    hub.maxConnections = ControlServer::kMaxConnections;
    hub.maxReplyKept = ControlServer::kMaxAnswerKept;
    hub.maxRepliesKept = ControlServer::kMaxAnswersKept;
    hub.costly = [](std::string_view header) {
        // For "GET /query/screenshot.png HTTP/1.1" the target begins after the first space and
        // runs on into the rest of the header, hence a prefix test and not equality. Without a
        // space, npos + 1 wraps to 0 and the whole header is compared.
        const std::string_view target = header.substr(header.find(' ') + 1);
        return target.starts_with(kScreenshotPath);
    };
    hub.maxCostlyAtOnce = ControlServer::kScreenshotsAtOnce;
    return hub;
}

void answer(httplib::Response& response, const ControlReply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}

// The host part of a Host header: "127.0.0.1" of "127.0.0.1:8091", "::1" of "[::1]:8091".
std::string_view hostOf(std::string_view header) {
    if (header.starts_with('[')) return header.substr(1, header.find(']') - 1);
    return header.substr(0, header.find(':'));
}

// A browser sends a page's requests to wherever a name it was given points, loopback
// included, and names the page's origin; a program on this machine has no reason to do
// either. Without a token, what a web page could send is refused.
bool fromWebPage(const httplib::Request& request) {
    if (request.has_header("Origin")) return true;
    if (!request.has_header("Host")) return false;
    const std::string header = request.get_header_value("Host");
    const std::string_view host = hostOf(header);
    // The name itself is judged, not what it resolves to: "localhost:8091" passes as "localhost",
    // while another name pointing at loopback is refused.
    return host != "127.0.0.1" && host != "::1" && host != "localhost";
}

} // namespace

ControlServer::ControlServer(Settings settings, UiInbox& inbox, Run run)
    : settings_(std::move(settings)), inbox_(inbox), run_(std::move(run)),
      http_(std::make_unique<platform::HubServer>(hubOptions())) {}

ControlServer::~ControlServer() { stop(); }

int ControlServer::start(std::string* error) {
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_write_timeout(5, 0);
    http_->setReplyDeadline(kReplyDeadline);
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // What the library refused itself (a broken request line, an unknown method, a body
        // too large) is told in the same form as our own refusals.
        if (response.body.empty())
            answer(response, controlError(response.status, response.status == 400 ? "bad request" : "refused"));
    });
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answer(response, controlError(500, "internal error"));
    });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // Every method goes to the one handler, so that a wrong one gets the router's own 404 or 405.
    // The library passes HEAD to the GET handlers.
    http_->Get(".*", handler);
    http_->Post(".*", handler);
    http_->Put(".*", handler);
    http_->Delete(".*", handler);
    http_->Patch(".*", handler);
    http_->Options(".*", handler);
    const int port = http_->startServing(settings_.address.host, settings_.address.port);
    if (port <= 0 && error) *error = "cannot listen on " + settings_.address.url(settings_.address.port);
    return port > 0 ? port : -1;
}

void ControlServer::stop() {
    {
        // Set under the lock that runOnUi inserts under: a request is either in the set and
        // cancelled here, or sees stopping_ and is turned away. The order is pendingMutex_ first,
        // then a record's mutex; taking them the other way round elsewhere could deadlock.
        std::lock_guard lock(pendingMutex_);
        stopping_ = true;
        for (const auto& pending : pending_) {
            std::lock_guard hold(pending->mutex);
            if (!pending->started) pending->cancelled = true;
            pending->finished.notify_all();
        }
    }
    // Called with pendingMutex_ released, because a worker leaving runOnUi needs it to erase its
    // record.
    http_->stopServing();
}

bool ControlServer::admitted(const httplib::Request& request, httplib::Response& response) const {
    if (settings_.token.empty()) {
        if (!fromWebPage(request)) return true;
        answer(response, controlError(403, "requests from web pages are refused"));
        return false;
    }
    static constexpr std::string_view kBearer = "Bearer ";
    const std::string given = request.get_header_value("Authorization");
    if (std::string_view(given).starts_with(kBearer) &&
        platform::sameSecret(std::string_view(given).substr(kBearer.size()), settings_.token))
        return true;
    answer(response, controlError(401, "a token is required: Authorization: Bearer TOKEN"));
    response.set_header("WWW-Authenticate", "Bearer realm=\"portal\"");
    return false;
}

void ControlServer::handle(const httplib::Request& request, httplib::Response& response) {
    // Taken before the checks and the wait in the inbox, so the command can tell how long its
    // request was under way.
    const TimePoint arrived = std::chrono::steady_clock::now();
    response.set_header("Cache-Control", "no-store");
    if (!admitted(request, response)) return;
    const ControlRoute route = routeControlRequest(request.method, request.path);
    if (!route.command) {
        answer(response, controlError(route.status, route.error));
        if (!route.allow.empty()) response.set_header("Allow", route.allow);
        return;
    }
    ControlReply reply = runOnUi(*route.command, arrived);
    if (reply.makeBody) {
        try {
            // Runs on the server's thread, after the UI thread has let go of the reply. A throw
            // replaces the whole reply, status and content type included.
            reply.body = reply.makeBody();
        } catch (const std::exception&) {
            reply = controlError(500, "the answer could not be made");
        }
    }
    answer(response, reply);
}

ControlReply ControlServer::runOnUi(const ControlCommand& command, TimePoint arrived) {
    // Shared with the posted closure, which may still sit in the inbox after this call has given
    // up and returned; it then finds cancelled set and leaves without running the command.
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(pendingMutex_);
        if (stopping_) return controlError(503, "the portal is stopping");
        pending_.insert(pending);
    }
    inbox_.post([this, pending, command, arrived] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->cancelled) return;
            pending->started = true;
        }
        ControlReply reply;
        try {
            // Run without the record's mutex, so that the waiting thread and stop() can look at
            // the flags meanwhile.
            reply = run_(command, arrived);
        } catch (const std::exception&) {
            reply = controlError(500, "internal error");
        }
        std::lock_guard lock(pending->mutex);
        pending->reply = std::move(reply);
        pending->done = true;
        pending->finished.notify_all();
    });
    ControlReply reply;
    {
        std::unique_lock lock(pending->mutex);
        pending->finished.wait_for(lock, settings_.uiWait, [&] { return pending->done || pending->cancelled; });
        // The time limit covers only the start. With a uiWait of 5000 ms, a command still
        // unstarted then is cancelled and the second wait returns at once; one started at 4900 ms
        // that takes a second is waited for and answered at about 5900 ms.
        if (!pending->started) pending->cancelled = true;
        pending->finished.wait(lock, [&] { return pending->done || pending->cancelled; });
        reply = pending->done ? std::move(pending->reply) : controlError(503, "the portal did not get to the request");
    }
    std::lock_guard lock(pendingMutex_);
    pending_.erase(pending);
    return reply;
}
