// Writes the seed corpus of every fuzz target and the dictionary of reply members, from the
// demo catalogue's real replies and the portal's own formats, into the folder it is given:
//   <folder>/<target>/<seed>   and   <folder>/replies.dict
// Made at build time, so that the seeds follow the catalogue and nothing binary is kept.
#include <cctype>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "FuzzService.h"
#include "ReplyScenarios.h"
#include "catalog/UpdatePackage.h"
#include "platform/Json.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Root of the corpus. main() sets it before the first seed is written, and write() and
// dictionary() put their files below it.
fs::path out;

// A seed of the same name is overwritten, so names must differ within one target.
void write(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary | std::ios::trunc) << bytes;
}

// The input format of the harness: the bytes, then a NUL, the variant and the keys.
std::string withKeys(const std::string& body, int variant, const std::string& keys) {
    // The NUL is added as a char, since a "\0" literal would append nothing. Body "{}", variant 1
    // and keys "de" give "{}", NUL, "1de". The reader takes a single digit, so the variant must
    // stay below 10.
    return body + '\0' + std::to_string(variant) + keys;
}

// Makes a file name of a description: "a movie's actors" becomes "a-movie-s-actors". The cast is
// needed because isalnum is undefined for negative char values.
std::string slug(const std::string& what) {
    std::string s;
    for (char c : what) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return s;
}

// Every member name of every reply, for the dictionary.
void collectMembers(const json& value, std::set<std::string>& names) {
    // Names are taken at every depth, and the set drops repeats and keeps them sorted, so the
    // dictionary comes out in a stable order. Plain values end the recursion.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            names.insert(key);
            collectMembers(member, names);
        }
    } else if (value.is_array()) {
        for (const auto& item : value) collectMembers(item, names);
    }
}

// A shape input of the reply_shapes target: PREFIX REPEAT*count MIDDLE CLOSE*count SUFFIX.
std::string shape(const std::string& scenario, int variant, long count, const std::string& prefix,
                  const std::string& repeat, const std::string& middle, const std::string& close,
                  const std::string& suffix) {
    // Only the recipe is stored, so the seed stays small however large the reply it stands for.
    // Count 3 with "[", "0" and "]" describes "[[[0]]]" between prefix and suffix.
    return scenario + " " + std::to_string(variant) + " " + std::to_string(count) + "\n" + prefix + "\n" + repeat +
           "\n" + middle + "\n" + close + "\n" + suffix;
}

// The reply's text split around one member's value, which `replace` names: the text before
// it and the text after it.
std::pair<std::string, std::string> around(json reply, const std::function<json*(json&)>& replace) {
    // The reply is taken by value, so the mark and whatever `replace` adds stay in this copy. The
    // returned pointer must point into it.
    json* at = replace(reply);
    // With nothing to replace both halves are empty; callers test the first half to skip the seed.
    if (!at) return {};
    // Holds no character that JSON escapes, so it appears unchanged in the text and can be
    // searched for.
    const std::string mark = "@@fuzz-seed-mark@@";
    *at = mark;
    const std::string text = platform::toJsonText(reply);
    const auto found = text.find("\"" + mark + "\"");
    if (found == std::string::npos) return {};
    // The 2 covers the mark's own quotes, so neither half keeps them. A caller that puts text
    // there must bring its quotes along, while a list or number goes in as it is.
    return {text.substr(0, found), text.substr(found + mark.size() + 2)};
}

// The first text member whose name holds "name", looking through objects and the first
// item of each list.
json* firstName(json& value) {
    // Returns a pointer into the value passed in, or null when there is no such member, so that
    // value must outlive its use. An empty list ends the search on its branch.
    if (value.is_array()) return value.empty() ? nullptr : firstName(value[0]);
    if (!value.is_object()) return nullptr;
    // An object's own members are tried before its nested ones, so a name near the top wins over a
    // deeper one. Keys are compared in lower case: "video_name" and "videoName" both match.
    for (auto& [key, member] : value.items()) {
        std::string lower;
        for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (member.is_string() && lower.find("name") != std::string::npos) return &member;
    }
    for (auto& [key, member] : value.items())
        if (json* found = firstName(member)) return found;
    return nullptr;
}

