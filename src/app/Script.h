#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Keys.h"

// An automation script: one command a line, "#" starts a comment.
//   key back|menu|enter|up|down|left|right    wait SECONDS    idle
//   shot FILE.png    dump FILE.json    quit
struct ScriptCommand {
    enum class Kind { Key, Wait, Idle, Shot, Dump, Quit } kind;
    engine::Key key = engine::Key::Enter;
    double seconds = 0;
    std::string file;
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error; // names the line of the first bad command
};

ParsedScript parseScript(const std::string& text, const std::string& name);

// A script is a short list of commands: anything larger is not one.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Reads a script file whole. Only a regular file of at most kMaxScriptBytes is read (a
// folder, a device or a pipe is refused); on failure `error` says why and false is returned.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// What a script drives.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void pressKey(engine::Key key) = 0;
    virtual void runFor(double seconds) = 0;
    virtual void runUntilIdle() = 0;
    virtual bool screenshot(const std::string& file) = 0;
    virtual bool dumpTo(const std::string& file) = 0;
    virtual bool ended() const = 0;
};

// Runs the commands in order; stops at "quit" or when the program ends. Returns an error
// text for a command that failed (a shot that could not be written), else empty.
std::string runScript(const ParsedScript& script, ScriptTarget& target);
