/*
 * Turns the environment and the command line into one checked Options, and prints the help from
 * the same table. A row of the table names an option's flag, its variable and the function that
 * stores its value, so both sources go through the same setter. Defaults are filled in first, then
 * the environment, then the arguments, and a later value overwrites an earlier one. The finished
 * values are checked only after that, so a bad variable of kind Text can still be put right by an
 * argument. The first error found ends the parsing.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/ControlAddress.h"
#include "platform/Signature.h"

namespace {

// Text is stored as given, Number must pass parseInt before it is stored, and Flag takes a value
// on the command line only after an equals sign.
enum class Kind { Text, Number, Flag };

// The setter is a plain function pointer, so the lambdas in the table can capture nothing. It
// cannot report a failure either: parseOptions has to check a number before calling it.
struct OptionInfo {
    const char* flag;
    const char* env;
    Kind kind;
    const char* what;
    const char* fallback; // shown in --help
    void (*set)(Options&, const std::string&);
};

// The whole text must be the number: "12x" is refused although 12 has by then been written to out.
// Empty text, a leading space or plus sign and a value too large for an int are refused too; "-1"
// is accepted.
bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Only empty text and these three words, in lower case, switch a flag off; other text switches it
// on.
bool truthy(const std::string& v) { return !(v.empty() || v == "0" || v == "false" || v == "no"); }

// A variable that is set but empty counts as not set, otherwise the folder would land directly
// under the root. The last resort is relative and is made absolute at the end of parseOptions.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/portal";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/portal";
    return "./portal-data";
}

// The order here is the order in the help. The fallback is only text for the reader: the real
// defaults are in Options and defaultDataDir, and the two must be changed together.
const OptionInfo kOptionInfos[] = {
    {"--service", "PORTAL_SERVICE", Kind::Text, "content service base address (REQUEST_HEAD)",
     "http://127.0.0.1:8090", [](Options& o, const std::string& v) { o.serviceUrl = v; }},
    {"--data", "PORTAL_DATA", Kind::Text, "data folder: store, downloaded pictures, patches (WritablePath)",
     "$XDG_DATA_HOME/portal or ~/.local/share/portal", [](Options& o, const std::string& v) { o.dataDir = v; }},
    {"--res", "PORTAL_RES", Kind::Text, "folder of the shipped pictures (Common/, loading/)",
     "the build's res folder", [](Options& o, const std::string& v) { o.resourceDir = v; }},
    {"--player", "PORTAL_PLAYER", Kind::Text,
     "builtin (the portal's own player) or a player command, the play address its last argument", "builtin",
     [](Options& o, const std::string& v) { o.playerCommand = v; }},
    {"--device-id", "PORTAL_DEVICE_ID", Kind::Text, "device id sent as mac", "the first network card's address",
     [](Options& o, const std::string& v) { o.deviceId = v; }},
    {"--debug", "PORTAL_DEBUG", Kind::Number, "debug level (DEBUG)", "0",
     [](Options& o, const std::string& v) { parseInt(v, o.debug); }},
    {"--platform", "PORTAL_PLATFORM", Kind::Number, "platform code (PLATFORM); 3 uses a fixed device id", "0",
     [](Options& o, const std::string& v) { parseInt(v, o.platform); }},
    {"--headless", "PORTAL_HEADLESS", Kind::Flag, "draw off-screen, no window", "off; on when there is no display",
     [](Options& o, const std::string& v) { o.headless = truthy(v); }},
    {"--fullscreen", "PORTAL_FULLSCREEN", Kind::Flag, "full-screen window", "off",
     [](Options& o, const std::string& v) { o.fullscreen = truthy(v); }},
    {"--present", "PORTAL_PRESENT", Kind::Text,
     "how frames reach the window: surface (no GPU), renderer (SDL's, for a GPU) or auto", "auto",
     [](Options& o, const std::string& v) { o.present = v; }},
    {"--trace-present", "PORTAL_TRACE_PRESENT", Kind::Flag,
     "log each present: its rectangles, its time, the time from the key it answers", "off",
     [](Options& o, const std::string& v) { o.tracePresent = truthy(v); }},
    {"--virtual-time", "PORTAL_VIRTUAL_TIME", Kind::Flag,
     "time advances only as the script says; requests finish at once", "off",
     [](Options& o, const std::string& v) { o.virtualTime = truthy(v); }},
    {"--script", "PORTAL_SCRIPT", Kind::Text, "run an automation script, then quit", "none",
     [](Options& o, const std::string& v) { o.script = v; }},
    {"--log", "PORTAL_LOG", Kind::Text, "also write the log to this file", "none",
     [](Options& o, const std::string& v) { o.logFile = v; }},
    {"--check-update", "PORTAL_CHECK_UPDATE", Kind::Flag, "look for a newer version before start-up goes on",
     "off", [](Options& o, const std::string& v) { o.checkUpdate = truthy(v); }},
    {"--update-key", "PORTAL_UPDATE_KEY", Kind::Text, "public key (64 hex digits) that updates must be signed with",
     "none: every update is refused", [](Options& o, const std::string& v) { o.updateKey = v; }},
    {"--installer", "PORTAL_INSTALLER", Kind::Text,
     "installer command for full packages; the package is its last argument", "none: full packages are not offered", [](Options& o, const std::string& v) { o.installerCommand = v; }},
    {"--trace", "PORTAL_TRACE", Kind::Text,
     "write a timeline of keys, frames and requests (Chrome trace JSON, for Perfetto)", "none",
     [](Options& o, const std::string& v) { o.traceFile = v; }},
    {"--control", "PORTAL_CONTROL", Kind::Text,
     "serve remote keys, the UI tree and screenshots over HTTP at [ADDR:]PORT (ADDR: 127.0.0.1)", "off",
     [](Options& o, const std::string& v) { o.control = v; }},
    {"--control-token", "PORTAL_CONTROL_TOKEN", Kind::Text,
     "token control requests must carry (Authorization: Bearer TOKEN)",
     "none on 127.0.0.1 and ::1, else one made in the data folder's control-token",
     [](Options& o, const std::string& v) { o.controlToken = v; }},
};

// Every request address starts with it: a scheme the client speaks, then a host, and
// nothing that would end or split an address.
bool isServiceAddress(const std::string& url) {
    // Stays empty when neither scheme matches, or when nothing follows the scheme, so one test
    // below covers both.
    std::string rest;
    for (const char* scheme : {"http://", "https://"})
        if (url.rfind(scheme, 0) == 0) rest = url.substr(std::string(scheme).size());
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    // Unsigned, because a plain char may be negative for bytes from 0x80 up, and these would then
    // count as control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '#' || c == '?') return false;
    return true;
}

// Taken against the folder the portal was started in, once, so that nothing later (the
// search paths, a change of folder) reads a relative name differently.
void makeAbsolute(std::string& path) {
    // Empty means not given, and later code tests for that; it must not turn into the current
    // folder.
    if (path.empty()) return;
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    // Dots are resolved in the text alone, without following links: "../data" given in /home/box
    // becomes /home/data. If the current folder cannot be found, the path stays as it was.
    if (!ec) path = absolute.lexically_normal().string();
}

} // namespace

// On an error the options hold whatever had been read by then, so the caller must look at the
// error before using them.
OptionsResult parseOptions(const std::vector<std::string>& args,
                           const std::function<std::optional<std::string>(const std::string&)>& environment) {
    OptionsResult result;
    Options& o = result.options;
    o.dataDir = defaultDataDir();
    for (const auto& info : kOptionInfos) {
        // A variable set to nothing still counts as given: an empty PORTAL_DEBUG is an error, and
        // an empty PORTAL_SERVICE replaces the default and fails the address check below.
        if (auto value = environment(info.env)) {
            int n = 0;
            if (info.kind == Kind::Number && !parseInt(*value, n)) {
                result.error = std::string(info.env) + " must be a whole number, not \"" + *value + "\"";
                return result;
            }
            info.set(o, *value);
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after it, so a wrong option beside it is still reported.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        // Split at the first equals sign, so the value may contain more of them: "--player=mpv
        // --volume=50" gives the player "mpv --volume=50".
        if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const OptionInfo* info = nullptr;
        for (const auto& s : kOptionInfos)
            if (name == s.flag) info = &s;
        if (!info) {
            result.error = "unknown option " + arg + " (see --help)";
            return result;
        }
        // A flag does not take the next argument: in "--headless 0" the 0 is read as an unknown
        // option. "--headless=0" switches off what the environment switched on.
        if (info->kind == Kind::Flag) {
            info->set(o, inlineValue ? value : "1");
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // Taken as it stands, even with a leading dash, so that "--debug -1" works. Moving i
            // on keeps the value from being read as an option itself.
            value = args[++i];
        }
        int n = 0;
        if (info->kind == Kind::Number && !parseInt(value, n)) {
            result.error = name + " must be a whole number, not \"" + value + "\"";
            return result;
        }
        info->set(o, value);
    }
    if (!isServiceAddress(o.serviceUrl)) {
        result.error = "the content service (--service, PORTAL_SERVICE) must be an http:// or https:// address with "
                       "a host, not \"" +
                       o.serviceUrl + "\"";
        return result;
    }
    while (!o.serviceUrl.empty() && o.serviceUrl.back() == '/') o.serviceUrl.pop_back();
    // Reached through "--data=" or an empty PORTAL_DATA, since the default is not empty.
    if (o.dataDir.empty() && !o.help) {
        // An empty folder would put the store and the downloads into the root folder.
        result.error = "the data folder (--data, PORTAL_DATA) must not be empty";
        return result;
    }
    // No key at all is allowed and means that updates are refused.
    if (!o.updateKey.empty() && !platform::isPublicKeyHex(o.updateKey)) {
        result.error = "the update key (--update-key, PORTAL_UPDATE_KEY) must be 64 hexadecimal digits";
        return result;
    }
    // Only the form is checked and the parsed address dropped; the portal parses the text again
    // when it starts the control server.
    if (!o.control.empty() && !parseControlAddress(o.control)) {
        result.error = "the control address (--control, PORTAL_CONTROL) must be [ADDR:]PORT (for example 8091, "
                       "0.0.0.0:8091 or [::1]:8091), not \"" +
                       o.control + "\"";
        return result;
    }
    // An empty token passes, as the choice of one is then left to the start of the control server.
    if (!o.controlToken.empty() && o.controlToken.size() < kMinControlTokenLength) {
        result.error = "the control token (--control-token, PORTAL_CONTROL_TOKEN) must have at least " +
                       std::to_string(kMinControlTokenLength) + " characters";
        return result;
    }
    // Pointers, so that the fields themselves are changed and not copies of them.
    for (std::string* path : {&o.dataDir, &o.resourceDir, &o.script, &o.logFile}) makeAbsolute(*path);
    if (o.present != "auto" && o.present != "surface" && o.present != "renderer")
        result.error = "the presentation (--present, PORTAL_PRESENT) must be auto, surface or renderer, not \"" +
                       o.present + "\"";
    return result;
}

// Each option takes two lines: the flag with its meaning, then the variable with the default.
std::string optionsHelp(const std::string& shippedPictures) {
    std::ostringstream out;
    out << "Usage: portal [options]\n\nA video portal for television set-top boxes, driven by the remote\n"
           "(arrows, Enter, Escape/Backspace for back, M for menu).\n\nOptions (environment variable; default):\n";
    for (const auto& s : kOptionInfos) {
        std::string flag = s.flag;
        if (s.kind != Kind::Flag) flag += s.kind == Kind::Number ? " N" : " VALUE";
        const std::string fallback =
            std::string(s.flag) == "--res" && !shippedPictures.empty() ? shippedPictures : s.fallback;
        // The flag is padded to 22 characters after an indent of 2, which puts the meaning in line
        // with the 24 spaces below it: "--debug N" has 9 characters and gets 13 spaces. A flag of
        // 22 or more still gets one space, as the subtraction would otherwise wrap round.
        out << "  " << flag << std::string(flag.size() < 22 ? 22 - flag.size() : 1, ' ') << s.what << "\n"
            << std::string(24, ' ') << "(" << s.env << "; " << fallback << ")\n";
    }
    // Written by hand because --help has no row in the table: the parser handles it before the
    // lookup.
    out << "  --help                show this list\n";
    return out.str();
}