void replySeeds(fuzzing::FuzzService& service, std::set<std::string>& members) {
    catalog::CatalogService& catalogue = service.catalogue();
    // Asks the catalogue directly instead of over HTTP. Nothing is percent-decoded here, so the
    // seed addresses carry their values, Chinese text included, as raw UTF-8.
    auto reply = [&](const std::string& pathAndQuery) {
        const auto mark = pathAndQuery.find('?');
        catalog::Query query;
        if (mark != std::string::npos) {
            std::string rest = pathAndQuery.substr(mark + 1);
            // For "id=5&index=1" the first pair ends at 4 and the second starts at 5 and ends at
            // 12, the size. `at` then becomes 13, which ends the loop.
            for (std::size_t at = 0; at <= rest.size();) {
                std::size_t amp = rest.find('&', at);
                if (amp == std::string::npos) amp = rest.size();
                const std::string pair = rest.substr(at, amp - at);
                const auto eq = pair.find('=');
                // A pair without "=" becomes a key with an empty value, as substr(0, npos) takes
                // the whole pair. emplace leaves the choice of keeping repeated keys to the
                // container.
                query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
                at = amp + 1;
            }
        }
        return catalogue.handle(pathAndQuery.substr(0, mark), query, fuzzing::FuzzService::kBase).bytes();
    };

    for (const fuzzing::ReplyScenario& scenario : fuzzing::replyScenarios(catalogue.catalogue())) {
        for (std::size_t v = 0; v < scenario.variants.size(); ++v) {
            const fuzzing::ReplyVariant& variant = scenario.variants[v];
            const std::string body = reply(variant.seedAddress);
            auto decoded = platform::parseJson(body);
            // Stops the program with an error, since the steps below need the decoded reply for
            // the member names and the shapes.
            if (!decoded) {
                std::fprintf(stderr, "portal-fuzz-seeds: the catalogue's reply for %s does not decode\n",
                             variant.seedAddress.c_str());
                std::exit(1);
            }
            collectMembers(*decoded, members);
            const int n = static_cast<int>(v);
            write(scenario.name, std::to_string(v) + "-" + slug(variant.what), withKeys(body, n, variant.keys));
            // Further key sequences are numbered from 2, the unnumbered seed above being the
            // first.
            for (std::size_t k = 0; k < variant.moreKeys.size(); ++k)
                write(scenario.name, std::to_string(v) + "-" + slug(variant.what) + "-" + std::to_string(k + 2),
                      withKeys(body, n, variant.moreKeys[k]));
            // Without a NUL the input names neither variant nor keys, so variant 0 runs with the
            // keys of its own table entry.
            if (v == 0) write(scenario.name, "plain", body);

            // The same reply nested 100 000 deep in a member of its own, (for lists) its first
            // item a thousand times, and its first name a megabyte long, through the shape
            // target.
            const auto [before, after] = around(*decoded, [](json& r) -> json* {
                // Only an object can take an extra member, so a reply of another kind gets no deep
                // seed. The null is a placeholder that around() overwrites with its mark.
                if (!r.is_object()) return nullptr;
                r["deep"] = nullptr;
                return &r["deep"];
            });
            if (!before.empty())
                write("reply_shapes", scenario.name + "-" + std::to_string(v) + "-deep",
                      shape(scenario.name, n, 100000, before, "[", "0", "]", after));
            // Picks the list to widen: "data" itself, or else the first non-empty list directly
            // inside it. Without one no wide seed is written.
            const auto [head, tail] = around(*decoded, [](json& r) -> json* {
                if (!r.is_object() || !r.contains("data")) return nullptr;
                json& data = r["data"];
                if (data.is_array() && !data.empty()) return &data;
                if (data.is_object())
                    for (auto& [key, member] : data.items())
                        if (member.is_array() && !member.empty()) return &member;
                return nullptr;
            });
            if (!head.empty()) {
                const json* items = nullptr;
                // Makes the same choice as the function above, so that the repeated item comes
                // from the list that was cut out. A non-empty head already proves that such a list
                // exists and has a first item.
                json copy = *decoded;
                if (copy["data"].is_array()) items = &copy["data"];
                else
                    for (auto& [key, member] : copy["data"].items())
                        if (!items && member.is_array() && !member.empty()) items = &member;
                // The item is repeated 1000 times with a comma and once more without, which makes
                // 1001 items and leaves no comma before the closing bracket.
                const std::string item = platform::toJsonText((*items)[0]);
                write("reply_shapes", scenario.name + "-" + std::to_string(v) + "-wide",
                      shape(scenario.name, n, 1000, head + "[", item + ",", item, "", "]" + tail));
            }
            // The character takes three bytes in UTF-8, so 350000 of them make 1050000 bytes. The
            // quotes are written back here because around() cut them off with the mark.
            const auto [lead, rest] = around(*decoded, [](json& r) { return firstName(r); });
            if (!lead.empty())
                write("reply_shapes", scenario.name + "-" + std::to_string(v) + "-long",
                      shape(scenario.name, n, 350000, lead + "\"", "长", "", "", "\"" + rest));
        }
    }
}

