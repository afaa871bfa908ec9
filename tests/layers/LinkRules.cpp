/*
 * Parses CMake text into commands, collects from them the targets, aliases and links, and judges
 * each link by the rules in Layers. Control runs in two passes: reading fills shared maps and a
 * link list, and judging starts only after the last file is read, so a link may name a target or
 * alias added in a later file. Names are turned into places through the folder of the CMake file
 * that adds the target. Links between test places are also followed onward, because test libraries
 * pass on what they link.
 */
#include "LinkRules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Layers.h"

namespace layering {

namespace fs = std::filesystem;

namespace {

struct Command {
    std::string name; // in lower case, as CMake's command names are case-blind
    std::vector<std::string> args;
};

// Reads the commands of a CMake file: each name and its arguments, comments left out and
// quotes taken off.
class CommandReader {
public:
    explicit CommandReader(std::string text) : text_(std::move(text)) {}

    // Steps over whatever is neither a comment nor a name followed by a parenthesis, so text it
    // does not recognise ends nothing early.
    std::vector<Command> commands() {
        std::vector<Command> found;
        while (pos_ < text_.size()) {
            if (at('#')) {
                skipComment();
            } else if (startsName()) {
                Command command{readName(), {}};
                while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
                // The name has already been consumed, so going round again still makes progress.
                if (!at('(')) continue;
                ++pos_;
                command.args = readArguments();
                found.push_back(std::move(command));
            } else {
                ++pos_;
            }
        }
        return found;
    }

private:
    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // Needs pos_ inside the text, which the caller's loop condition ensures.
    bool startsName() const {
        const unsigned char c = text_[pos_];
        return std::isalpha(c) || c == '_';
    }

    std::string readName() {
        std::string name;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
        return name;
    }

    // "# to the end of the line" or "#[[ a bracket comment ]]".
    void skipComment() {
        const bool bracket = text_.compare(pos_, 3, "#[[") == 0;
        const auto end = text_.find(bracket ? "]]" : "\n", pos_);
        // A line comment stops at its newline, which callers then skip as ordinary space; a
        // bracket comment skips both closing brackets. Without an end, the comment takes the rest
        // of the text.
        pos_ = end == std::string::npos ? text_.size() : end + (bracket ? 2 : 0);
    }

    // The arguments up to the parenthesis that closes the command.
    std::vector<std::string> readArguments() {
        std::vector<std::string> args;
        // Starts at 1 because the caller has consumed the opening parenthesis. Inner parentheses
        // are counted but not kept: "if((A) AND B)" yields A, AND, B.
        int depth = 1;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                skipComment();
            } else if (c == '(' || c == ')') {
                ++pos_;
                depth += c == '(' ? 1 : -1;
                if (depth == 0) break;
            } else if (c == '"') {
                args.push_back(readQuoted());
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else {
                std::string arg;
                // A # does not end the word here; it opens a comment only where an argument could
                // begin.
                while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) && !at('(') &&
                       !at(')') && !at('"'))
                    arg += text_[pos_++];
                args.push_back(arg);
            }
        }
        return args;
    }

    std::string readQuoted() {
        std::string arg;
        ++pos_;
        while (pos_ < text_.size() && !at('"')) {
            // A backslash is dropped and the next character kept as it stands, so an escaped quote
            // does not close the argument.
            if (at('\\') && pos_ + 1 < text_.size()) ++pos_;
            arg += text_[pos_++];
        }
        // Skips the closing quote. If there was none, pos_ ends one past the text, which is why
        // the loops test with < and not for equality.
        ++pos_;
        return arg;
    }

    std::string text_;
    std::size_t pos_ = 0;
};

// Both names stay as written, possibly aliases; they are resolved only when the link is judged.
struct Link {
    std::string from, to;
    fs::path file; // where the link is written
};

bool isCMakeFile(const fs::path& path) {
    return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}

bool isTestPlace(const Place& place) {
    return place.kind == Place::Kind::Tests || place.kind == Place::Kind::Support;
}

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Meant for a single run: the maps, links_ and found_ only ever grow, so a second run on the same
// object would gather everything twice.
class LinkCheck {
public:
    explicit LinkCheck(const fs::path& root) : root_(fs::absolute(root).lexically_normal()) {}

    std::vector<std::string> run() {
        for (const auto& file : cmakeFiles()) read(file);
        for (const Link& link : links_) judge(link);
        // Directory iteration has no fixed order, so sorting is what keeps the result stable.
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    // Paths are returned relative to the root, the form placeOf expects. The root's own file has
    // an empty parent path, so its targets count as Outside.
    std::vector<fs::path> cmakeFiles() const {
        std::vector<fs::path> files;
        if (fs::is_regular_file(root_ / "CMakeLists.txt")) files.push_back("CMakeLists.txt");
        for (const char* top : {"cmake", "src", "tests"}) {
            if (!fs::is_directory(root_ / top)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root_ / top))
                if (entry.is_regular_file() && isCMakeFile(entry.path()))
                    files.push_back(entry.path().lexically_relative(root_));
        }
        return files;
    }

