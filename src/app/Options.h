#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The portal's settings. Each comes from a command-line option, else from an environment
// variable, else from its default; `--help` lists them all.
struct Options {
    std::string serviceUrl = "http://127.0.0.1:8090"; // REQUEST_HEAD: scheme and host, no trailing "/"
    std::string dataDir; // WritablePath
    std::string resourceDir; // where the shipped pictures are
    std::string playerCommand; // empty or "builtin": the portal's own player; else a command, e.g. "mpv --fs"
    std::string deviceId; // overrides the network card's address as the device id
    int debug = 0; // DEBUG
    int platform = 0; // PLATFORM
    bool headless = false;
    bool fullscreen = false;
    std::string present = "auto"; // how frames reach a window: auto, surface or renderer
    bool tracePresent = false; // log each present and the time from a key to it
    bool virtualTime = false;
    std::string script; // automation script to run, then quit
    std::string logFile;
    bool checkUpdate = false; // start-up asks the content service for a newer version first
    std::string updateKey; // Ed25519 public key, hex, that updates must be signed with
    std::string installerCommand; // installs a full update package, given as its last argument
    std::string traceFile; // a timeline of keys, frames and requests (Chrome trace-event JSON)
    std::string control; // "[ADDR:]PORT" of the control server; empty: no control server
    std::string controlToken; // what control requests must carry; empty: a token file, where needed
    bool help = false;
};

struct OptionsResult {
    Options options;
    std::string error; // non-empty when the command line was wrong
};

// `environment` looks a variable up (std::getenv in the program, a table in tests).
OptionsResult parseOptions(const std::vector<std::string>& args,
                           const std::function<std::optional<std::string>(const std::string&)>& environment);
// `shippedPictures`, when given, is shown as --res's default (where this program looks).
std::string optionsHelp(const std::string& shippedPictures = {});
