#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PictureFiles.h"
#include "picgen/Generator.h"

using namespace picgen;
using namespace picgen::testing;
namespace fs = std::filesystem;

namespace {

// The name joins process id and test name, so tests running side by side do not share a folder. It
// must be created inside a running test, because current_test_info() is null elsewhere.
class ScratchDir {
public:
    ScratchDir() {
        path_ = fs::temp_directory_path() / ("picgen-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The arguments reach a shell as they are, so callers put paths in single quotes. Output is
// discarded; only the exit code comes back, or -1 if the command did not exit normally.
int runGenerator(const std::string& args) {
    const std::string command = std::string("'") + PICGEN_EXE + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

// A second run in a fresh folder gives byte-identical files: the build output does not
// depend on timing, threads or leftovers in memory.
TEST(GeneratorRun, ASecondRunWritesTheSameFilesAndTheStamp) {
    ScratchDir dir;
    ASSERT_EQ(runGenerator("'" + dir.path().string() + "'"), 0);
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(std::string(p.path));
        const std::string fresh = readAll(dir.path() / std::string(p.path));
        // Without this check, two missing files would compare as equal.
        ASSERT_FALSE(fresh.empty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
        EXPECT_TRUE(fresh == readAll(resDir() / std::string(p.path))) << "differs from the build's copy";
    }
    EXPECT_TRUE(fs::exists(dir.path() / kStampName));
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " left behind";
}

TEST(GeneratorRun, BadInvocationsFailWithoutAStamp) {
    ScratchDir dir;
    // Exit code 2 stands for a bad command line, 1 for a run that failed.
    EXPECT_EQ(runGenerator(""), 2) << "no folder given";
    EXPECT_EQ(runGenerator("--bogus"), 2);
    const fs::path blocker = dir.path() / "file";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(runGenerator("'" + blocker.string() + "'"), 1) << "output folder is a file";
    EXPECT_FALSE(fs::exists(blocker / kStampName));
}

// Table paths are data; one that climbs out of the output folder is refused before anything
// is written, and no stamp claims the pictures are complete.
TEST(GeneratorRun, APathLeavingTheOutputFolderIsRefused) {
    ScratchDir dir;
    // One level below the scratch folder, so "../escaped.png" would still land where the test can
    // see it and the destructor removes it.
    const fs::path out = dir.path() / "res";
    std::vector<Picture> table = {pictures().front()};
    table.push_back(Picture{.path = "../escaped.png", .width = 8, .height = 8, .kind = Kind::Overlay});
    EXPECT_THROW(generate(table, out, sharedText().fontFile()), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.png"));
    EXPECT_FALSE(fs::exists(out / kStampName));
    // The valid first entry must not be written either, which shows that the paths are checked
    // before any drawing is saved.
    EXPECT_FALSE(fs::exists(out / std::string(pictures().front().path)));
}

// The file reads back as the very pixels drawn: an opaque picture stored without its alpha
// channel comes back opaque, and a picture with translucent and clear pixels keeps them.
TEST(GeneratorRun, SavedPicturesReadBackPixelForPixel) {
    ScratchDir dir;
    auto solid = [](int x, int y) { return Pixel{(x * 7) % 256, (y * 13) % 256, (x + y) % 256, 255}; };
    auto seeThrough = [](int x, int y) { return Pixel{(x * 5) % 256, y % 256, 90, (x * y) % 256}; };
    for (auto [name, colour] : {std::pair{"solid.png", +solid}, std::pair{"see-through.png", +seeThrough}}) {
        SCOPED_TRACE(name);
        SurfacePtr drawn(SDL_CreateRGBSurfaceWithFormat(0, 61, 37, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_NE(drawn, nullptr);
        for (int y = 0; y < drawn->h; ++y)
            for (int x = 0; x < drawn->w; ++x) {
                const Pixel p = colour(x, y);
                auto* at = static_cast<std::uint8_t*>(drawn->pixels) + y * drawn->pitch + 4 * x;
                at[0] = std::uint8_t(p.r), at[1] = std::uint8_t(p.g), at[2] = std::uint8_t(p.b), at[3] = std::uint8_t(p.a);
            }
        savePng(drawn.get(), dir.path() / name);
        SurfacePtr read = loadFile(dir.path() / name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(countDifferent(drawn.get(), read.get(), 0), 0);
    }
}
