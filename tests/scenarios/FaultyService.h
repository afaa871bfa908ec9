#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogPortal.h"
#include "RecordingBridge.h"
#include "app/Modules.h"
#include "platform/AtomicFile.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "service/ImageFiles.h"
#include "service/Query.h"
#include "shell/Definitions.h"

// What a screen must show once a request of its has met a fault.
enum class Outcome {
    Notice,  // a failure or a status other than 200: the network notice, nothing new shown
    Nothing, // a 200 that no reply can be read from: no notice, and the same as a failure
    Shown,   // the reply arrived all the same: the screen as without the fault
    Odd,     // a 200 with odd content: no notice, shown within the screen's limits
    Missing, // a picture that cannot be had: its placeholder stays, nothing is kept
};

struct FaultKind {
    const char* name;
    const char* actions; // the catalogue's fault actions; empty: the service is down
    Outcome outcome;
    // A reply that decodes is kept for ten minutes, as the service sent it: only after that
    // does the screen ask again.
    bool keptInTheCache = false;
    // A picture refused only when it is to be shown: the file of a tile out of sight stays
    // until then.
    bool keptUntilShown = false;
};

// Faults of the replies a screen asks for. Stalls and slow drips outlast the portal's
// deadline, which the fixture shortens so that a case costs two seconds, not thirty; the
// service's worker is free again soon after, as the portal has given up.
inline const std::vector<FaultKind>& replyFaults() {
    static const std::vector<FaultKind> kinds = {
        {"status 500", "status:500", Outcome::Notice},
        {"status 404", "status:404", Outcome::Notice},
        {"service down", "", Outcome::Notice},
        {"connection dropped", "drop", Outcome::Notice},
        {"reply cut short", "truncate", Outcome::Notice},
        {"reply stalled", "stall:3000", Outcome::Notice},
        {"redirect loop", "redirect", Outcome::Notice},
        {"slow drip past the deadline", "drip:3000", Outcome::Notice},
        {"slow drip", "drip:300", Outcome::Shown},
        {"not JSON", "notjson", Outcome::Nothing},
        {"empty body", "empty", Outcome::Nothing},
        {"texts not UTF-8", "badutf8", Outcome::Nothing},
        {"wrong shape", "wrongshape", Outcome::Nothing},
        {"1 MB title", "longtitle:1048576", Outcome::Odd, true},
        {"10 000 tiles", "manytiles:10000", Outcome::Odd, true},
        {"numbers beyond 2^64", "numbers:99999999999999999999", Outcome::Odd, true},
        {"negative numbers", "numbers:-1", Outcome::Odd, true},
        {"zero numbers", "numbers:0", Outcome::Odd, true},
    };
    return kinds;
}

inline const std::vector<FaultKind>& pictureFaults() {
    static const std::vector<FaultKind> kinds = {
        {"picture status 404", "status:404", Outcome::Missing},
        {"picture connection dropped", "drop", Outcome::Missing},
        {"picture cut short", "truncate", Outcome::Missing},
        {"picture stalled", "stall:3000", Outcome::Missing},
        {"picture that is HTML", "notjson", Outcome::Missing},
        {"picture of zero bytes", "empty", Outcome::Missing},
        {"picture declaring 60000 x 60000", "bigpicture", Outcome::Missing, false, true},
        {"picture dripped slowly", "drip:300", Outcome::Shown},
    };
    return kinds;
}

// A whole portal against the demo catalogue whose service can be faulted, stopped and
// started again on the same port, with a recording player bridge and a short deadline.
struct FaultyService : CatalogPortal {
    static constexpr long kDeadlineMs = 2000;

    FaultyService() {
        auto recording = std::make_unique<testing_support::RecordingBridge>(portal->engine().log);
        bridge = recording.get();
        portal->setBridge(std::move(recording));
        platform::HttpClient::Timeouts t = portal->http().timeouts();
        t.connectMs = kDeadlineMs;
        t.totalMs = kDeadlineMs;
        portal->http().setTimeouts(t);
    }

    void apply(const FaultKind& kind, const std::vector<std::string>& patterns) {
        if (!*kind.actions) {
            port_ = server->port();
            server->stop();
            return;
        }
        for (const auto& p : patterns) {
            std::string error;
            auto fault = catalog::parseFault(p + "=" + kind.actions, &error);
            ASSERT_TRUE(fault) << error;
            server->faults().add(*fault);
        }
    }
    void restore() {
        server->faults().clear();
        if (port_ < 0) return;
        catalog::ServerOptions options;
        options.port = port_;
        server = std::make_unique<catalog::CatalogServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        port_ = -1;
    }

