/*
 * Checks the project's layering twice over: the real source tree must give no reports, and the
 * checkers themselves are tried on a small made-up project written to the temporary folder. That
 * project first has to pass as it stands, then each entry of a table of faults is added to a fresh
 * copy of it and the reports are compared with the exact list the entry expects. Include reports
 * and link reports are merged into one sorted list for these trials, so an entry need not say
 * which checker should speak.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "IncludeRules.h"
#include "LinkRules.h"

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Both checkers run over the same root and their reports become one list. A plant that breaks an
// include rule therefore also proves that the link checker stays silent about it, and the other
// way round.
std::vector<std::string> violations(const fs::path& root) {
    auto found = layering::includeViolations(root);
    const auto links = layering::linkViolations(root);
    found.insert(found.end(), links.begin(), links.end());
    // Appending leaves every link report behind the include reports, so the joined list is sorted
    // again to have one order that the tables can spell out. Equal lines stay: the SDL plant has
    // two offending includes in one file and expects the same line twice.
    std::sort(found.begin(), found.end());
    return found;
}

// Each report goes on a line of its own, indented by two spaces, with the break put in front so
// that the list starts below the message it is streamed after. An empty list gives an empty
// string.
std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

// A small project that keeps the layering while using every form the rules allow: a
// header beside its file, relative paths that stay within what may be used, angled
// includes through src/, a multi-line link with a comment, the tests of a layer including
// a lower layer's test header, the test support, the headless display and the demo
// service. It has no player folder yet, like a tree before that library comes.
const Files cleanTree = {
    {"CMakeLists.txt", "add_subdirectory(src)\nadd_subdirectory(tests)\n"},
    {"src/engine/CMakeLists.txt", "add_library(portal_engine STATIC Node.cpp)\nadd_subdirectory(sdl)\n"},
    {"src/engine/Node.h", "#pragma once\n#include <vector>\n"},
    {"src/engine/Node.cpp", "#include \"Node.h\"\n#include \"engine/Node.h\"\n"},
    {"src/engine/sdl/CMakeLists.txt", "add_library(portal_engine_sdl STATIC Window.cpp)\n"
                                      "target_link_libraries(portal_engine_sdl PUBLIC portal_engine PRIVATE PkgConfig::SDL2)\n"},
    {"src/engine/sdl/Window.h", "#include <SDL.h>\n#include \"../Node.h\"\n"},
    {"src/shell/CMakeLists.txt", "add_library(portal_shell STATIC Box.cpp)\n"
                                 "target_link_libraries(portal_shell PUBLIC portal_engine)\n"},
    {"src/shell/Box.h", "#include <engine/Node.h>\n"},
    {"src/service/CMakeLists.txt", "add_library(portal_service STATIC play.cpp)\n"
                                   "target_link_libraries(portal_service PUBLIC portal_shell PRIVATE PkgConfig::SQLITE3)\n"},
    {"src/service/play.h", "#include \"shell/Box.h\"\n"},
    {"src/service/play.cpp", "#include \"play.h\"\n#include \"./../shell/Box.h\"\n"},
    {"src/home/CMakeLists.txt", "add_library(portal_home STATIC HomeScene.cpp)\n"
                                "target_link_libraries(portal_home\n  # the screens stand on the service\n"
                                "  PUBLIC portal_service)\n"},
    {"src/home/HomeScene.h", "#include \"service/play.h\"\n"},
    {"src/detail/CMakeLists.txt", "add_library(portal_detail STATIC DetailScene.cpp)\n"
                                  "target_link_libraries(portal_detail PUBLIC portal_service)\n"},
    {"src/detail/DetailScene.h", "#include \"../service/play.h\"\n"},
    {"src/app/CMakeLists.txt", "add_library(portal_app STATIC Portal.cpp)\n"
                               "target_link_libraries(portal_app PUBLIC portal_home portal_detail portal_engine_sdl)\n"
                               "add_executable(portal main.cpp)\ntarget_link_libraries(portal PRIVATE portal_app)\n"},
    {"src/app/Portal.h", "#include \"home/HomeScene.h\"\n#include \"detail/DetailScene.h\"\n#include <engine/sdl/Window.h>\n"},
    {"src/catalog/CMakeLists.txt", "add_library(portal_catalog_lib STATIC CatalogServer.cpp)\n"},
    {"src/catalog/CatalogServer.h", "#include <SDL_image.h>\n"},
    {"tests/support/CMakeLists.txt", "add_library(portal_test_box STATIC TestBox.cpp)\n"
                                     "target_link_libraries(portal_test_box PUBLIC portal_shell portal_engine_sdl GTest::gtest)\n"},
    {"tests/support/TestBox.h", "#include \"shell/Box.h\"\n#include \"engine/sdl/Window.h\"\n"},
    {"tests/support/PortalOptions.h", "#include \"app/Portal.h\"\n"},
    {"tests/service/CMakeLists.txt", "add_executable(service_tests RequestTest.cpp)\n"
                                     "target_link_libraries(service_tests PRIVATE portal_service portal_test_box portal_catalog_lib)\n"},
    {"tests/service/CannedServer.h", "#include \"catalog/CatalogServer.h\"\n"},
    {"tests/service/RequestTest.cpp", "#include <SDL.h>\n#include \"CannedServer.h\"\n#include \"TestBox.h\"\n"
                                      "#include \"service/play.h\"\n"},
    {"tests/home/CMakeLists.txt", "add_executable(home_tests HomeSceneTest.cpp)\n"
                                  "target_link_libraries(home_tests PRIVATE portal_home portal_test_box)\n"},
    {"tests/home/HomeBox.h", "#include \"home/HomeScene.h\"\n#include \"CannedServer.h\"\n"},
    {"tests/home/HomeSceneTest.cpp", "#include \"HomeBox.h\"\n#include \"TestBox.h\"\n"},
    {"tests/scenarios/CMakeLists.txt", "add_executable(scenario_tests PortalTest.cpp)\n"
                                       "target_link_libraries(scenario_tests PRIVATE portal_app portal_test_box)\n"},
    {"tests/scenarios/PortalTest.cpp", "#include \"PortalOptions.h\"\n#include \"HomeBox.h\"\n"},
};

// A fresh copy of the clean tree in a folder of its own, with more text added to some
// files (or new files), and gone afterwards.
class Tree {
public:
    // The process id keeps test programs that run at the same time apart. Within one process every
    // Tree gets the same folder, so two must not be alive together: the second would delete the
    // files of the first.
    explicit Tree(const Files& planted) : root_(fs::temp_directory_path() / ("layering-" + std::to_string(getpid()))) {
        // Files are written by appending, so anything left by an earlier run that had the same
        // process id would be doubled or mixed into this tree.
        fs::remove_all(root_);
        for (const auto& [file, text] : cleanTree) add(file, text);
        // The planted text comes after the clean text, so a file named in both keeps its valid
        // content and gains the fault at its end. For example, a plant for
        // src/service/CMakeLists.txt adds a second target_link_libraries call below the library's
        // own.
        for (const auto& [file, text] : planted) add(file, text);
    }
    ~Tree() { fs::remove_all(root_); }

    // The reference is good for as long as the tree lives; the folder goes with it.
    const fs::path& root() const { return root_; }

private:
    // The file name must be relative: joining an absolute path to the root would drop the root and
    // write outside the temporary folder.
    void add(const std::string& file, const std::string& text) {
        // Folders that exist already are left alone. For a file at the top, such as
        // CMakeLists.txt, the parent is the root itself, which this call creates after the
        // constructor has removed it.
        fs::create_directories((root_ / file).parent_path());
        // Append mode creates a missing file and extends an existing one, which lets one function
        // serve both whole files and planted lines. The stream is a temporary, closed at the end
        // of the statement, so the text is on disk before a checker reads it.
        std::ofstream(root_ / file, std::ios::app) << text;
    }

    fs::path root_;
};

// One trial: a label for failure messages, the text to add to the clean tree, and the complete
// list of reports expected. The list is compared as a whole, so it must be in sorted order and
// name repeated reports as often as they occur.
struct Plant {
    const char* what;
    Files files;
    std::vector<std::string> found;
};

// Some entries also hold a permitted use beside the fault. In the player entry both src/app and
// src/home include player/Player.h, yet just the home file is expected. A fault may also surface
// away from where it was planted: linking portal_app into portal_test_box is expected against
// home_tests and service_tests, in that sorted order, while scenario_tests, which links portal_app
// directly in the clean tree, is not named. Includes by macro and links by variable are expected
// as reports of their own, not passed over in silence.
const std::vector<Plant> plants = {
    {"quoted", {{"src/service/Bad.cpp", "#include \"home/HomeScene.h\"\n"}},
     {"src/service/Bad.cpp: includes src/home/HomeScene.h"}},
    {"angled", {{"src/service/Bad.cpp", "#include <home/HomeScene.h>\n"}},
     {"src/service/Bad.cpp: includes src/home/HomeScene.h"}},
    {"relative", {{"src/service/Bad.cpp", "#include \"../home/HomeScene.h\"\n"}},
     {"src/service/Bad.cpp: includes src/home/HomeScene.h"}},
    {"a ./ path that climbs", {{"src/service/Bad.cpp", "#include \"./../home/HomeScene.h\"\n"}},
     {"src/service/Bad.cpp: includes src/home/HomeScene.h"}},
    {"spaced directive", {{"src/service/Bad.cpp", "  #  include\t\"home/HomeScene.h\"\n"}},
     {"src/service/Bad.cpp: includes src/home/HomeScene.h"}},
    {"a folder beside the file", {{"src/engine/Bad.cpp", "#include \"sdl/Window.h\"\n"}},
     {"src/engine/Bad.cpp: includes src/engine/sdl/Window.h"}},
    {"one screen another", {{"src/home/Bad.cpp", "#include \"detail/DetailScene.h\"\n"}},
     {"src/home/Bad.cpp: includes src/detail/DetailScene.h"}},
    {"a macro", {{"src/service/Bad.cpp", "#include PLAY_HEADER\n"}},
     {"src/service/Bad.cpp: includes a header named by a macro, which the check cannot follow"}},
    {"SDL", {{"src/shell/Bad.cpp", "#include <SDL_image.h>\n#include \"SDL.h\"\n"}},
     {"src/shell/Bad.cpp: includes SDL outside the SDL backend", "src/shell/Bad.cpp: includes SDL outside the SDL backend"}},
    {"a library reaching into the tests", {{"src/shell/Bad.cpp", "#include \"../../tests/support/TestBox.h\"\n"}},
     {"src/shell/Bad.cpp: includes tests/support/TestBox.h"}},
    {"an unknown library", {{"src/gadgets/Gadget.cpp", "#include \"engine/Node.h\"\n"}},
     {"src/gadgets/Gadget.cpp: not in a known layer"}},
    {"an unknown test folder", {{"tests/gadgets/GadgetTest.cpp", "\n"}},
     {"tests/gadgets/GadgetTest.cpp: not in a known layer"}},
    {"a screen using the player, which only the app may",
     {{"src/player/Player.h", "#include \"service/play.h\"\n"},
      {"src/app/Portal.cpp", "#include \"player/Player.h\"\n"},
      {"src/home/Bad.cpp", "#include \"player/Player.h\"\n"}},
     {"src/home/Bad.cpp: includes src/player/Player.h"}},
    {"a test including above its library", {{"tests/service/BadTest.cpp", "#include \"home/HomeScene.h\"\n"}},
     {"tests/service/BadTest.cpp: includes src/home/HomeScene.h"}},
    {"a test including a higher library's test header", {{"tests/service/BadTest.cpp", "#include \"HomeBox.h\"\n"}},
     {"tests/service/BadTest.cpp: includes tests/home/HomeBox.h"}},
    {"a test reaching above its library through the support",
     {{"tests/home/BadTest.cpp", "#include \"PortalOptions.h\"\n"}},
     {"tests/home/BadTest.cpp: includes src/app/Portal.h through tests/support/PortalOptions.h"}},
    {"a PUBLIC link", {{"src/service/CMakeLists.txt", "target_link_libraries(portal_service PUBLIC portal_home)\n"}},
     {"src/service/CMakeLists.txt: portal_service links portal_home"}},
    {"a PRIVATE link over lines, from the root",
     {{"CMakeLists.txt", "target_link_libraries(portal_shell\n  PRIVATE # the roads\n  portal_service)\n"}},
     {"CMakeLists.txt: portal_shell links portal_service"}},
    {"an INTERFACE link in capitals",
     {{"src/home/CMakeLists.txt", "TARGET_LINK_LIBRARIES(portal_home INTERFACE portal_detail)\n"}},
     {"src/home/CMakeLists.txt: portal_home links portal_detail"}},
    {"a link through an alias",
     {{"src/home/CMakeLists.txt", "add_library(portal::home ALIAS portal_home)\n"},
      {"src/service/CMakeLists.txt", "target_link_libraries(portal_service PRIVATE portal::home)\n"}},
     {"src/service/CMakeLists.txt: portal_service links portal::home"}},
    {"a link through a variable",
     {{"src/service/CMakeLists.txt", "target_link_libraries(portal_service PUBLIC ${SCREENS})\n"}},
     {"src/service/CMakeLists.txt: target_link_libraries(portal_service PUBLIC ${SCREENS}) names a target through "
      "a variable or an expression, which the check cannot follow"}},
    {"a link set as a property",
     {{"src/service/CMakeLists.txt", "set_property(TARGET portal_service PROPERTY LINK_LIBRARIES portal_home)\n"}},
     {"src/service/CMakeLists.txt: set_property(TARGET portal_service PROPERTY LINK_LIBRARIES portal_home) sets "
      "links as a property, which the check does not read"}},
    {"a test linking above its library",
     {{"tests/service/CMakeLists.txt", "target_link_libraries(service_tests PRIVATE portal_home)\n"}},
     {"tests/service/CMakeLists.txt: service_tests links portal_home"}},
    {"tests linking above their libraries through the support",
     {{"tests/support/CMakeLists.txt", "target_link_libraries(portal_test_box PUBLIC portal_app)\n"}},
     {"tests/home/CMakeLists.txt: home_tests links portal_app through portal_test_box",
      "tests/service/CMakeLists.txt: service_tests links portal_app through portal_test_box"}},
};

} // namespace

// The two checkers are called separately here so that a failure says which kind of rule was
// broken, and neither expectation stops the test, so one run lists both kinds.
TEST(Layering, TheProjectIncludesAndLinksOnlyDownwards) {
    const auto includes = layering::includeViolations(PORTAL_SOURCE_DIR);
    EXPECT_TRUE(includes.empty()) << "includes that break the layering:" << listed(includes);
    const auto links = layering::linkViolations(PORTAL_SOURCE_DIR);
    EXPECT_TRUE(links.empty()) << "links that break the layering:" << listed(links);
}

// The baseline for the planted faults: if the clean tree gave a report of its own, that line would
// turn up in every trial and none of the expected lists would match.
TEST(Layering, ATreeThatKeepsTheLayersPasses) {
    const Tree tree({});
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the unexpected reports.
    EXPECT_EQ(violations(tree.root()), std::vector<std::string>{});
}

// The check itself: each fault planted in the clean tree is reported, and nothing else.
TEST(Layering, EachPlantedFaultIsReported) {
    for (const Plant& plant : plants) {
        // All trials share one expectation below, so the label is what tells which plant failed.
        SCOPED_TRACE(plant.what);
        // Built inside the loop so that the folder is removed at the end of each round, before the
        // next tree takes the same path; no fault carries over into a later trial.
        const Tree tree(plant.files);
        // Equality catches a missed fault and a false report alike. A mismatch does not end the
        // loop, so the remaining plants are still tried.
        EXPECT_EQ(violations(tree.root()), plant.found);
    }
}
