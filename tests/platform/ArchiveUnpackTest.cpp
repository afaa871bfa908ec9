/*
 * Packs small archives in memory, writes each one beside an empty target folder and unpacks it
 * there, then compares the folder's tree and contents with what is expected. Good archives must
 * add and replace files while leaving others alone. Archives with climbing names, links, devices,
 * too many entries, too many bytes or damage must be refused with the target still empty, which
 * means the checks have to come before the first write.
 */
#include "platform/ArchiveUnpack.h"

#include "TempDir.h"
#include "catalog/UpdatePackage.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using catalog::ArchiveEntry;
using Kind = catalog::ArchiveEntry::Kind;

namespace {

// Every file and folder below `root`, as relative names, sorted.
std::vector<std::string> tree(const fs::path& root) {
    // The iterator promises no order, hence the sort. It lists a link to a folder but does not
    // descend into it.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.push_back(fs::relative(e.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The marker for an unreadable file keeps it distinct from a file that is there but empty.
std::string contentOf(const fs::path& file) {
    std::string text;
    return platform::readWholeFile(file.string(), text) ? text : "<missing>";
}

struct Unpacking : ::testing::Test {
    // The archive beside the target folder, which starts empty.
    bool unpack(const std::string& bytes, const platform::UnpackLimits& limits = {}) {
        EXPECT_TRUE(platform::writeFileAtomically(archive, bytes));
        return platform::unpackArchive(archive, target.string(), limits, &error);
    }

    // Members are initialised in the order declared, and both archive and target use dir, so dir
    // has to stay first.
    TempDir dir;
    std::string archive = dir.file("patch");
    // Creates the folder while the fixture is being built, so that it exists before the test body
    // runs.
    fs::path target = [this] {
        fs::create_directory(dir.path() / "target");
        return dir.path() / "target";
    }();
    std::string error;
};

TEST_F(Unpacking, TarGzAndZipBringFilesAndFoldersAndReplaceWhatIsThere) {
    // The length is given because the bytes contain zeros: 8 for the header, 2 zeros and 6 for
    // "binary" make 16. Without it the string would end at the first zero.
    const std::string picture("\x89PNG\r\n\x1a\n\0\0binary", 16);
    // The last name has a leading "./" and a double slash and must arrive as Common/sub/deep.txt.
    // No entry announces Common/sub, so the folder has to be made on the way.
    const std::vector<ArchiveEntry> entries = {
        {"version", "1.0.3\n"},
        {"Common/Logo.png", picture},
        {"Scripts", "", Kind::Folder},
        {"./Common/sub//deep.txt", "deep"},
    };
    for (bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "tar.gz");
        fs::remove_all(target);
        fs::create_directories(target / "Common");
        // One file the archive also holds, to be replaced, and one it does not hold, to be left as
        // it is.
        std::ofstream(target / "Common/Logo.png") << "the old picture";
        std::ofstream(target / "kept.txt") << "from an earlier patch";

        ASSERT_TRUE(unpack(zip ? catalog::zipArchive(entries) : catalog::tarGz(entries))) << error;
        // Names sort by byte, so capitals come before small letters: "Scripts" stands ahead of
        // "kept.txt".
        EXPECT_EQ(tree(target), (std::vector<std::string>{"Common", "Common/Logo.png", "Common/sub", "Common/sub/deep.txt",
                                                          "Scripts", "kept.txt", "version"}));
        EXPECT_EQ(contentOf(target / "version"), "1.0.3\n");
        EXPECT_EQ(contentOf(target / "Common/Logo.png"), picture);
        EXPECT_EQ(contentOf(target / "Common/sub/deep.txt"), "deep");
        EXPECT_EQ(contentOf(target / "kept.txt"), "from an earlier patch");
    }
}

TEST_F(Unpacking, AnEntryThatCouldReachOutsideRefusesTheWholeArchiveBeforeAnythingIsWritten) {
    // Sits next to the target folder, exactly where "../escaped" leads from inside it.
    const std::string outside = (dir.path() / "escaped").string();
    struct Case {
        const char* what;
        ArchiveEntry entry;
        bool zip = false;
    };
    // "Common/../version2" would end up inside the target and is still refused, so a climbing part
    // counts by itself and not only where the name ends. The symbolic link is called Common
    // because the entry after it, Common/after, would be written through it.
    const Case cases[] = {
        {"a name climbing out", {"../escaped", "x"}},
        {"a name climbing out from below", {"Common/../../escaped", "x"}},
        {"a name climbing out of a zip", {"../escaped", "x"}, true},
        {"a name that stays inside but climbs", {"Common/../version2", "x"}},
        {"an absolute name", {outside, "x"}},
        {"a symbolic link", {"Common", dir.path().string(), Kind::Symlink}},
        {"a hard link", {"hard", outside, Kind::Hardlink}},
        {"a device", {"null", "", Kind::Device}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad entry stands between two good ones: had unpacking begun before all names were
        // checked, "version" would already be in the target.
        const std::vector<ArchiveEntry> entries = {{"version", "1.0.3\n"}, c.entry, {"Common/after", "x"}};
        EXPECT_FALSE(unpack(c.zip ? catalog::zipArchive(entries) : catalog::tarGz(entries)));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(tree(target).empty()) << "written before the refusal";
        // symlink_status looks at the name itself, so even a link that points nowhere would be
        // noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    }
}

TEST_F(Unpacking, LinksAlreadyInTheFolderAreNeverWrittenThrough) {
    fs::create_directory(dir.path() / "elsewhere");
    std::ofstream(dir.path() / "elsewhere/version") << "not ours";
    // Two ways through a link: a folder on the way to the file, and the file's own name.
    fs::create_directory_symlink(dir.path() / "elsewhere", target / "Common");
    fs::create_symlink(dir.path() / "elsewhere/version", target / "version");

    EXPECT_FALSE(unpack(catalog::tarGz({{"Common/Logo.png", "x"}})));
    EXPECT_FALSE(unpack(catalog::tarGz({{"version", "1.0.3\n"}})));
    // The refusals alone are not enough: the folder behind the links must have gained no file and
    // its content must be unchanged.
    EXPECT_EQ(tree(dir.path() / "elsewhere"), std::vector<std::string>{"version"});
    EXPECT_EQ(contentOf(dir.path() / "elsewhere/version"), "not ours");
}

TEST_F(Unpacking, LimitsOnEntriesAndBytesRefuseTheArchive) {
    // Eight entries and 1 MB in total.
    const platform::UnpackLimits small{8, 1 << 20};
    struct Case {
        const char* what;
        std::string bytes;
        platform::UnpackLimits limits;
    };
    // Nine entries are one over the limit of eight. Three of 400 KB each fit alone, but together
    // make 1200 KB against the 1024 KB allowed.
    std::vector<ArchiveEntry> nine, threeLarge;
    for (int i = 0; i < 9; ++i) nine.push_back({"f" + std::to_string(i), ""});
    for (int i = 0; i < 3; ++i) threeLarge.push_back({"f" + std::to_string(i), std::string(400 << 10, 'x')});
    const Case cases[] = {
        {"100 000 entries", catalog::makeHostilePatch(catalog::UpdateFault::ManyEntries, "1.0.3"), {}},
        {"one entry more than allowed", catalog::tarGz(nine), small},
        {"one entry larger than allowed", catalog::tarGz({{"big", std::string(3 << 20, 'x')}}), small},
        {"entries larger than allowed together", catalog::tarGz(threeLarge), small},
        {"an entry announcing gigabytes", catalog::makeHostilePatch(catalog::UpdateFault::HugeEntry, "1.0.3"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(unpack(c.bytes, c.limits));
        // The message must speak of a limit, so that a refusal for some other reason does not pass
        // for this one.
        EXPECT_NE(error.find("more than"), std::string::npos) << error;
        EXPECT_TRUE(tree(target).empty());
    }
    EXPECT_TRUE(unpack(catalog::tarGz({nine.begin(), nine.begin() + 8}), small)) << "exactly the limit is allowed";
}

TEST_F(Unpacking, DamagedOrForeignFilesAreRefused) {
    const std::string whole = catalog::tarGz({{"version", "1.0.3\n"}, {"filler", std::string(64 << 10, 'x')}});
    // Read whole by the first look at it: the reader meets the cut trailer there, and says
    // nothing about why it fails.
    const std::string small = catalog::tarGz({{"version", "1.0.3\n"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A gzip file ends in eight bytes of checksum and length, so cutting off 4 or 3 leaves the
    // data whole and the trailer short. An archive without entries is well formed and still counts
    // as a failure.
    const Case cases[] = {
        {"cut off half-way", whole.substr(0, whole.size() / 2)},
        {"cut off at the end", whole.substr(0, whole.size() - 4)},
        {"a small one cut inside its gzip trailer", small.substr(0, small.size() - 3)},
        {"plain text", "version 1.0.3\n"},
        {"empty", ""},
        {"an archive without entries", catalog::tarGz({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(unpack(c.bytes));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(tree(target).empty());
    }
}

} // namespace
