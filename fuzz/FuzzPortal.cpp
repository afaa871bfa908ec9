#include "FuzzPortal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/Modules.h"
#include "engine/Layer.h"
#include "platform/FolderLock.h"
#include "platform/Json.h"
#include "service/Request.h"

namespace fuzzing {

namespace {

// Bounds the work of one input, both when keys are split off and when they are pressed.
constexpr std::size_t kMaxKeys = 48;

// A file that cannot be opened gives an empty string, which the constructor takes as a sign that
// the pictures are missing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// abort() skips the exit handlers, so the data folder stays on disk for a look at what went wrong.
[[noreturn]] void giveUp(const std::string& why) {
    std::fprintf(stderr, "fuzz harness: %s\n", why.c_str());
    std::abort();
}

// Every address, whatever host it names, goes to the fuzz service: a fuzzed reply may
// name any host, and a fuzzer must never reach out of the machine or wait on a name
// lookup. libcurl reads these for each transfer.
void routeEverythingTo(int port) {
    const std::string proxy = "http://127.0.0.1:" + std::to_string(port);
    // Plain http_proxy appears in lower case only, because libcurl ignores HTTP_PROXY. The final 1
    // overwrites values inherited from the shell.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, proxy.c_str(), 1);
    // An inherited exemption list would let the hosts it names bypass the proxy.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
}

} // namespace

// The last NUL divides body from keys, so the body may hold NULs itself. "{}", NUL, "2dxe" gives
// body "{}", variant 2 and keys "de", the x being dropped. Without a NUL everything is body and
// keysGiven stays false; a NUL at the very end means keys were given, but none.
FuzzInput splitInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input;
    input.body.assign(reinterpret_cast<const char*>(data), size);
    const auto nul = input.body.rfind('\0');
    if (nul == std::string::npos) return input;
    std::string tail = input.body.substr(nul + 1);
    input.body.resize(nul);
    input.keysGiven = true;
    std::size_t at = 0;
    // Only a digit in first place picks the variant; later digits are not key letters and are
    // skipped. The value is not checked here against the number of variants.
    if (!tail.empty() && tail[0] >= '0' && tail[0] <= '9') input.variant = tail[at++] - '0';
    for (; at < tail.size() && input.keys.size() < kMaxKeys; ++at)
        if (std::string_view("udlrebm").find(tail[at]) != std::string_view::npos) input.keys += tail[at];
    return input;
}

FuzzPortal& FuzzPortal::get() {
    // Never destroyed: the fuzzer ends the process at any point, and tearing down a portal
    // there would only add work (and reports) that say nothing about the inputs.
    static FuzzPortal* portal = new FuzzPortal();
    return *portal;
}

// The order matters: the service must be listening before its port can become the proxy, and the
// proxy must be set before build() starts a portal that sends requests.
FuzzPortal::FuzzPortal() {
    // The 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string folder = (std::filesystem::temp_directory_path() / "portal-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) giveUp("cannot make a data folder under " + folder);
    dataDir_ = folder;
    const std::string picture = readFile(std::string(PORTAL_FUZZ_RES_DIR) + "/Common/ImgReady.png");
    if (picture.empty()) giveUp("no shipped pictures under " PORTAL_FUZZ_RES_DIR);
    service_ = std::make_unique<FuzzService>(picture);
    routeEverythingTo(service_->port());
    build();
    // The portal is never destroyed, so cleaning up falls to an exit handler. It calls get() only
    // after construction is over, and the error code keeps a failed removal from throwing during
    // exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(get().dataDir_, ignored);
    });
}

Modules& FuzzPortal::modules() { return portal_->modules(); }

void FuzzPortal::build() {
    portal_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_ + "/data", ignored);
    Options o;
    o.headless = true;
    o.virtualTime = true;
    o.serviceUrl = FuzzService::kBase;
    o.dataDir = dataDir_ + "/data";
    o.resourceDir = PORTAL_FUZZ_RES_DIR;
    o.deviceId = "aa:bb:cc:dd:ee:ff";
    portal_ = std::make_unique<Portal>(o);
    // The built-in player would open every fuzzed address with libmpv in real time; what it
    // reads of the replies is fuzzed apart (player/PlayText.h), and plays are only logged.
    portal_->bridge().setInProcessPlayer(nullptr);
    portal_->engine().log.setStderr(std::getenv("PORTAL_FUZZ_LOG") != nullptr);
    portal_->start();
    portal_->runFor(3.05);
    portal_->runUntilIdle();
    auto running = portal_->engine().director.runningScene();
    if (!running || running->name() != "HomeScene")
        giveUp("the portal did not reach the home scene: is the fuzz service reachable through the proxy?");
}

