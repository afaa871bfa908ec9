#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ReplyRewrite.h"

namespace catalog {

// A fault that the service puts on the replies of matching addresses, so that the portal's
// failure handling can be tried against a real peer.
struct Fault {
    // '*' stands for any run of characters. A pattern with a '?' is matched against the
    // decoded path and query, otherwise against the decoded path alone.
    std::string pattern;
    int delayMs = 0;          // wait before answering
    int status = 0;           // answer with this HTTP status instead
    bool drop = false;        // close the connection without answering
    bool truncate = false;    // announce the whole body, send half, close
    bool notJson = false;     // a 200 whose body is not JSON
    bool wrongShape = false;  // a 200 with JSON whose members have the wrong kinds
    int stallMs = 0;          // send headers and part of the body, then go silent this long, then close
    int dripMs = 0;           // send the whole body in small pieces spread over this long
    bool empty = false;       // a 200 with an empty body
    bool redirect = false;    // a redirect to the same address, for ever
    Rewrite rewrite = {};     // a 200 whose body is spoilt in one of these ways
    int times = -1;           // how many requests it hits; -1 for all

    static constexpr int kMaxWaitMs = 600000;
    static constexpr int kMaxTitleBytes = 16 << 20;
    static constexpr int kMaxTiles = 100000;
};

// "PATTERN=ACTION[,ACTION...]" with the actions delay:MS, status:CODE, drop, truncate,
// notjson, wrongshape, stall[:MS], drip[:MS], empty, redirect, badutf8, longtitle:BYTES,
// manytiles:N, numbers:NUMBER, bigpicture and times:N. Returns nothing and sets error when
// malformed.
std::optional<Fault> parseFault(const std::string& text, std::string* error);

bool globMatch(const std::string& pattern, const std::string& text);

// The faults in force; the first rule that matches and has uses left applies.
class FaultPlan {
public:
    void add(Fault f);
    void clear();
    size_t size() const;
    // Takes one use of the first matching fault.
    std::optional<Fault> take(const std::string& path, const std::string& pathAndQuery);

private:
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
};

}  // namespace catalog
