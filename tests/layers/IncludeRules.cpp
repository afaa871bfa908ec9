#include "IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

#include "Layers.h"

namespace layering {

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string path; // as written between the quotes or the brackets; empty for a macro
    bool angled = false;
};

void skipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// The include that a line holds, if it is an include directive ("#include", "  #  include",
// "#include_next").
std::optional<Include> includeOn(std::string_view line) {
    skipBlanks(line);
    if (!line.starts_with('#')) return std::nullopt;
    line.remove_prefix(1);
    skipBlanks(line);
    if (!line.starts_with("include")) return std::nullopt;
    line.remove_prefix(std::string_view("include").size());
    if (line.starts_with("_next")) line.remove_prefix(std::string_view("_next").size());
    if (!line.empty() && line.front() != ' ' && line.front() != '\t' && line.front() != '"' && line.front() != '<')
        return std::nullopt; // another directive that starts alike
    skipBlanks(line);
    if (line.empty()) return std::nullopt;
    const char open = line.front();
    if (open != '"' && open != '<') return Include{}; // a macro names the header
    const auto end = line.find(open == '<' ? '>' : '"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    return Include{std::string(line.substr(1, end - 1)), open == '<'};
}

std::vector<Include> includesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (auto include = includeOn(line)) includes.push_back(*include);
    return includes;
}

bool isSource(const fs::path& path) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".inc"};
    return extensions.contains(path.extension().string());
}

bool underTests(const fs::path& path) {
    return !path.empty() && *path.begin() == "tests";
}

class IncludeCheck {
public:
    explicit IncludeCheck(const fs::path& root) : root_(fs::absolute(root).lexically_normal()) {
        // The libraries are built with src/ as their include folder; the tests also with
        // tests/support and, where they share headers, another test folder.
        sourceFolders_ = {"src"};
        testFolders_ = {"src", "tests/support"};
        std::vector<fs::path> others;
        if (fs::is_directory(root_ / "tests"))
            for (const auto& entry : fs::directory_iterator(root_ / "tests"))
                if (entry.is_directory() && entry.path().filename() != "support")
                    others.push_back(fs::path("tests") / entry.path().filename());
        std::sort(others.begin(), others.end());
        testFolders_.insert(testFolders_.end(), others.begin(), others.end());
    }

    std::vector<std::string> run() {
        for (const char* top : {"src", "tests"}) {
            if (!fs::is_directory(root_ / top)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root_ / top))
                if (entry.is_regular_file() && isSource(entry.path())) checkFile(entry.path().lexically_relative(root_));
        }
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    void checkFile(const fs::path& file) {
        const Place place = placeOf(file.parent_path());
        if (place.kind == Place::Kind::Unknown) {
            found_.push_back(file.generic_string() + ": not in a known layer");
            return;
        }
        std::set<fs::path> seen = {file};
        judge(file, file, place, seen);
    }

    // Judges the includes of `file` as if they were written in `source`, which sits at
    // `place`. A test reaches whatever the test headers it includes reach, so for a test
    // (or the test support) those headers are followed.
    void judge(const fs::path& source, const fs::path& file, const Place& place, std::set<fs::path>& seen) {
        const std::string through = file == source ? "" : " through " + file.generic_string();
        for (const Include& include : includesOf(root_ / file)) {
            if (include.path.empty()) {
                report(source, "includes a header named by a macro, which the check cannot follow" + through);
                continue;
            }
            if (include.path.starts_with("SDL") && !maySeeSdl(place)) {
                report(source, "includes SDL outside the SDL backend" + through);
                continue;
            }
            const fs::path target = resolve(file, include);
            if (target.empty()) continue;
            if (!mayUse(place, placeOf(target.parent_path())))
                report(source, "includes " + target.generic_string() + through);
            else if (place.kind != Place::Kind::Source && underTests(target) && seen.insert(target).second)
                judge(source, target, place, seen);
        }
    }

    // The file of the tree that an include names, relative to the root, found the way the
    // compiler finds it: beside the including file for the quoted form, then along the
    // include folders. Empty when it names no file of the tree (a library's header).
    fs::path resolve(const fs::path& file, const Include& include) const {
        std::vector<fs::path> folders;
        if (!include.angled) folders.push_back(file.parent_path());
        const auto& searched = underTests(file) ? testFolders_ : sourceFolders_;
        folders.insert(folders.end(), searched.begin(), searched.end());
        for (const auto& folder : folders) {
            const fs::path candidate = (root_ / folder / include.path).lexically_normal();
            if (fs::is_regular_file(candidate)) return candidate.lexically_relative(root_);
        }
        return {};
    }

    void report(const fs::path& source, const std::string& what) {
        found_.push_back(source.generic_string() + ": " + what);
    }

    fs::path root_;
    std::vector<fs::path> sourceFolders_;
    std::vector<fs::path> testFolders_;
    std::vector<std::string> found_;
};

} // namespace

std::vector<std::string> includeViolations(const fs::path& root) {
    return IncludeCheck(root).run();
}

} // namespace layering
