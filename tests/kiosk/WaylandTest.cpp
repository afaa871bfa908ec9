#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <thread>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CatalogService.h"
#include "Compositor.h"
#include "HeadlessEngine.h"
#include "NotifySocket.h"

namespace {

namespace fs = std::filesystem;
using namespace kiosk;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB
};

std::optional<Picture> decodePng(const std::string& bytes) {
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = in ? IMG_Load_RW(in, 1) : nullptr;
    if (!loaded) return std::nullopt;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return std::nullopt;
    Picture picture{argb->w, argb->h, {}};
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
        picture.pixels.insert(picture.pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return picture;
}

// How far the compositor's output is from the portal's own frame stretched to the output:
// the share of the output's pixels that differ clearly in some colour.
double shareDiffering(const Picture& output, const Picture& frame) {
    long differing = 0;
    for (int y = 0; y < output.height; ++y)
        for (int x = 0; x < output.width; ++x) {
            const std::uint32_t a = output.pixels[static_cast<std::size_t>(y) * output.width + x];
            const int fx = (2 * x + 1) * frame.width / (2 * output.width);
            const int fy = (2 * y + 1) * frame.height / (2 * output.height);
            const std::uint32_t b = frame.pixels[static_cast<std::size_t>(fy) * frame.width + fx];
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 48) {
                    ++differing;
                    break;
                }
        }
    return static_cast<double>(differing) / (static_cast<double>(output.width) * output.height);
}

std::string tail(const std::string& file) {
    const std::string text = readFile(file);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// The environment every program of a compositor's session gets, with the sanitizers'
// settings of the test run passed on. What the window's graphics stack (Mesa, libdbus,
// SDL's Wayland back end) keeps until the process ends is not the portal's to free: the
// leak check is left to the tests without a window.
std::vector<std::string> sessionEnvironment(const std::string& runtime, const std::string& home) {
    std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime,
                                            "HOME=" + home, "SDL_VIDEODRIVER=wayland"};
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    return environment;
}

