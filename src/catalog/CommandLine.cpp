#include "catalog/CommandLine.h"

#include "catalog/SigningKey.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace catalog {

namespace {

// Takes plain decimal digits only, so a sign, a space or an empty text is refused. The limit of 19
// characters is the length of 9223372036854775807, the largest 64-bit signed value. *out is
// written only on success.
bool number(const std::string& s, long long lo, long long hi, long long* out) {
    if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// "ID=N": a title id and its number of episodes.
bool parseEpisodeTotal(const std::string& s, std::map<int, int>* totals) {
    // Splits at the first '='; a second one would land in the count and fail as a non-digit.
    // "20001=30" sets 30 episodes for title 20001, and a later entry for the same title replaces
    // it. Both numbers are checked before the map is touched, and their limits fit an int.
    const auto eq = s.find('=');
    long long id = 0, total = 0;
    if (eq == std::string::npos || !number(s.substr(0, eq), 1, 1000000000, &id) ||
        !number(s.substr(eq + 1), 0, 1000000, &total))
        return false;
    (*totals)[static_cast<int>(id)] = static_cast<int>(total);
    return true;
}

}  // namespace

std::string usage() {
    return "usage: portal-catalog [options]\n"
           "  --port N             port to listen on (default 8090, where the portal looks; 0 picks a free one)\n"
           "  --bind ADDR          address to listen on (default 127.0.0.1)\n"
           "  --port-file FILE     write the port to FILE once listening\n"
           "  --seed N             catalogue seed (default 20140601); the same seed, the same catalogue\n"
           "  --threads N          worker threads answering requests (default 16)\n"
           "  --public-base URL    scheme and host for picture and media addresses (default: as reached)\n"
           "  --offer-version V    version that the version address reports (default 1.0.0)\n"
           "  --force-update       report the offered version as a forced update\n"
           "  --update-key-file F  sign update files with the private seed (64 hex digits) in F\n"
           "                       (default: a fresh key pair at every start)\n"
           "  --public-key-file F  write the signing key's public half (hex) to F\n"
           "  --zip-patch          offer the patch as a zip archive (default tar.gz)\n"
           "  --update-fault KIND  spoil the offered update: " + updateFaultNames() + "\n"
           "  --fault PATTERN=ACTIONS\n"
           "                       fault on matching addresses; repeatable. PATTERN uses * and\n"
           "                       matches the path, or path and query when it holds a '?'.\n"
           "                       ACTIONS, comma-separated: delay:MS status:CODE drop truncate\n"
           "                       notjson wrongshape stall[:MS] drip[:MS] empty redirect\n"
           "                       badutf8 longtitle:BYTES manytiles:N numbers:NUMBER\n"
           "                       bigpicture times:N\n"
           "                       e.g. --fault '/api/android/lists/*=status:503,times:1'\n"
           "  --episode-total ID=N the episode-total address reports N episodes for title ID\n"
           "                       (repeatable), so that a saved series shows as changed\n"
           "  --media-file FILE    serve FILE (a video) at every clip address instead of the made clips\n"
           "  --help               this text\n";
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
    CommandLine cl;
    cl.server.port = 8090;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* v) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *v = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--port") {
            if (!value(&v)) return false;
            if (!number(v, 0, 65535, &n)) return *error = "--port needs 0-65535", false;
            cl.server.port = static_cast<int>(n);
        } else if (a == "--bind") {
            if (!value(&cl.server.bind)) return false;
        } else if (a == "--port-file") {
            if (!value(&cl.portFile)) return false;
        } else if (a == "--seed") {
            if (!value(&v)) return false;
            if (!number(v, 0, 9223372036854775807LL, &n)) return *error = "--seed needs a whole number", false;
            cl.server.seed = static_cast<uint64_t>(n);
        } else if (a == "--threads") {
            if (!value(&v)) return false;
            if (!number(v, 1, 256, &n)) return *error = "--threads needs 1-256", false;
            cl.server.threads = static_cast<int>(n);
        } else if (a == "--public-base") {
            if (!value(&cl.server.publicBase)) return false;
            if (cl.server.publicBase.rfind("http://", 0) != 0) return *error = "--public-base must start with http://", false;
            while (!cl.server.publicBase.empty() && cl.server.publicBase.back() == '/') cl.server.publicBase.pop_back();
        } else if (a == "--offer-version") {
            if (!value(&cl.server.offer.version)) return false;
        } else if (a == "--force-update") {
            cl.server.offer.force = true;
        } else if (a == "--update-key-file") {
            if (!value(&v)) return false;
            std::ifstream in(v);
            std::stringstream text;
            text << in.rdbuf();
            if (!in || !SigningKey::fromSeedHex(text.str()))
                return *error = "--update-key-file needs a readable file holding a 64-digit hex seed", false;
            cl.server.offer.keySeedHex = text.str();
        } else if (a == "--public-key-file") {
            if (!value(&cl.publicKeyFile)) return false;
        } else if (a == "--zip-patch") {
            cl.server.offer.zipPatch = true;
        } else if (a == "--update-fault") {
            if (!value(&v)) return false;
            auto fault = parseUpdateFault(v);
            if (!fault) return *error = "--update-fault needs one of: " + updateFaultNames(), false;
            cl.server.offer.fault = *fault;
        } else if (a == "--episode-total") {
            if (!value(&v)) return false;
            if (!parseEpisodeTotal(v, &cl.server.episodeTotals))
                return *error = "--episode-total needs ID=N with a title id and a number of episodes", false;
        } else if (a == "--media-file") {
            if (!value(&cl.server.mediaFile)) return false;
            if (!std::ifstream(cl.server.mediaFile, std::ios::binary)) return *error = "--media-file needs a readable file", false;
        } else if (a == "--fault") {
            if (!value(&v)) return false;
            auto f = parseFault(v, error);
            if (!f) return false;
            cl.server.faults.push_back(*f);
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    *out = std::move(cl);
    return true;
}

}  // namespace catalog
