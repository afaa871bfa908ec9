#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PortalOptions.h"
#include "ScopedVariable.h"
#include "app/Portal.h"
#include "engine/sdl/SdlGraphics.h"

using testing_support::ScopedVariable;

// A DISPLAY that names no X server: the portal says so in one line and goes on headless,
// instead of drawing into a window nobody can see.
TEST(DisplayFallback, DisplayWithoutAServerFallsBackToHeadlessWithOneLine) {
    ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    ScopedVariable display("DISPLAY", ":9731");
    Options options = testing_support::headlessPortalOptions("http://127.0.0.1:9");
    options.headless = false;
    options.logFile = options.dataDir + "/portal.log";
    {
        Portal portal(options);
        auto* graphics = dynamic_cast<engine::sdl::SdlGraphics*>(portal.engine().graphics());
        ASSERT_NE(graphics, nullptr);
        EXPECT_TRUE(graphics->headless());
        EXPECT_EQ(graphics->display(), nullptr);
        portal.start();
        portal.runFor(0.1);
        EXPECT_GT(portal.engine().director.framesDrawn(), 0u) << "it draws on, headless";
    }
    std::ifstream in(options.logFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    auto first = log.find("cannot open the display DISPLAY=:9731 (");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("): running headless\n", first), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot open the display", first + 1), std::string::npos) << "one line";
    EXPECT_EQ(log.find("XDG_RUNTIME_DIR"), std::string::npos);
}
