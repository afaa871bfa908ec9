// Whole-process figures of the portal as its service runs it, where no systemd runs: a
// fake notification socket stands where systemd's would.
//   ready: from the process's start to READY=1 (the first frame shown)
//   stop:  from SIGTERM to the process's end, with a script running and a trace to write out
// Headless by default; with --cage, inside cage on wlroots' headless back end, from cage's
// start (as the kiosk service starts it), and stopped as portal.service stops it: the
// signal to the session script, which hands it to the portal.
//
// Usage: service_figures [--cage] [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CatalogService.h"
#include "Compositor.h"
#include "HeadlessEngine.h"
#include "NotifySocket.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%-6s no run finished\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-6s median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n", what, values[values.size() / 2],
                values.front(), values.back(), values.size());
}

} // namespace

int main(int argc, char** argv) {
    bool cage = false;
    int runs = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cage") == 0) cage = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: service_figures [--cage] [--runs N]\n");
            return 2;
        }
    }
    if (cage && kiosk::onPath("cage").empty()) {
        std::fprintf(stderr, "cage is not installed\n");
        return 1;
    }
    testing_support::CatalogService catalogue;
    std::vector<double> ready, stop;
    for (int run = 0; run < runs; ++run) {
        const std::string dir = testing_support::temporaryDir("service-figures-" + std::to_string(run));
        for (const char* sub : {"runtime", "data"}) std::filesystem::create_directories(dir + "/" + sub);
        kiosk::giveToUnprivileged(dir, 0755);
        kiosk::giveToUnprivileged(dir + "/runtime", 0700);
        kiosk::giveToUnprivileged(dir + "/data", 0777);
        std::ofstream(dir + "/wait.script") << "wait 86400\n";
        testing_support::NotifySocket notify(dir + "/notify");
        kiosk::giveToUnprivileged(notify.path(), 0666);
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "NOTIFY_SOCKET=" + notify.path(),
                                                "PORTAL_SERVICE=" + catalogue.server->baseUrl(),
                                                "PORTAL_DATA=" + dir + "/data",
                                                "PORTAL_RES=" + testing_support::resourceDir(),
                                                "PORTAL_TRACE=" + dir + "/trace.json",
                                                "PORTAL_SCRIPT=" + dir + "/wait.script", "HOME=" + dir};
        std::vector<std::string> command;
        if (cage) {
            environment.insert(environment.end(),
                               {"XDG_RUNTIME_DIR=" + dir + "/runtime", "RUNTIME_DIRECTORY=" + dir + "/runtime",
                                "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                "PORTAL_KIOSK=cage", std::string("PORTAL_PROGRAM=") + PORTAL_BINARY});
            command = {PORTAL_SESSION_SCRIPT};
        } else {
            environment.push_back("SDL_VIDEODRIVER=dummy");
            command = {PORTAL_BINARY, "--headless"};
        }
        const auto started = Clock::now();
        kiosk::Process portal(command, environment, dir + "/log");
        if (!notify.waitFor("READY=1", 30s)) {
            std::fprintf(stderr, "run %d: never ready:\n%s\n", run, kiosk::readFile(dir + "/log").c_str());
            continue;
        }
        ready.push_back(ms(Clock::now() - started));
        std::this_thread::sleep_for(1500ms); // the home scene and its pictures
        const auto signalled = Clock::now();
        portal.signal(SIGTERM);
        const auto status = portal.exitStatus(30s);
        if (!status || *status != 0) {
            std::fprintf(stderr, "run %d: the stop ended with %d:\n%s\n", run, status ? *status : -1,
                         kiosk::readFile(dir + "/log").c_str());
            continue;
        }
        stop.push_back(ms(Clock::now() - signalled));
    }
    std::printf("%s\n", cage ? "inside cage (headless wlroots), from cage's start" : "headless, from the process's start");
    report("ready", ready);
    report("stop", stop);
    return ready.empty() || stop.empty() ? 1 : 0;
}