// cage with wlroots' headless back end: no GPU, no input devices; it renders with pixman
// so that its output can be read back.
std::vector<std::string> cageEnvironment(const std::string& runtime, const std::string& home) {
    auto environment = sessionEnvironment(runtime, home);
    environment.insert(environment.end(), {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
    return environment;
}

// What the compositor's user runs and reads from the build: the portal, its pictures,
// the kiosk session script and the weston seat plug-in.
std::string staged(const std::string& path) {
    static const std::string staging = testing_support::temporaryDir("kiosk-staged-build");
    return reachable(path, staging);
}
std::string portalBinary() { static const std::string path = staged(PORTAL_BINARY); return path; }
std::string portalPictures() { static const std::string path = staged(testing_support::resourceDir()); return path; }
std::string sessionScript() { static const std::string path = staged(PORTAL_SESSION_SCRIPT); return path; }
std::string westonSeatPlugin() { static const std::string path = staged(WESTON_SEAT_PLUGIN); return path; }

// A folder for one compositor's session, owned by the user it runs as.
struct Session {
    explicit Session(const std::string& name) : dir(testing_support::temporaryDir(name)) {
        for (const char* sub : {"runtime", "data", "captures"}) fs::create_directories(dir + "/" + sub);
        giveToUnprivileged(dir, 0755);
        giveToUnprivileged(runtime(), 0700);
        giveToUnprivileged(dir + "/data", 0700);
        giveToUnprivileged(dir + "/captures", 0755);
    }
    std::string runtime() const { return dir + "/runtime"; }
    std::string log() const { return dir + "/session.log"; }
    std::vector<std::string> portalArguments(const std::string& service) const {
        return {portalBinary(), "--fullscreen", "--trace-present", "--service", service, "--data", dir + "/data",
                "--res", portalPictures(), "--control", "0"};
    }
    std::string dir;
};

// The port of the control server that the portal's log names.
int controlPort(const std::string& log) {
    const std::string line = waitForLine(log, "control: listening on http://127.0.0.1:", 20s);
    return line.empty() ? -1 : std::atoi(line.c_str() + line.rfind(':') + 1);
}

std::string sceneOf(httplib::Client& control) {
    auto device = control.Get("/query/device");
    if (!device || device->status != 200) return {};
    return nlohmann::json::parse(device->body, nullptr, false).value("scene", "");
}

// What both compositors must show: the portal's first frame, covering the output; keys
// from the control server answered on the home scene; and, on the compositor's output,
// the frame the portal's screenshot gives, stretched to the output.
void checkThePortalOnTheOutput(const Session& session, int outputWidth, int outputHeight,
                               const std::function<std::optional<std::string>()>& captureOutput) {
    const int port = controlPort(session.log());
    ASSERT_GT(port, 0) << tail(session.log());
    EXPECT_FALSE(waitForLine(session.log(), "first frame drawn", 10s).empty());
    const std::string window = waitForLine(session.log(), "present: through the surface on wayland, window", 5s);
    EXPECT_NE(window.find("window " + std::to_string(outputWidth) + "x" + std::to_string(outputHeight)),
              std::string::npos)
        << window;

    httplib::Client control("127.0.0.1", port);
    control.set_read_timeout(30, 0);
    std::string scene;
    for (int i = 0; i < 300 && (scene = sceneOf(control)) != "HomeScene"; ++i) std::this_thread::sleep_for(100ms);
    ASSERT_EQ(scene, "HomeScene") << tail(session.log());
    auto before = control.Get("/query/ui");
    ASSERT_TRUE(before);
    auto key = control.Post("/keypress/down"); // from the title bar into the recommend page's tiles
    ASSERT_TRUE(key);
    EXPECT_EQ(key->status, 200);
    EXPECT_EQ(nlohmann::json::parse(key->body, nullptr, false).value("scene", ""), "HomeScene");
    auto after = control.Get("/query/ui");
    ASSERT_TRUE(after);
    EXPECT_NE(before->body, after->body) << "the key changed nothing on the screen";
    std::this_thread::sleep_for(1s); // the focus's glide ends

    auto screenshot = control.Get("/query/screenshot.png");
    ASSERT_TRUE(screenshot);
    const auto captured = captureOutput();
    ASSERT_TRUE(captured) << "the compositor's output could not be read: " << tail(session.log());
    const auto frame = decodePng(screenshot->body);
    const auto output = decodePng(*captured);
    ASSERT_TRUE(frame && output);
    EXPECT_EQ(output->width, outputWidth);
    EXPECT_EQ(output->height, outputHeight);
    EXPECT_LT(shareDiffering(*output, *frame), 0.02) << "the output is not the portal's frame";
}

// Runs `argv` in the session as the compositor's user and answers its output file.
std::optional<std::string> capture(const Session& session, std::vector<std::string> argv,
                                   const std::vector<std::string>& environment, const std::string& produced) {
    Process tool(std::move(argv), environment, session.dir + "/capture.log", session.dir + "/captures");
    const auto status = tool.exitStatus(20s);
    if (!status || *status != 0) return std::nullopt;
    if (produced.empty()) {
        for (const auto& entry : fs::directory_iterator(session.dir + "/captures"))
            if (entry.path().extension() == ".png") return readFile(entry.path().string());
        return std::nullopt;
    }
    return readFile(produced);
}

} // namespace

// The portal as cage's only window: cage makes it cover its output, it answers keys from
// the control server, and what cage shows is the portal's own frame. The output is turned
// upright (-r, 720x1280): cage then draws the window rather than handing the portal's
// buffer to the output as it is, which wlroots 0.15 reads back as black; and the portal
// shows that it fits its frame to a window of any shape.
TEST(Wayland, ThePortalFillsCagesOutputAndAnswersKeys) {
    if (onPath("cage").empty()) GTEST_SKIP() << "cage is not installed: skipped";
    if (onPath("grim").empty()) GTEST_SKIP() << "grim (which reads cage's output) is not installed: skipped";
    testing_support::CatalogService catalogue;
    Session session("wayland-cage");
    const auto environment = cageEnvironment(session.runtime(), session.dir);
    auto argv = session.portalArguments(catalogue.server->baseUrl());
    argv.insert(argv.begin(), {"cage", "-d", "-r", "--"});
    Process cage(argv, environment, session.log());
    if (waitForLine(session.log(), "control: listening", 15s).empty() && cage.exitStatus(0ms))
        GTEST_SKIP() << "cage cannot start here: " << tail(session.log());

    auto grimEnvironment = environment;
    grimEnvironment.push_back("WAYLAND_DISPLAY=wayland-0");
    // wlroots' headless output is 1280x720, here turned upright.
    checkThePortalOnTheOutput(session, 720, 1280, [&] {
        return capture(session, {"grim", session.dir + "/captures/cage.png"}, grimEnvironment,
                       session.dir + "/captures/cage.png");
    });
    EXPECT_FALSE(cage.exitStatus(0ms)) << "cage ended: " << tail(session.log());
}

// The same under weston, a compositor of another family, on its headless back end.
TEST(Wayland, ThePortalFillsWestonsOutputAndAnswersKeys) {
    if (onPath("weston").empty()) GTEST_SKIP() << "weston is not installed: skipped";
    if (!fs::exists(WESTON_SEAT_PLUGIN)) GTEST_SKIP() << "the weston seat plug-in was not built (libweston-10-dev): skipped";
    testing_support::CatalogService catalogue;
    Session session("wayland-weston");
    const auto environment = sessionEnvironment(session.runtime(), session.dir);
    Process weston({"weston", "--backend=headless-backend.so", "--use-pixman", "--width=1600", "--height=900",
                    "--socket=portal-test", "--idle-time=0", "--no-config", "--debug",
                    std::string("--modules=") + westonSeatPlugin()},
                   environment, session.dir + "/weston.log");
    if (!waitForPath(session.runtime() + "/portal-test", 10s))
        GTEST_SKIP() << "weston cannot start here: " << tail(session.dir + "/weston.log");

    auto clientEnvironment = environment;
    clientEnvironment.push_back("WAYLAND_DISPLAY=portal-test");
    Process portal(session.portalArguments(catalogue.server->baseUrl()), clientEnvironment, session.log());
    checkThePortalOnTheOutput(session, 1600, 900, [&] {
        return capture(session, {"weston-screenshooter"}, clientEnvironment, "");
    });
    EXPECT_FALSE(portal.exitStatus(0ms)) << "the portal ended: " << tail(session.log());
}

// The package's kiosk way inside cage (packaging/portal-session, as portal.service starts
// it): ready is told from inside cage, the watchdog is pinged by the portal although the
// service manager watches the session's process, a stop signal to the session stops the
// portal in order first, and how the portal ended is the session's exit status.
TEST(Wayland, TheCageSessionStopsThePortalInOrderAndPassesItsStatusOn) {
    if (onPath("cage").empty()) GTEST_SKIP() << "cage is not installed: skipped";
    testing_support::CatalogService catalogue;
    Session session("wayland-session");
    testing_support::NotifySocket notify(session.dir + "/notify");
    ASSERT_TRUE(notify.ok());
    giveToUnprivileged(notify.path(), 0666);
    auto environment = cageEnvironment(session.runtime(), session.dir);
    environment.insert(environment.end(),
                       {"RUNTIME_DIRECTORY=" + session.runtime(), "PORTAL_KIOSK=cage",
                        "PORTAL_PROGRAM=" + portalBinary(), "PORTAL_SERVICE=" + catalogue.server->baseUrl(),
                        "PORTAL_DATA=" + session.dir + "/data", "PORTAL_RES=" + portalPictures(),
                        "PORTAL_CONTROL=0", "NOTIFY_SOCKET=" + notify.path(), "WATCHDOG_USEC=1000000"});
    {
        Process running({sessionScript()}, environment, session.log());
        if (!notify.waitFor("READY=1", 20s)) {
            if (running.exitStatus(0ms)) GTEST_SKIP() << "cage cannot start here: " << tail(session.log());
            FAIL() << "never ready: " << tail(session.log());
        }
        EXPECT_TRUE(notify.waitFor("WATCHDOG=1", 3s)) << "the portal does not ping from inside cage";
        EXPECT_GT(controlPort(session.log()), 0);
        running.signal(SIGTERM);
        EXPECT_EQ(running.exitStatus(10s), 0) << tail(session.log());
        EXPECT_TRUE(notify.waitFor("STOPPING=1", 1s));
        EXPECT_FALSE(waitForLine(session.log(), "stopping: SIGTERM", 0ms).empty()) << tail(session.log());
    }
    // A setting the portal cannot use: its exit status comes out of cage.
    environment.push_back("PORTAL_UPDATE_KEY=12ab");
    Process refused({sessionScript()}, environment, session.dir + "/refused.log");
    EXPECT_EQ(refused.exitStatus(20s), 2) << tail(session.dir + "/refused.log");
    EXPECT_FALSE(waitForLine(session.dir + "/refused.log", "PORTAL_UPDATE_KEY", 0ms).empty())
        << tail(session.dir + "/refused.log");
}