// One dictionary entry: the bytes quoted, with quotes, backslashes and every byte outside
// printable ASCII escaped as libFuzzer reads them.
std::string entry(const std::string& bytes) {
    std::string e = "\"";
    // Read as unsigned char, so that bytes from 0x80 up compare as large values and print as two
    // hex digits: 0xFF becomes \xFF. A signed char would be negative and print as more digits.
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            e += '\\';
            e += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            e += hex;
        } else {
            e += static_cast<char>(c);
        }
    }
    return e + "\"";
}

// A version reply offering the fuzz service's own patch, which verifies: the whole road
// through the download, the signature and the unpacking.
void versionSeed(fuzzing::FuzzService& service) {
    // Built from the fuzz service's patch() rather than asked of the catalogue, so the reply
    // describes the very bytes that answer() sends for the patch's path.
    const catalog::Replies replies(service.catalogue().catalogue(), fuzzing::FuzzService::kBase);
    const json reply = replies.version(fuzzing::FuzzService::offer(), fuzzing::FuzzService::patch());
    write("version", "verified", withKeys(platform::toJsonText(reply), 0, "erle"));
}

void dictionary(const std::set<std::string>& members) {
    std::ofstream dict(out / "replies.dict", std::ios::trunc);
    dict << "# Member names of the demo catalogue's replies, and values that replies get wrong.\n";
    // Quoted twice: toJsonText() adds the quotes a member has in a reply, and entry() escapes
    // those and adds the dictionary's own. The name data is written as "\"data\"".
    for (const std::string& name : members) dict << entry(platform::toJsonText(name)) << "\n";
    for (const char* token :
         {"null", "true", "false", "{}", "[]", "0", "-1", "2147483648", "-2147483649", "9223372036854775807",
          "9223372036854775808", "18446744073709551616", "-9223372036854775809", "1e308", "1e309", "-0", "0.5",
          "\"\"", "\"\\u0000\"", "\"\\ud800\"", "\"http://\"", "\"https://\"", "\"Common/ImgReady.png\"",
          "\"../\"", "\"%s\"", "\xff", "\xc3\x28", "\xe4\xb8"})
        dict << entry(token) << "\n";
}

void storeSeeds(const catalog::Catalogue& cat) {
    // Rows as the detail scenes write them: an action entry and a title record per title.
    std::string rows;
    // Runs on across the classes. It rotates the action types, so a class with three titles gets
    // one of each, and it makes the times differ: the fourth title gets 1700000003.
    int n = 0;
    const char* types[] = {"history", "favorit", "subscri"};
    const std::pair<catalog::ContentClass, const char*> classes[] = {
        {catalog::ContentClass::Movie, "dianying"},      {catalog::ContentClass::Series, "dianshiju"},
        {catalog::ContentClass::Animation, "classDongman"}, {catalog::ContentClass::Variety, "classZongyi"},
        {catalog::ContentClass::Live, "classZhibo"}};
    for (const auto& [cls, word] : classes) {
        int taken = 0;
        for (const catalog::Title* t : cat.ofClass(cls)) {
            // At most three titles per class keep the seed short.
            if (++taken > 3) break;
            const json record = {{"video_id", t->id},
                                 {"video_name", t->name},
                                 {"img", std::string(fuzzing::FuzzService::kBase) + "/img/266x400/poster/" +
                                             std::to_string(t->id) + ".jpg"},
                                 {"totle", t->episodes},
                                 {"class", static_cast<int>(cls) + 1}};
            // Key and value are separated by a tab. The title's id ties the two rows together: it
            // ends the key of both the "cache:" row and the action row.
            rows += "cache:" + std::to_string(t->id) + "\t" + platform::toJsonText(record) + "\n";
            rows += std::string(types[n % 3]) + ":" + word + ":" + std::to_string(t->id) + "\t" +
                    std::to_string(1700000000 + n) + "\n";
            ++n;
        }
    }
    // A row whose key is a bare number, with neither the "cache:" form nor the three parts of an
    // action.
    rows += "1234567890\t{\"time\":1700000000}\n";
    write("store_query", "records", rows);
    write("store_query", "records-keys", withKeys(rows, 0, "ddrdrrdlleuu"));
    // Rows that break the forms above: an id as text and a name as a number, an empty class word,
    // an empty id, and an id too large for 64 bits.
    write("store_query", "odd",
          "history:dianying:1\t1700000001\ncache:1\t{\"video_id\":\"1\",\"video_name\":5,\"class\":99}\n"
          "history::2\t1\nhistory:dianying:\t2\nsubscri:dianshiju:99999999999999999999\t3\n");
}

