/*
 * Drives a real box on a manual clock, so that a test decides when time passes and when replies
 * arrive. Time moves through run(), which finishes the network before a frame; settle() is one
 * such frame and runUntilIdle() repeats it. A test that needs the store calls openStorage() first,
 * because construction only picks the folder.
 */
#include "TestBox.h"

#include <nlohmann/json.hpp>

#include "DumpQueries.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/SceneDump.h"
#include "engine/VirtualTime.h"
#include "shell/Box.h"

namespace testing_support {

namespace {

constexpr double kFrame = 1.0 / 60;

// A folder of its own for each box, so that two boxes of one test share no file.
std::string freshDataDir() {
    static int made = 0;
    return temporaryDir(currentTestName() + "-" + std::to_string(++made));
}

} // namespace

TestBox::TestBox(Display display, const std::string& serviceUrl)
    : box_(std::make_unique<Box>(clock)), engine(box_->engine), http(box_->http), store(box_->store),
      userDefault(box_->userDefault), bridgeSlot(box_->bridge), paths(box_->paths), serviceUrl(serviceUrl),
      dataDir_(freshDataDir()) {
    if (display == Display::Headless) {
        graphics = attachHeadlessDisplay(engine);
    } else {
        captureLog(engine);
        engine.files.addSearchPath(resourceDir());
    }
    engine.files.setWritablePath(dataDir_);
}

// Runs while the box still exists, since members are destroyed after this body.
TestBox::~TestBox() { detachDisplay(engine); }

bool TestBox::step() { return box_->step(); }

void TestBox::openStorage() {
    paths.WritablePath = dataDir_ + "/";
    paths.DownPath = paths.WritablePath + "/Ovra_Download/";
    engine::FileUtils::createDirectory(paths.WritablePath);
    engine::FileUtils::createDirectory(paths.DownPath);
    store.open(paths.WritablePath + "Ovra.db");
}

void TestBox::runBareScene(const std::string& name) {
    engine.director.runWithScene(engine::Scene::create(name));
    settle();
}

void TestBox::press(engine::Key key) {
    engine.director.dispatchKey(key);
    // Replies are delivered first, so that the iteration below already sees their effects.
    http.drainAll();
    box_->step();
}

void TestBox::settle() { run(kFrame); }

void TestBox::run(double seconds) {
    engine::runVirtual(engine, clock, seconds, kFrame, [this] {
        http.drainAll();
        // Read through the slot on each pass, so a bridge the test has swapped in is the one
        // polled.
        bridgeSlot->poll();
    });
}

void TestBox::runUntilIdle() {
    // At most 1800 frames, 30 virtual seconds; after that it returns even if something is still
    // busy.
    for (int i = 0; i < 60 * 30 && (http.inFlight() > 0 || engine.actions.runningCount() > 0); ++i) settle();
}

int TestBox::countLogged(const std::string& line) const {
    int n = 0;
    for (const auto& l : log()) n += l == line;
    return n;
}

bool TestBox::showsText(const std::string& text) const {
    return showsTextIn(engine::dumpScene(engine.director.runningScene().get()), text);
}

} // namespace testing_support
