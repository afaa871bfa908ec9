#include "CatalogPortal.h"
#include "OnPath.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "ScopedVariable.h"
#include "app/Modules.h"
#include "detail/DetailScene.h"
#include "home/HomeScene.h"
#include "shell/Definitions.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

using engine::Key;

namespace {

// An X server of its own at 1920x1080 without a window manager, as on a box.
class OwnX {
public:
    OwnX() {
        for (int n = 240; n < 300 && number_ < 0; ++n)
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                number_ = n;
        const std::string name = ":" + std::to_string(number_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !display_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            display_ = XOpenDisplay(name.c_str());
        }
        name_ = name;
    }
    ~OwnX() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The top-level window whose class or name holds `part`; 0 when there is none.
    Window windowOf(const std::string& part) const {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        // A window may go between the listing and the questions about it (mpv's SDL makes
        // and drops windows while it starts): its BadWindow means "not this one", where
        // Xlib's own handler would end the test's process.
        auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) {
            XSetErrorHandler(previous);
            return 0;
        }
        for (unsigned i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            char* name = nullptr;
            std::string text;
            if (XGetClassHint(display_, children[i], &hint)) {
                text += std::string(hint.res_name ? hint.res_name : "") + " " + (hint.res_class ? hint.res_class : "");
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            if (XFetchName(display_, children[i], &name) && name) {
                text += std::string(" ") + name;
                XFree(name);
            }
            XWindowAttributes a;
            if (text.find(part) != std::string::npos && XGetWindowAttributes(display_, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
        }
        if (children) XFree(children);
        XSync(display_, False); // every error of those questions arrives under this handler
        XSetErrorHandler(previous);
        return found;
    }

private:
    pid_t pid_ = -1;
    int number_ = -1;
    Display* display_ = nullptr;
    std::string name_;
};

bool loggedStart(CatalogPortal& h, const std::string& start) {
    for (const auto& line : h.portal->engine().log.captured())
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

} // namespace

// 播放 on a demo title with a stock player, run headless: no window, no sound, a few frames
// of the catalogue's clip. The player plays it to the end and exits 0, and the portal answers
// keys while it plays and after.
TEST(RealPlayer, MpvPlaysTheCatalogueClipHeadless) {
    if (testing_support::onPath("mpv").empty()) GTEST_SKIP() << "mpv is not installed (scripts/install-deps installs it): skipped";
    CatalogPortal h;
    h.portal->bridge().setPlayerCommand("mpv --no-config --really-quiet --vo=null --ao=null --untimed --frames=3");
    h.startToHome();
    int movie = 0;
    for (const auto& tile : h.portal->modules().homeScene_TuiJian.TuiJianTab["data"])
        if (tile["class"] == enCtlClass_DY && movie == 0) movie = tile["id"];
    ASSERT_NE(movie, 0);
    const nlohmann::json reply = h.portal->modules().homeScene_TuiJian.TuiJianTab;
    h.portal->engine().director.replaceScene(
        h.portal->createHome(&reply, HomeScene::Page(TUI_JIAN_ID, FRAME_TUI_JIAN_ID, movie)));
    h.portal->runFor(0.05);
    h.press(Key::Enter);
    h.portal->runUntilIdle();
    ASSERT_EQ(h.sceneName(), "DianYingScene");
    h.press(Key::Down);
    h.press(Key::Enter);
    ASSERT_FALSE(loggedStart(h, "AndroidJNI: player mpv failed to start"));
    h.press(Key::Right); // while the player runs
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 2);

    // The player is a real process: wait for it to end, serving its requests meanwhile.
    for (int i = 0; i < 6000 && h.portal->bridge().poll() > 0; ++i) {
        h.portal->runFor(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    h.portal->runFor(1.0 / 60);
    EXPECT_TRUE(h.logged("AndroidJNI: player mpv exited with status 0"));
    h.press(Key::Left);
    EXPECT_EQ(h.focusedControl(DetailScene::kActionRow), 1);
    EXPECT_EQ(h.sceneName(), "DianYingScene");
}

// The shipped wrapper with mpv on a display without a window manager: mpv's window covers
// the whole display from its corner (not a window of the clip's size in the middle), and
// once it has gone the portal's window has the keyboard again, so that the remote works
// at once.
TEST(RealPlayer, TheWrappedMpvCoversTheDisplayAndThePortalTakesTheKeysBack) {
    if (testing_support::onPath("mpv").empty() || testing_support::onPath("Xvfb").empty()) GTEST_SKIP() << "mpv or Xvfb is not installed: skipped";
    OwnX x;
    ASSERT_TRUE(x.display()) << "Xvfb did not start";
    testing_support::ScopedVariable driver("SDL_VIDEODRIVER", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        display("DISPLAY", x.name().c_str());
    catalog::ServerOptions serverOptions;
    testing_support::CatalogService service(serverOptions);
    Options o = testing_support::headlessPortalOptions(service.server->baseUrl());
    o.headless = false;
    o.fullscreen = true;
    // mpv's own window, through SDL as it picks on a box without a GPU.
    o.playerCommand = std::string(PORTAL_SOURCE_DIR) + "/scripts/portal-player mpv --no-config --really-quiet --ao=null "
                      "--vo=sdl --length=1.5";
    Portal portal(o);
    portal.engine().log.setStderr(false);
    portal.engine().log.startCapture();
    ASSERT_TRUE(portal.start());
    portal.runFor(3.05);
    const int movie = service.server->catalogue().ofClass(catalog::ContentClass::Movie).at(0)->id;
    portal.engine().director.replaceScene(
        portal.createMovieDetail(PagePosition{DIAN_YING_ID, FRAME_DIANYING_VIEW, movie, enCtlClass_DY}, VideoRecord{movie}));
    portal.runFor(0.05);
    portal.runUntilIdle();
    const Window own = x.windowOf("Portal");
    ASSERT_NE(own, 0u);
    portal.pressKey(engine::Key::Down);
    portal.pressKey(engine::Key::Enter);

    Window player = 0;
    for (int i = 0; i < 400 && !(player = x.windowOf("mpv")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(player, 0u) << "mpv showed no window";
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // where it settles
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x.display(), player, &a));
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height, a.border_width}), std::vector<int>({0, 0, 1920, 1080, 0}));

    for (int i = 0; i < 1000 && portal.bridge().poll() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    portal.runFor(1.0 / 60);
    XSync(x.display(), False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x.display(), &focus, &revert);
    EXPECT_EQ(focus, own) << "the keyboard stays with the window that has gone";
}