void userDefaultSeeds() {
    // The two lists are stored as text inside JSON strings, so they are decoded separately from
    // the object around them.
    const std::string settled = R"({"isSettingUp":true,"Upcontent1":"[1,2,1,1]","Upcontent2":"[2,1,1,1]"})";
    write("user_defaults", "settled", settled);
    write("user_defaults", "settled-keys", withKeys(settled, 0, "ddrrdlrdrrurd"));
    write("user_defaults", "play", withKeys(settled, 1, "de"));
    // Swaps the types, with 1 for true and a real list where text belongs, and puts negative,
    // large and exponent numbers into the other list.
    write("user_defaults", "odd", R"({"isSettingUp":1,"Upcontent1":[1,2],"Upcontent2":"[9,-1,0,1e9]"})");
}

void scriptSeeds(const fs::path& source) {
    std::ifstream demo(source / "scripts" / "demo.script", std::ios::binary);
    write("script", "demo", {std::istreambuf_iterator<char>(demo), std::istreambuf_iterator<char>()});
    // Has each key name and command once, plus a comment behind a command, a blank line and a line
    // holding only a comment. "quit" stands last so that it cannot cut off the others.
    write("script", "every-command",
          "key back\nkey menu\nkey enter # comment\nkey up\nkey down\nkey left\nkey right\nwait 0.25\nidle\n"
          "shot a.png\ndump b.json\n\n   # only a comment\nquit\n");
}

// The tar inside a tar.gz, so that the fuzzer also meets the tar headers unwrapped.
std::string gunzip(const std::string& bytes) {
    z_stream z{};
    // 15 asks for the largest window and the added 16 makes zlib expect a gzip header instead of a
    // zlib one.
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    // Hides the corpus folder of the same name inside this function.
    std::string out;
    char buffer[1 << 14];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    int r = Z_OK;
    // Each round empties one buffer into the result. The loop ends at the end of the stream or on
    // an error, and input that stops early ends it too, because inflate then reports that it can
    // make no progress.
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    // A partly unpacked archive is dropped, so the result is either complete or empty.
    return r == Z_STREAM_END ? out : std::string();
}

void archiveSeeds() {
    const std::vector<catalog::ArchiveEntry> pictures = {{"Common", "", catalog::ArchiveEntry::Kind::Folder},
                                                         {"Common/ImgReady.png", "\x89PNG\r\n\x1a\n"},
                                                         {"loading/loading_01.png", "picture"}};
    // The same entries go out as a gzipped tar, a zip and a bare tar, so the seeds differ in their
    // wrapping and not in their content.
    write("patch_unpack", "patch.tar.gz", catalog::makePatchArchive("1.0.1", pictures));
    write("patch_unpack", "patch.zip", catalog::makePatchArchive("1.0.1", pictures, true));
    write("patch_unpack", "patch.tar", gunzip(catalog::makePatchArchive("1.0.1", pictures)));
    for (const std::string& name : {"dotdot", "absolute", "symlink", "hardlink", "device", "huge", "truncated"}) {
        // A name that the catalogue does not know as a fault is passed over without a seed.
        const auto fault = catalog::parseUpdateFault(name);
        if (fault) write("patch_unpack", name, catalog::makeHostilePatch(*fault, "1.0.1"));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: portal-fuzz-seeds OUTPUT-FOLDER SOURCE-FOLDER\n");
        return 2;
    }
    out = argv[1];
    // Clears the folder first, so that seeds of renamed or dropped variants do not linger.
    // Everything already in it is deleted, so it must be a folder kept for the corpus alone.
    fs::remove_all(out);
    fs::create_directories(out);
    // The picture can be empty because the seeds are made from the catalogue directly and no
    // picture is requested.
    fuzzing::FuzzService service("");
    std::set<std::string> members;
    // Must run before dictionary(), as it fills the set of member names written there.
    replySeeds(service, members);
    versionSeed(service);
    dictionary(members);
    storeSeeds(service.catalogue().catalogue());
    userDefaultSeeds();
    scriptSeeds(argv[2]);
    archiveSeeds();
    return 0;
}
