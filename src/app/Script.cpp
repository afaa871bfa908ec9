/*
 * Turns script text into a list of commands and plays them in order on a ScriptTarget. Parsing
 * finishes before anything runs, so a mistake in the last line keeps even the first key from being
 * pressed. A failed parse leaves no commands, and running that would look like success, so callers
 * must check the parse error first.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool keyFromName(const std::string& name, engine::Key& key) {
    const auto named = engine::keyNamed(name);
    if (named) key = *named;
    return named.has_value();
}

} // namespace

ParsedScript parseScript(const std::string& text, const std::string& name) {
    ParsedScript out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        out.error = name + ":" + std::to_string(number) + ": " + why + ": " + line;
        out.commands.clear();
    };
    while (std::getline(in, line)) {
        ++number;
        // Without a "#", find() gives npos and substr() keeps the whole line. The cut falls
        // anywhere, so a file name cannot contain "#".
        std::string body = line.substr(0, line.find('#'));
        std::istringstream words(body);
        std::string verb, arg, extra;
        // Splitting on whitespace also drops the "\r" of CRLF files, which the binary read keeps.
        // A third word is enough to prove there are too many.
        words >> verb >> arg >> extra;
        if (verb.empty()) continue;
        if (!extra.empty()) return fail("too many words"), out;
        ScriptCommand c{};
        c.line = number;
        if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            if (!keyFromName(arg, c.key)) return fail("unknown key"), out;
        } else if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), c.seconds);
            // "1.5s" parses as 1.5 but stops at the "s", so the end check rejects it. from_chars
            // accepts "nan", which would pass both range comparisons, hence isfinite.
            if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || !std::isfinite(c.seconds) ||
                c.seconds < 0 || c.seconds > 86400)
                return fail("wait needs a number of seconds"), out;
        } else if (verb == "idle" || verb == "quit") {
            c.kind = verb == "idle" ? ScriptCommand::Kind::Idle : ScriptCommand::Kind::Quit;
            if (!arg.empty()) return fail(verb + " takes no argument"), out;
        } else if (verb == "shot" || verb == "dump") {
            c.kind = verb == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Dump;
            if (arg.empty()) return fail(verb + " needs a file name"), out;
            c.file = arg;
        } else {
            return fail("unknown command \"" + verb + "\""), out;
        }
        out.commands.push_back(c);
    }
    return out;
}

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot read script " + path + ": no such file";
        return false;
    }
    // A directory, pipe or device is refused before opening, since opening or reading a pipe could
    // block.
    if (!fs::is_regular_file(status)) {
        error = "cannot read script " + path + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    // Read one byte past the limit, so that a file that grows while it is read is caught too.
    std::string buffer(kMaxScriptBytes + 1, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here; only
    // badbit means a read error.
    if (in.bad()) {
        error = "cannot read script " + path;
        return false;
    }
    auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxScriptBytes) {
        error = "script " + path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    buffer.resize(got);
    // Assigned only on success, so a failed read leaves the caller's text as it was.
    text = std::move(buffer);
    return true;
}

std::string runScript(const ParsedScript& script, ScriptTarget& target) {
    for (const auto& c : script.commands) {
        // Checked before each command, since a key or a wait may end the target; the remaining
        // commands are then skipped and the result still counts as success.
        if (target.ended()) break;
        switch (c.kind) {
        case ScriptCommand::Kind::Key: target.pressKey(c.key); break;
        case ScriptCommand::Kind::Wait: target.runFor(c.seconds); break;
        case ScriptCommand::Kind::Idle: target.runUntilIdle(); break;
        case ScriptCommand::Kind::Shot:
            if (!target.screenshot(c.file)) return "line " + std::to_string(c.line) + ": cannot write " + c.file;
            break;
        case ScriptCommand::Kind::Dump:
            if (!target.dumpTo(c.file)) return "line " + std::to_string(c.line) + ": cannot write " + c.file;
            break;
        case ScriptCommand::Kind::Quit: return {};
        }
    }
    return {};
}
