// Automation scripts, as `portal --script` reads, parses and runs them.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Script.h"

namespace {

// Records what a script asks for without doing any of it: a fuzzed "wait 86400" must not
// run a day of frames.
struct RecordingTarget : ScriptTarget {
    void pressKey(engine::Key key) override { seen.push_back(engine::keyName(key)); }
    void runFor(double seconds) override { seen.push_back("wait " + std::to_string(seconds)); }
    void runUntilIdle() override { seen.push_back("idle"); }
    // Nothing is written; success depends on the name alone.
    bool screenshot(const std::string& file) override { return !file.empty(); }
    bool dumpTo(const std::string& file) override { return !file.empty(); }
    bool ended() const override { return false; }
    std::vector<std::string> seen;
};

// Aborting is what makes the fuzzer record the input as a failure, so each broken rule ends here.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "script: %s\n", why.c_str());
    std::abort();
}

// The command written back as a script line.
std::string line(const ScriptCommand& c) {
    char seconds[64];
    switch (c.kind) {
    case ScriptCommand::Kind::Key: return std::string("key ") + engine::keyName(c.key);
    // Seventeen significant digits bring any finite double back exactly, which the comparison
    // after the second parse relies on: 0.1 is written as 0.10000000000000001 and reads as the
    // same value.
    case ScriptCommand::Kind::Wait: std::snprintf(seconds, sizeof seconds, "%.17g", c.seconds); return std::string("wait ") + seconds;
    case ScriptCommand::Kind::Idle: return "idle";
    case ScriptCommand::Kind::Shot: return "shot " + c.file;
    case ScriptCommand::Kind::Dump: return "dump " + c.file;
    case ScriptCommand::Kind::Quit: return "quit";
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript parsed = parseScript(text, "fuzz.script");
    // A script is taken whole or not at all: an error must come with an empty command list.
    if (!parsed.error.empty() && !parsed.commands.empty()) fail("a script with an error kept its commands");

    // What was accepted reads back the same when written out again.
    std::string written;
    for (const ScriptCommand& c : parsed.commands) {
        // The finite test comes first because a NaN compares false with both bounds and would slip
        // past them. Exactly 0 and exactly 86400 are in range.
        if (c.kind == ScriptCommand::Kind::Wait && (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 86400))
            fail("a wait of " + std::to_string(c.seconds) + " seconds was accepted");
        // Names are written back unquoted, as in "shot FILE", so none may be empty or hold a
        // space, tab, newline or '#'.
        if ((c.kind == ScriptCommand::Kind::Shot || c.kind == ScriptCommand::Kind::Dump) &&
            (c.file.empty() || c.file.find_first_of(" \t\n#") != std::string::npos))
            fail("a file name \"" + c.file + "\" was accepted");
        written += line(c) + "\n";
    }
    const ParsedScript again = parseScript(written, "written.script");
    // The counts must match before the loop below, which indexes both lists with one i. A script
    // that gave no commands is checked here too: the empty text must parse without an error.
    if (!again.error.empty() || again.commands.size() != parsed.commands.size()) fail("written back, it reads otherwise");
    for (std::size_t i = 0; i < parsed.commands.size(); ++i) {
        const ScriptCommand &a = parsed.commands[i], &b = again.commands[i];
        if (a.kind != b.kind || a.key != b.key || a.seconds != b.seconds || a.file != b.file)
            fail("command " + std::to_string(i + 1) + " reads otherwise written back: " + line(a));
    }

    RecordingTarget target;
    // The target answers true for any named file and the names were checked above, so it gives the
    // run no cause to fail.
    const std::string error = runScript(parsed, target);
    if (!error.empty()) fail("running it failed: " + error);

    // Read from a file, as the program reads it, it parses the same.
    static const std::string path = [] {
        // An unset or empty TMPDIR falls back to /tmp. The process id keeps fuzzers running side
        // by side off each other's file, and being static, one path serves all inputs of a
        // process.
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/portal-fuzz-script-" + std::to_string(getpid());
    }();
    // The stream is a temporary, closed and flushed at the end of this statement, before the file
    // is read. Truncating keeps the tail of a longer earlier input out.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string read, readError;
    if (!readScriptFile(path, read, readError)) {
        // Only a text longer than kMaxScriptBytes may be refused; one of exactly that size must be
        // read.
        if (text.size() <= kMaxScriptBytes) fail("a script of " + std::to_string(text.size()) + " bytes was refused: " + readError);
    } else if (read != text) {
        fail("the file reads otherwise than it was written");
    }
    return 0;
}
