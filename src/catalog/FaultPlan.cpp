#include "catalog/FaultPlan.h"

#include <cstdlib>

namespace catalog {

namespace {

// At most nine digits are accepted, which always fit an int, so atoi cannot overflow.
bool parseNumber(const std::string& text, int lo, int hi, int* out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const int v = std::atoi(text.c_str());
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Returns true once the action is stored in f. In the lines with "|| bad(...)" the right side runs
// only when the number was refused; it sets the message and gives false.
bool applyAction(Fault& f, const std::string& action, std::string* error) {
    const auto colon = action.find(':');
    const std::string name = action.substr(0, colon);
    const std::string arg = colon == std::string::npos ? std::string() : action.substr(colon + 1);
    // Tells "stall", which takes the default of 30000 ms, from "stall:", whose empty value is an
    // error.
    const bool hasArg = colon != std::string::npos;
    auto bad = [&](const std::string& why) {
        if (error) *error = "fault action '" + action + "': " + why;
        return false;
    };
    if (name == "delay") return parseNumber(arg, 0, Fault::kMaxWaitMs, &f.delayMs) || bad("needs milliseconds up to 600000");
    if (name == "status") return parseNumber(arg, 100, 599, &f.status) || bad("needs an HTTP status 100-599");
    if (name == "times") return parseNumber(arg, 1, 1000000000, &f.times) || bad("needs a count of at least 1");
    if (name == "stall") {
        if (!hasArg) return f.stallMs = 30000, true;
        return parseNumber(arg, 1, Fault::kMaxWaitMs, &f.stallMs) || bad("needs milliseconds up to 600000");
    }
    if (name == "drip") {
        if (!hasArg) return f.dripMs = 5000, true;
        return parseNumber(arg, 1, Fault::kMaxWaitMs, &f.dripMs) || bad("needs milliseconds up to 600000");
    }
    if (name == "longtitle")
        return parseNumber(arg, 1, Fault::kMaxTitleBytes, &f.rewrite.longTitleBytes) || bad("needs bytes up to 16777216");
    if (name == "manytiles") return parseNumber(arg, 1, Fault::kMaxTiles, &f.rewrite.manyTiles) || bad("needs a count up to 100000");
    if (name == "numbers") return isJsonNumberText(arg) ? (f.rewrite.numbers = arg, true) : bad("needs a JSON number");
    // The actions from here on are plain switches. An unknown name with a value also stops here
    // and is told that it takes no value.
    if (hasArg) return bad("takes no value");
    // The assignment itself yields true, so it sets the flag and reports success at once.
    if (name == "empty") return f.empty = true;
    if (name == "redirect") return f.redirect = true;
    if (name == "badutf8") return f.rewrite.badUtf8 = true;
    if (name == "bigpicture") return f.rewrite.bigPicture = true;
    if (name == "drop") return f.drop = true;
    if (name == "truncate") return f.truncate = true;
    if (name == "notjson") return f.notJson = true;
    if (name == "wrongshape") return f.wrongShape = true;
    return bad("unknown action");
}

}  // namespace

std::optional<Fault> parseFault(const std::string& text, std::string* error) {
    // Patterns may hold '=' of a query; actions never do.
    const auto eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        if (error) *error = "fault '" + text + "': expected PATTERN=ACTION[,ACTION...]";
        return std::nullopt;
    }
    Fault f;
    f.pattern = text.substr(0, eq);
    const std::string actions = text.substr(eq + 1);
    size_t start = 0;
    // The <= lets a trailing comma count as an empty last action: for "drop," start reaches 5, the
    // length, and applyAction refuses the empty name. With < the comma would pass unnoticed.
    while (start <= actions.size()) {
        const auto comma = actions.find(',', start);
        const std::string action = actions.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!applyAction(f, action, error)) return std::nullopt;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return f;
}

// The whole text must match, and '*' stands for any run of characters, including none and
// including slashes. A '?' is an ordinary character here.
bool globMatch(const std::string& pattern, const std::string& text) {
    // Iterative wildcard match with one backtrack point: linear in practice, no recursion.
    size_t p = 0, t = 0, starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p, ++t;
        } else if (starP != std::string::npos) {
            // After a mismatch the last '*' takes one more character and matching resumes behind
            // it. With "a*bc" and "abbc" the star first takes nothing, fails at the second b, then
            // takes the first b and matches the rest.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up, so the pattern matches only if nothing but stars was left of it.
    return p == pattern.size();
}

void FaultPlan::add(Fault f) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(std::move(f));
}

void FaultPlan::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

size_t FaultPlan::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_.size();
}

std::optional<Fault> FaultPlan::take(const std::string& path, const std::string& pathAndQuery) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Fault& f : faults_) {
        // A used-up fault stays in the list, and in size(), but is passed over, so a later fault
        // with a matching pattern gets its turn.
        if (f.times == 0) continue;
        // Only a pattern that holds a '?' is compared with the query as well; others match
        // whatever the query is.
        const bool withQuery = f.pattern.find('?') != std::string::npos;
        if (!globMatch(f.pattern, withQuery ? pathAndQuery : path)) continue;
        // Negative counts are not reduced, so such a fault applies without limit.
        if (f.times > 0) --f.times;
        // Returns a copy made under the lock, with the count already lowered; the caller's use of
        // it does not touch the list.
        return f;
    }
    return std::nullopt;
}

}  // namespace catalog
