#include "app/Portal.h"

#include <chrono>
#include <cmath>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <nlohmann/json.hpp>

#include "app/ControlServer.h"
#include "app/ControlToken.h"
#include "app/Modules.h"
#include "app/RemoteControl.h"
#include "app/StartUp.h"
#include "app/UiInbox.h"
#include "shell/Box.h"
#include "engine/VirtualTime.h"
#include "engine/sdl/SdlGraphics.h"
#include "engine/sdl/SdlInput.h"
#include "player/BuiltInPlayer.h"
#include "toolkit/UiDump.h"

namespace {

std::unique_ptr<engine::Clock> makeClock(bool virtualTime) {
    if (virtualTime) {
        // Starts at the real time and shows it in the machine's zone, as a real clock would.
        auto clock = std::make_unique<engine::ManualClock>(engine::RealClock().epochSeconds());
        clock->useMachineZone();
        return clock;
    }
    return std::make_unique<engine::RealClock>();
}

constexpr double kFrame = 1.0 / 60;
// A loop with nothing due sleeps this long at a time, no more than a wake-up an hour.
constexpr double kLongestSleep = 3600;

// When the program was loaded, for the start-up time in the log.
const auto kLoaded = std::chrono::steady_clock::now();

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

Portal::Portal(Options opts)
    : options(std::move(opts)), clock_(makeClock(options.virtualTime)),
      manualClock_(dynamic_cast<engine::ManualClock*>(clock_.get())),
      boxHeld_(std::make_unique<Box>(*clock_)), box(*boxHeld_), pacer_(kFrame),
      memoryAtRest_([this] { giveBackSpareMemory(); }) {
    auto& engine = box.engine;
    if (!options.logFile.empty() && !engine.log.openFile(options.logFile))
        engine.log.write("cannot open log file " + options.logFile);
    if (std::string error; !options.traceFile.empty() && !engine.trace.open(options.traceFile, &error))
        engine.log.write("cannot open trace file " + options.traceFile + ": " + error);
    engine::sdl::DisplayOptions display;
    display.headless = options.headless;
    display.fullscreen = options.fullscreen;
    display.present = options.present == "surface"    ? engine::sdl::PresentMode::Surface
                      : options.present == "renderer" ? engine::sdl::PresentMode::Renderer
                                                      : engine::sdl::PresentMode::Auto;
    if (options.tracePresent) display.trace = [this](const std::string& line) { box.engine.log.write(line); };
    display.started = kLoaded;
    graphics_ = std::make_unique<engine::sdl::SdlGraphics>(display);
    if (!graphics_->displayFailure().empty()) engine.log.write(graphics_->displayFailure() + ": running headless");
    engine.setGraphics(graphics_.get());
    inbox_ = std::make_unique<UiInbox>();
    // With a window the main loop sleeps in SDL's event queue, not on the inbox.
    if (!graphics_->headless()) inbox_->setWake(engine::sdl::wakeInputWait);
    // A picture decoded while the loop sleeps is shown at once, not at its next wake-up.
    engine.textures.setWake([inbox = inbox_.get()] { inbox->post([] {}); });

    engine.files.setWritablePath(options.dataDir);
    if (!options.resourceDir.empty()) engine.files.addSearchPath(options.resourceDir);
    box.bridge->setPlayerCommand(options.playerCommand);
    if (!options.deviceId.empty()) box.bridge->setDeviceId(options.deviceId);

    modules_ = std::make_unique<Modules>(box, *this, options);
    modules_->update.configure({options.updateKey, options.installerCommand});
    modules_->loadingScene.setCheckUpdate(options.checkUpdate);
    // The page table: one entry per page the home scene can show.
    Modules& m = *modules_;
    m.homeScene.setPages({m.homeScene_TuiJian.pageEntry(), m.homeScene_DY.pageEntry(), m.homeScene_DSJ.pageEntry(),
                          m.homeScene_ZB.pageEntry(), m.homeScene_DM.pageEntry(), m.homeScene_ZY.pageEntry(),
                          m.homeScene_GeRen.pageEntry(), m.homeScene_SheZhi.pageEntry()});

    player_ = std::make_unique<player::BuiltInPlayer>(box.engine, box.http, box.store, box.userDefault, m.request, m.play,
                                                      [inbox = inbox_.get()](std::function<void()> job) {
                                                          inbox->post(std::move(job));
                                                      });
    box.bridge->setInProcessPlayer(player_.get());
    // After an external player the window is raised and takes the keys back: without a
    // window manager the keyboard would stay with the player's window that has gone.
    box.bridge->setPlayerEnded([this] { graphics_->takeFocus(); });
}

Portal::~Portal() {
    takeStop(); // asked for while a script ran: said here
    // Nothing from afar may reach the modules while they go.
    control_.reset();
    remote_.reset();
    // The players stop (the built-in one keeping its position) while all they use is
    // still there.
    box.bridge->setInProcessPlayer(nullptr);
    box.bridge->setPlayerEnded(nullptr);
    box.bridge->stopPlayers();
    player_.reset();
    // Scenes and their nodes go before the display they were drawn on.
    box.engine.actions.stopEverything();
    box.engine.scheduler.unscheduleAll();
    box.engine.setGraphics(nullptr);
    box.engine.textures.clear();
    // The store is written back whole (its WAL checkpointed as the last connection closes)
    // before the data folder's lock, which the loading scene holds, lets another portal in.
    box.store.close();
    modules_.reset();
    box.engine.trace.close();
}

bool Portal::start() {
    if (!runStartUp(box.engine, options.debug, modules_->loadingScene)) return false;
    showFirstFrame();
    startControl();
    return true;
}

void Portal::showFirstFrame() {
    // The logo is drawn before the loading scene's first timer opens the store and looks
    // it through for damage, which takes tens of milliseconds on a store of years: the box
    // answers at once, and still nothing is written to the store before that look.
    if (!box.engine.director.drawFrame()) return;
    graphics_->pump();
    logFirstFrame();
}

void Portal::logFirstFrame() {
    // On the timeline too, where a script that knows when the process was started times
    // the loading of the libraries as well, which the log's figure cannot see.
    box.engine.trace.instant(engine::Trace::Track::Main, "first frame shown", "start-up");
    box.engine.log.write("first frame drawn " +
                         std::to_string(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                                  kLoaded)
                                            .count()) +
                         " ms after start");
}