void FuzzPortal::reset() {
    service_->clear();
    if (portal_->ended()) build();
    show(engine::Scene::create("FuzzScene"));
    platform::KeyValueStore& store = portal_->store();
    // Everything the last input left in the store: cached replies, picture map entries,
    // viewing records.
    if (auto rows = platform::parseJson(store.query("SELECT key FROM data"))) {
        for (const auto& row : (*rows)["data"])
            if (row.contains("key") && row["key"].is_string()) store.remove(row["key"].get<std::string>());
    }
    modules().request.forgetDecodedReplies();
    platform::UserDefault& defaults = portal_->userDefault();
    std::error_code ignored;
    std::filesystem::remove(defaults.path(), ignored);
    defaults.open(defaults.path());
    modules().request.SetREQUEST_LAYERID("");
    modules().homeScene_ZB.SetTVList("");
}

void FuzzPortal::show(const std::shared_ptr<engine::Scene>& scene) {
    if (!scene) return;
    portal_->engine().director.replaceScene(scene);
    settle();
}

void FuzzPortal::settle() { portal_->runFor(1.0 / 60); }

// The limit counts characters, including unknown ones, which press nothing. The ended() test is
// repeated before each key because a key may end the portal.
void FuzzPortal::press(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size() && i < kMaxKeys && !portal_->ended(); ++i) {
        engine::Key key = engine::Key::Menu;
        switch (keys[i]) {
        case 'u': key = engine::Key::Up; break;
        case 'd': key = engine::Key::Down; break;
        case 'l': key = engine::Key::Left; break;
        case 'r': key = engine::Key::Right; break;
        case 'e': key = engine::Key::Enter; break;
        case 'b': key = engine::Key::Back; break;
        case 'm': key = engine::Key::Menu; break;
        default: continue;
        }
        portal_->pressKey(key);
    }
}

void FuzzPortal::finish() {
    if (!portal_->ended()) {
        portal_->runFor(0.2);
        portal_->engine().director.drawFrame();
        portal_->dumpTo("/dev/null");
        checkFocus();
    }
    checkFiles();
}

void FuzzPortal::checkFocus() const {
    // The focus is always on something that is there: a frame of the main frame, a control
    // of the frame. Keys handed to a focus that names nothing would go nowhere.
    const nlohmann::json dump = portal_->dump();
    for (const auto& main : dump.value("mainFrames", nlohmann::json::array())) {
        bool frameFound = main["current"].is_null();
        for (const auto& frame : main.value("frames", nlohmann::json::array())) {
            // This test comes before the skip below, so a focused frame that has no current
            // control still counts as found.
            frameFound = frameFound || frame["id"] == main["current"];
            if (frame["current"].is_null()) continue;
            bool found = false;
            for (const auto& control : frame.value("controls", nlohmann::json::array()))
                found = found || control["id"] == frame["current"];
            if (!found)
                giveUp("frame " + frame["id"].dump() + " of " + dump.value("scene", "") + " has the focus on control " +
                       frame["current"].dump() + ", which it does not hold");
        }
        if (!frameFound)
            giveUp("the main frame of " + dump.value("scene", "") + " has the focus on frame " + main["current"].dump() +
                   ", which it does not hold");
    }
}

// Checks three levels: the outer folder, the data folder and the picture folder. A folder that
// does not exist yields no entries and so passes.
void FuzzPortal::checkFiles() const {
    // Whatever a reply names, the portal writes only its own files, in its own folders, and
    // leaves no temporary behind once nothing is in flight.
    namespace fs = std::filesystem;
    static const std::set<std::string> kOwn = {"Ovra.db",          "Ovra.db-wal",   "Ovra.db-shm",
                                               "Ovra.db-journal",  "UserDefault.json", "Ovra_Download",
                                               "1.0",              platform::FolderLock::kFileName};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir_, ec))
        if (entry.path().filename() != "data" && entry.path().filename() != "patch")
            giveUp("the portal wrote " + entry.path().string() + " outside its data folder");
    for (const auto& entry : fs::directory_iterator(dataDir_ + "/data", ec))
        if (!kOwn.count(entry.path().filename().string())) giveUp("the portal left " + entry.path().string());
    for (const auto& entry : fs::directory_iterator(dataDir_ + "/data/Ovra_Download", ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file()) giveUp("the picture folder holds " + entry.path().string());
        // Matches ".part" anywhere in the name, so "a.part" and "a.part2" both count as leftovers.
        if (name.find(".part") != std::string::npos) giveUp("a download left " + entry.path().string());
    }
}

// Asks the catalogue directly, without HTTP. "/lists?id=3&new" becomes path "/lists" with id "3"
// and new "". Values are passed on without percent-decoding, and with no "?" the whole text is the
// path.
std::string FuzzPortal::catalogueReply(const std::string& pathAndQuery) {
    const auto mark = pathAndQuery.find('?');
    catalog::Query query;
    if (mark != std::string::npos) {
        std::istringstream pairs(pathAndQuery.substr(mark + 1));
        for (std::string pair; std::getline(pairs, pair, '&');) {
            const auto eq = pair.find('=');
            query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        }
    }
    return service_->catalogue().handle(pathAndQuery.substr(0, mark), query, FuzzService::kBase).bytes();
}

} // namespace fuzzing
