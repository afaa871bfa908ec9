/*
 * Runs the include check on two trees. On the real sources any finding fails the test and is
 * listed in the message; on a small tree written to a temporary folder the findings must match a
 * known list, which shows that an empty result means something.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HeadlessEngine.h"
#include "IncludeRules.h"

namespace {

// An ofstream does not create folders, so the parents are made first. The unnamed stream closes at
// the end of its statement, so the text is written out before the check reads the file.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

} // namespace

TEST(Layering, TheSourceTreeIncludesOnlyDownwardsAndScreensNeverEachOther) {
    const auto found = layering::violations(PORTAL_SOURCE_DIR);
    std::string listed;
    for (const auto& v : found) listed += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes that break the layering:" << listed;
}

// The check itself: a small tree with one of each kind of fault, beside includes that are
// allowed, reports exactly the faults.
TEST(Layering, EveryKindOfFaultIsReported) {
    const std::filesystem::path root = testing_support::temporaryDir("layering-tree");
    write(root / "engine/Node.h", "#pragma once\n#include \"engine/Geometry.h\"\n");
    write(root / "engine/Bad.cpp", "#include \"platform/Json.h\"\n");
    write(root / "engine/sdl/Window.cpp", "#include <SDL.h>\n#include \"engine/Node.h\"\n");
    write(root / "shell/Box.h", "#include \"platform/HttpClient.h\"\n#include <SDL_image.h>\n");
    // The spaces around the # show that an indented directive is still recognised.
    write(root / "service/Request.cpp", "#include \"shell/Box.h\"\n  #  include \"home/HomeScene.h\"\n");
    write(root / "toolkit/TVFrame.cpp", "#include \"service/Request.h\"\n#include \"toolkit/TVFrame.h\"\n");
    write(root / "home/HomeScene.cpp", "#include \"toolkit/TVFrame.h\"\n#include \"personal/GeRen.h\"\n");
    write(root / "detail/Detail.cpp", "#include \"app/Portal.h\"\n#include \"engine/sdl/SdlGraphics.h\"\n");
    write(root / "app/Portal.cpp", "#include \"engine/sdl/SdlGraphics.h\"\n#include \"detail/Detail.h\"\n");
    // An unknown folder is reported once per source file and its includes are not read.
    write(root / "gadgets/Gadget.cpp", "#include \"engine/Node.h\"\n");
    // The extension is tested before the layer, so this text file yields nothing although tools is
    // no known layer.
    write(root / "tools/README.txt", "#include \"app/Portal.h\"\n");

    // Kept in string order, since violations sorts its findings and the vectors are compared
    // element by element.
    const std::vector<std::string> expected = {
        "detail/Detail.cpp: includes app/Portal.h",
        "detail/Detail.cpp: includes engine/sdl/SdlGraphics.h",
        "engine/Bad.cpp: includes platform/Json.h",
        "gadgets/Gadget.cpp: not in a known layer",
        "home/HomeScene.cpp: includes personal/GeRen.h",
        "service/Request.cpp: includes home/HomeScene.h",
        "shell/Box.h: includes SDL outside the SDL backend",
        "toolkit/TVFrame.cpp: includes service/Request.h",
    };
    EXPECT_EQ(layering::violations(root), expected);
}