void Portal::startControl() {
    if (options.control.empty()) return;
    auto& log = box.engine.log;
    const auto address = parseControlAddress(options.control); // the options were checked
    if (!address) return;
    const ControlToken token = controlTokenFor(*address, options.controlToken, options.dataDir);
    if (!token.error.empty()) {
        log.write("control: not started: " + token.error);
        return;
    }
    // The one time the token is written anywhere but its file: when it is new, for whoever
    // set the box up. Later starts name only the file.
    if (token.made) log.write("control: made the token " + token.value + ", kept in " + token.file);
    remote_ = std::make_unique<RemoteControl>(*this);
    control_ = std::make_unique<ControlServer>(
        ControlServer::Settings{*address, token.value}, *inbox_,
        [this](const ControlCommand& command, ControlServer::TimePoint arrived) { return remote_->run(command, arrived); });
    std::string error;
    controlPort_ = control_->start(&error);
    if (controlPort_ < 0) {
        log.write("control: not started: " + error);
        control_.reset();
        remote_.reset();
        return;
    }
    std::string listening = "control: listening on " + address->url(controlPort_);
    if (!token.file.empty()) listening += ", requests carry the token in " + token.file;
    else if (!token.value.empty()) listening += ", requests carry the token given";
    log.write(listening);
}

bool Portal::step() { return box.step(); }

engine::Engine& Portal::engine() const { return box.engine; }
platform::HttpClient& Portal::http() const { return box.http; }
platform::KeyValueStore& Portal::store() const { return box.store; }
platform::UserDefault& Portal::userDefault() const { return box.userDefault; }
platform::AndroidJNI& Portal::bridge() const { return *box.bridge; }
void Portal::setBridge(std::unique_ptr<platform::AndroidJNI> bridge) { box.bridge = std::move(bridge); }
const Paths& Portal::paths() const { return box.paths; }

bool Portal::ended() const { return box.engine.director.isEnded() || stopReason_.load() != nullptr; }

void Portal::finishNetwork() {
    // Including what the completions start (pictures after a list); a stop does not wait
    // for a slow service.
    box.http.drainAll([this] { return stopReason_.load() != nullptr; });
}

void Portal::requestStop(const char* why) {
    stopReason_ = why;
    // Wakes the main loop where it sleeps; whoever comes first sees to the stop.
    inbox_->post([this] { takeStop(); });
}

void Portal::takeStop() {
    const char* why = stopReason_.exchange(nullptr);
    if (!why) return;
    box.engine.log.write(std::string("stopping: ") + why);
    notifier_.stopping();
    box.engine.director.end();
}

void Portal::loopTurned() {
    // Headless, a frame drawn is a frame shown; a window's is handed to the display in the
    // same turn.
    if (!notifier_.toldReady() && box.engine.director.framesDrawn() > 0) notifier_.ready();
    notifier_.loopTurned();
}

void Portal::pressKey(engine::Key key) {
    ++keysPressed_;
    box.engine.director.dispatchKey(key);
    if (options.virtualTime) finishNetwork();
    tick();
    loopTurned();
}

bool Portal::tick() {
    pacer_.ticked(steadySeconds());
    return step();
}

void Portal::runFor(double seconds) {
    if (manualClock_) {
        engine::runVirtual(box.engine, *manualClock_, seconds, kFrame, [this] {
            loopTurned();
            inbox_->runPosted();
            finishNetwork();
        });
        loopTurned();
        return;
    }
    auto span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    runRealTime(std::chrono::steady_clock::now() + span);
}