    // The running scene as a viewer tells it apart: what it shows and where the focus is,
    // without where things are (glides) or the clock, the loading indicator and the notice.
    nlohmann::json signature() const {
        const nlohmann::json d = dump();
        nlohmann::json s = {{"scene", d["scene"]}, {"labels", nlohmann::json::array()}, {"sprites", nlohmann::json::array()}};
        std::vector<std::array<float, 2>> notices;
        for (const auto& l : d["labels"]) {
            const std::string text = l["text"];
            if (text == service::kNetworkNotice) {
                notices.push_back({l["rect"][0].get<float>() + l["rect"][2].get<float>() / 2,
                                   l["rect"][1].get<float>() + l["rect"][3].get<float>() / 2});
                continue;
            }
            if (text.find("星期") != std::string::npos) continue; // the clock
            s["labels"].push_back(text);
        }
        const std::string down = portal->paths().DownPath;
        for (const auto& sp : d["sprites"]) {
            std::string image = sp["image"];
            if (image.rfind("loading/", 0) == 0) continue;
            const auto& r = sp["rect"];
            bool underNotice = false;
            for (const auto& c : notices)
                underNotice |= image == "Common/Box.png" && c[0] >= r[0].get<float>() &&
                               c[0] <= r[0].get<float>() + r[2].get<float>() && c[1] >= r[1].get<float>() &&
                               c[1] <= r[1].get<float>() + r[3].get<float>();
            if (underNotice) continue;
            // A downloaded picture by what it holds: a file named by an odd id may hold the
            // right picture, and a file of the right name a spoilt one.
            if (!down.empty() && image.rfind(down, 0) == 0) image = "download:" + pictureHeld(image);
            s["sprites"].push_back(image);
        }
        for (const auto& main : d["mainFrames"])
            for (const auto& f : main["frames"]) {
                nlohmann::json frame = {{"id", f["id"]}, {"focused", f["focused"]}, {"current", f["current"]}};
                for (const auto& c : f["controls"]) frame["controls"].push_back({c["id"], c["name"]});
                s["frames"].push_back(frame);
            }
        s["plays"] = std::count_if(bridge->calls.begin(), bridge->calls.end(),
                                   [](const std::string& c) { return c.rfind("play", 0) == 0; });
        s["history"] = storeKeysStartingWith("history:").size();
        return s;
    }

    // The running scene as the viewer sees it, where things are included, without the clock:
    // what a key that moves the focus changes.
    nlohmann::json view() const {
        nlohmann::json d = dump();
        nlohmann::json labels = nlohmann::json::array();
        for (const auto& l : d["labels"])
            if (l["text"].get<std::string>().find("星期") == std::string::npos) labels.push_back(l);
        d["labels"] = labels;
        return d;
    }
    // Whether the scene holds anything the focus could move to besides the home scene's
    // title bar: a screen whose reply brought no tiles, or only pictures, has nowhere to go.
    bool hasPlacesToMove() const {
        const nlohmann::json d = dump();
        std::size_t controls = 0;
        for (const auto& main : d["mainFrames"])
            for (const auto& f : main["frames"])
                if (!(d["scene"] == "HomeScene" && f["id"] == FRAME_TITLE_ID))
                    controls += std::count_if(f["controls"].begin(), f["controls"].end(), [](const nlohmann::json& c) {
                        return isFocusableCtlType(c["type"].get<int>());
                    });
        return controls > 1;
    }

    static std::string pictureHeld(const std::string& path) {
        std::string bytes;
        if (!service::looksLikePicture(path) || !platform::readWholeFile(path, bytes)) return "none";
        return std::to_string(bytes.size()) + "-" + std::to_string(std::hash<std::string>{}(bytes));
    }

    bool showsNotice() const { return testing_support::showsTextIn(dump(), service::kNetworkNotice); }

    std::vector<std::string> storeKeysStartingWith(const std::string& prefix) const {
        std::vector<std::string> keys;
        const auto reply = platform::parseJson(
            portal->store().query("SELECT key, value FROM data WHERE substr(key, 1, " + std::to_string(prefix.size()) +
                                    ") = '" + prefix + "'"));
        if (reply)
            for (const auto& row : (*reply)["data"]) keys.push_back(row["key"]);
        return keys;
    }

    std::set<std::string> downloadedFiles() const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(portal->paths().DownPath, ec))
            names.insert(e.path().filename().string());
        return names;
    }

    // What may never be kept: a cached body that does not decode, a picture entry naming a
    // file that is gone or no picture, a download's temporary file, a picture shown from
    // a file that is no picture. Empty when all holds.
    std::string whatIsKeptWrongly() const {
        std::string wrong;
        const auto rows = platform::parseJson(portal->store().query("SELECT key, value FROM data"));
        if (!rows) return "the store cannot be read";
        for (const auto& row : (*rows)["data"]) {
            const std::string key = row["key"];
            if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string value = row["value"].is_string() ? row["value"].get<std::string>() : "";
            if (value.empty()) continue; // a picture entry let go
            if (value[0] == '/') {
                if (!service::looksLikePicture(value)) wrong += "picture entry " + key + " names " + value + "; ";
                continue;
            }
            const auto colon = value.find(':');
            if (colon == std::string::npos || !platform::parseJson(std::string_view(value).substr(colon + 1)))
                wrong += "cached body under " + key + " does not decode: " + value.substr(0, 80) + "; ";
        }
        for (const auto& name : downloadedFiles())
            if (name.find(".part") != std::string::npos) wrong += "unfinished download " + name + " left; ";
        const std::string down = portal->paths().DownPath;
        const nlohmann::json shown = dump();
        for (const auto& sp : shown["sprites"]) {
            const std::string image = sp["image"];
            if (down.empty() || image.rfind(down, 0) != 0) continue;
            // (Its entry may name another file since: files are named by place, not by address.)
            if (!service::looksLikePicture(image)) wrong += "shown picture " + image + " is not whole; ";
        }
        return wrong;
    }

    testing_support::RecordingBridge* bridge = nullptr;

private:
    int port_ = -1;
};