    void read(const fs::path& file) {
        std::ifstream in(root_ / file);
        std::stringstream text;
        text << in.rdbuf();
        for (const Command& command : CommandReader(text.str()).commands()) {
            const auto& args = command.args;
            if ((command.name == "add_library" || command.name == "add_executable") && !args.empty()) {
                if (args.size() >= 3 && args[1] == "ALIAS")
                    aliasOf_[args[0]] = args[2];
                else
                    folderOf_[args[0]] = file.parent_path();
            } else if (command.name == "target_link_libraries") {
                readLinks(file, args);
            } else if (command.name == "link_libraries") {
                // Reported outright, since it names no target whose place could be judged.
                report(file, "link_libraries links every target of the folder; link each target by name");
            } else if (std::any_of(args.begin(), args.end(),
                                   [](const std::string& a) { return a.find("LINK_LIBRARIES") != std::string::npos; })) {
                report(file, command.name + "(" + joined(args) + ") sets links as a property, which the check does not read");
            }
        }
    }

    void readLinks(const fs::path& file, const std::vector<std::string>& args) {
        static const std::set<std::string> keywords = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                                                       "LINK_INTERFACE_LIBRARIES", "debug", "optimized", "general"};
        const bool unreadable = std::any_of(args.begin(), args.end(), [](const std::string& a) {
            return a.find("${") != std::string::npos || a.find("$<") != std::string::npos;
        });
        // One such argument drops the whole call: it is reported once and none of its links are
        // recorded.
        if (unreadable || args.empty()) {
            report(file, "target_link_libraries(" + joined(args) +
                             ") names a target through a variable or an expression, which the check cannot follow");
            return;
        }
        // The first argument is the target itself: "a PUBLIC b PRIVATE c" gives a to b and a to c.
        for (std::size_t i = 1; i < args.size(); ++i)
            if (!keywords.contains(args[i])) links_.push_back({args[0], args[i], file});
    }

    // One lookup is enough, as CMake does not allow an alias of an alias.
    std::string targetNamed(const std::string& name) const {
        auto alias = aliasOf_.find(name);
        return alias == aliasOf_.end() ? name : alias->second;
    }

    // The place of a target the project adds; nothing for a library from outside.
    std::optional<Place> placeOfTarget(const std::string& name) const {
        auto it = folderOf_.find(targetNamed(name));
        if (it == folderOf_.end()) return std::nullopt;
        return placeOf(it->second);
    }

    void judge(const Link& link) {
        const auto from = placeOfTarget(link.from);
        const auto to = placeOfTarget(link.to);
        // A name that no file adds, such as a system library, has no layer to judge.
        if (!from || !to) return;
        if (!mayUse(*from, *to)) {
            report(link.file, link.from + " links " + link.to);
        } else if (isTestPlace(*from) && isTestPlace(*to)) {
            // The first library counts as seen, so a cycle leading back to it ends.
            std::set<std::string> seen = {targetNamed(link.to)};
            follow(link, *from, targetNamed(link.to), seen);
        }
    }

    // A test gets whatever the test libraries it links bring along, so their links are
    // judged by the test's rule too.
    void follow(const Link& first, const Place& rule, const std::string& via, std::set<std::string>& seen) {
        // For example, a tests/home target may link a tests/support library, and that library may
        // link src/personal, as support keeps the app's rule. Judged by home's rule, personal is
        // not allowed, so it is reported against the file of the first link. Source libraries are
        // not followed; their own links are judged separately.
        for (const Link& link : links_) {
            if (targetNamed(link.from) != via) continue;
            const auto to = placeOfTarget(link.to);
            if (!to) continue;
            if (!mayUse(rule, *to))
                report(first.file, first.from + " links " + link.to + " through " + via);
            else if (isTestPlace(*to) && seen.insert(targetNamed(link.to)).second)
                follow(first, rule, targetNamed(link.to), seen);
        }
    }

    void report(const fs::path& file, const std::string& what) {
        // The generic form uses forward slashes on every platform, so messages and their order do
        // not vary.
        found_.push_back(file.generic_string() + ": " + what);
    }

    fs::path root_;
    std::map<std::string, fs::path> folderOf_; // each target the project adds, and its folder
    std::map<std::string, std::string> aliasOf_;
    std::vector<Link> links_;
    std::vector<std::string> found_;
};

} // namespace

std::vector<std::string> linkViolations(const fs::path& root) {
    return LinkCheck(root).run();
}

} // namespace layering