void Portal::giveBackSpareMemory() {
    // The pictures let go of first: their pixels go to the spare memory given back next.
    box.engine.textures.letGoOfKept();
    graphics_->giveBackSpareMemory();
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

bool Portal::isIdle() const {
    return box.http.inFlight() == 0 && box.engine.actions.runningCount() == 0 && !box.engine.textures.decoding();
}

void Portal::runUntilIdle() {
    // Bounded: a forever animation (the loading indicator of a request that never ends)
    // must not hang a script.
    for (int i = 0; i < 60 * 30 && !isIdle() && !ended(); ++i) runFor(kFrame);
}

void Portal::settlePictures() {
    // In virtual time what is asked for is there before anything looks: the network's
    // replies and the pictures decoded.
    if (!manualClock_ || !box.engine.textures.decoding()) return;
    box.engine.textures.settle();
    tick();
}

engine::sdl::FrameCopy Portal::frame() {
    settlePictures();
    graphics_->finishPresenting();
    box.engine.director.drawFrame();
    return graphics_->copyFrame();
}

void Portal::keyReadAt(std::chrono::steady_clock::time_point at) { graphics_->keyRead(at); }

double Portal::uptime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kLoaded).count();
}

bool Portal::screenshot(const std::string& file) {
    settlePictures();
    graphics_->finishPresenting();
    box.engine.director.drawFrame();
    return graphics_->saveScreenshot(file);
}

nlohmann::json Portal::dump() const {
    nlohmann::json out = dumpUi(box.engine.director.runningScene().get(), &box.engine.director.overlays());
    out["player"] = player_->state();
    return out;
}

bool Portal::dumpTo(const std::string& file) {
    settlePictures();
    std::ofstream out(file, std::ios::trunc);
    out << dump().dump(2) << '\n';
    out.close(); // a full disk shows only when the buffer is written out
    return !out.fail();
}

double Portal::secondsUntilDue() const {
    // Sleep until something can change: a frame while actions run, the next timer (the
    // clock's minute among them), the service manager's ping, and short naps while the
    // network is busy. Keys, control requests and decoded pictures wake the loop where it
    // sleeps; with none of these an idle portal sleeps on.
    auto& engine = box.engine;
    double wait = kLongestSleep;
    if (engine.actions.runningCount() > 0) wait = pacer_.untilDue(steadySeconds());
    const double now = engine.clock.seconds();
    const double due = engine.scheduler.nextDueAfter(now);
    if (due > 0) wait = std::min(wait, std::max(0.0, due - now));
    if (box.http.inFlight() > 0) wait = std::min(wait, 0.01);
    return std::min(wait, std::chrono::duration<double>(notifier_.untilPing()).count());
}

int Portal::runMainLoop() {
    runRealTime(std::chrono::steady_clock::time_point::max());
    return 0;
}

void Portal::runRealTime(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    auto& engine = box.engine;
    while (!ended() && steady_clock::now() < until) {
        // Headless also when a window was asked for but no display could be opened.
        const bool windowed = !graphics_->headless();
        if (windowed) {
            auto input = engine::sdl::pollInput();
            if (input.quit) engine.director.end();
            if (!input.keys.empty()) graphics_->keyRead(input.readAt);
            for (auto k : input.keys) pressKey(k);
            if (input.exposed) graphics_->present();
        }
        // Requests from the control server, between events like keys.
        inbox_->runPosted();
        const bool animating = engine.actions.runningCount() > 0;
        bool drawn = false;
        if (pacer_.due(steadySeconds(), animating))
            drawn = tick();
        else if (engine.director.frameOwed()) // put off while the display was busy
            drawn = engine.director.drawFrame();
        if (drawn && engine.director.framesDrawn() == 1) logFirstFrame();
        graphics_->pump();
        loopTurned();
        if (ended()) break;
        double wait = secondsUntilDue();
        // What a viewer does or what is under way makes the portal busy; a frame drawn by
        // itself (the clock's minute) takes next to nothing, and starting a rest for it would
        // cost a second wake-up a minute to give that back.
        const bool worked = keysPressed_ != keysAtLastTurn_ || !isIdle();
        keysAtLastTurn_ = keysPressed_;
        const auto rest = memoryAtRest_.turned(worked, steady_clock::now());
        if (rest != milliseconds::max()) wait = std::min(wait, duration<double>(rest).count());
        if (until != steady_clock::time_point::max())
            wait = std::min(wait, std::max(0.0, duration<double>(until - steady_clock::now()).count()));
        int ms = static_cast<int>(std::ceil(wait * 1000));
        if (windowed)
            engine::sdl::waitForInput(ms);
        else
            inbox_->waitFor(milliseconds(ms));
    }
}
