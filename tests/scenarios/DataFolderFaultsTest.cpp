#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "CatalogService.h"
#include "ChildProcess.h"
#include "PortalOptions.h"
#include "app/Modules.h"
#include "app/Portal.h"
#include "platform/Json.h"
#include "service/PlayerPreferences.h"

using engine::Key;
namespace fs = std::filesystem;

namespace {

// Every file under `folder` with its size and time of change: what a portal that cannot
// write must leave as it found it.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        const auto rel = fs::relative(e.path(), folder).string();
        if (e.is_directory()) {
            files[rel] = "folder";
            continue;
        }
        files[rel] = std::to_string(e.file_size()) + " bytes, changed " +
                     std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
    }
    return files;
}

std::string historyKeys(Portal& portal) {
    const auto reply = platform::parseJson(portal.store().query("SELECT key FROM data WHERE key LIKE 'history:%'"));
    if (!reply) return ""; // a store that cannot be read shows no records
    std::string keys;
    for (const auto& row : (*reply)["data"]) keys += row["key"].get<std::string>() + " ";
    return keys;
}

std::string settingKey() { return std::string(service::preferencePanel(1)->key); }

bool loggedPlaying(Portal& portal) {
    for (const auto& line : portal.engine().log.captured())
        if (line.rfind("player: playing ", 0) == 0) return true;
    return false;
}

// A viewer's evening on `options`' data folder: the home scene, the movies and series pages
// (the latter's pictures not downloaded before), a movie's details and its playing, a
// setting chosen (`settingKept`: whether its write said it was kept), and back home. With
// `recordsBefore`, the viewing records of earlier evenings are in sight from the start.
// What went wrong, or empty.
std::string anEvening(const Options& options, const std::string& setting, bool& settingKept, bool recordsBefore) {
    std::string wrong;
    auto fail = [&](const std::string& what) { wrong += what + "; "; };
    Portal portal(options);
    portal.engine().log.setStderr(false);
    portal.engine().log.startCapture();
    auto scene = [&] { return portal.engine().director.runningScene() ? portal.engine().director.runningScene()->name() : ""; };
    auto press = [&](std::initializer_list<Key> keys) {
        for (Key k : keys) portal.pressKey(k);
        portal.runFor(0.05);
        portal.runUntilIdle();
    };
    if (!portal.start()) return "does not start";
    portal.runFor(3.05);
    portal.runUntilIdle();
    if (scene() != "HomeScene") fail("start-up ends on " + scene());
    if (recordsBefore && historyKeys(portal).empty()) fail("the viewing records of earlier evenings are not in sight");
    press({Key::Right, Key::Right});
    if (portal.modules().homeScene.clientName != "DianShiJu") fail("the keys do not reach the series page");
    press({Key::Left, Key::Down, Key::Right, Key::Enter});
    if (scene() != "DianYingScene") fail("no movie details but " + scene());
    press({Key::Down, Key::Enter});
    if (!loggedPlaying(portal)) fail("nothing played");
    settingKept = portal.userDefault().setString(settingKey(), setting);
    press({Key::Back, Key::Back}); // the first ends the playback
    if (scene() != "HomeScene") fail("back leads to " + scene() + ", not home");
    for (const auto& entry : fs::recursive_directory_iterator(options.dataDir))
        if (entry.path().filename().string().find(".part") != std::string::npos)
            fail("an unfinished download " + entry.path().filename().string() + " is left");
    return wrong;
}

// After `anEvening`, what a fresh portal on the folder finds: the store and the user
// defaults open, with a viewing record and `setting`. What went wrong, or empty.
std::string findsWhatWasWritten(const Options& options, const std::string& setting) {
    Portal portal(options);
    portal.engine().log.setStderr(false);
    if (!portal.start()) return "does not start again";
    portal.runFor(0.1); // the loading scene opens the store and the user defaults
    std::string wrong;
    if (!portal.store().isOpen()) wrong += "the store does not open; ";
    if (historyKeys(portal).empty()) wrong += "no viewing record; ";
    if (portal.userDefault().getString(settingKey()) != setting)
        wrong += "the setting reads '" + portal.userDefault().getString(settingKey()) + "'; ";
    return wrong;
}

// Writes into `file` until the file system has no room left.
bool fillUp(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    return fs::exists(file) && fs::file_size(file) > 0;
}

// A small file system of its own under `folder`, seen only by this process: a tmpfs in a
// mount namespace of its own. Without the right to mount, the process is kept from
// growing any file instead (RLIMIT_FSIZE), which fails writes as a full disk does.
std::string aSmallFileSystem(const fs::path& folder, bool& limited) {
    limited = false;
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8m") == 0)
        return "tmpfs";
    limited = true;
    return "RLIMIT_FSIZE";
}

// Runs `check` in a child process with the demo catalogue and the options of a portal on
// a fresh data folder. The folder is named in the parent, which removes it; the catalogue
// is started in the child, which so forks alone (a fork of several threads may hold a lock
// for ever).
std::string inAChildOfItsOwn(const std::function<std::string(const Options&, const fs::path&)>& check) {
    const fs::path folder = testing_support::temporaryDir(testing_support::currentTestName());
    return testing_support::inChildProcess([&] {
        testing_support::CatalogService catalogue;
        Options options = testing_support::headlessPortalOptions(catalogue.server->baseUrl());
        options.dataDir = folder.string();
        options.deviceId = "aa:bb:cc:dd:ee:ff";
        return check(options, folder);
    });
}

} // namespace

// A data folder that fills up while the portal runs: the portal goes on as before, keeps
// nothing half-written, says no write was kept that was not, and what it held before stays
// readable; once there is room again it writes as it did.
TEST(DataFolderFaults, AFullDataFolderKeepsWhatItHeldAndTheKeysWork) {
    const std::string report = inAChildOfItsOwn([](const Options& options, const fs::path& folder) -> std::string {
        bool limited = false;
        std::cout << "a full data folder made with " << aSmallFileSystem(folder, limited) << std::endl;
        std::string wrong;
        bool kept = false;
        if (std::string w = anEvening(options, "1", kept, false); !w.empty() || !kept) wrong += "first evening: " + w;
        if (std::string w = findsWhatWasWritten(options, "1"); !w.empty()) wrong += "after the first: " + w;

        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        if (limited) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit none{0, unlimited.rlim_max}; // the soft limit only, so that it can be lifted
            ::setrlimit(RLIMIT_FSIZE, &none);
        } else if (!fillUp(folder / "filler")) {
            return std::string("the tmpfs does not fill up");
        }
        const auto before = filesIn(folder);
        if (std::string w = anEvening(options, "2", kept, true); !w.empty()) wrong += "full: " + w;
        for (const auto& [name, what] : filesIn(folder))
            if (!before.count(name) && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
                wrong += "full: a new file " + name + " (" + what + "); ";
        if (std::string w = findsWhatWasWritten(options, kept ? "2" : "1"); !w.empty()) wrong += "after the full one: " + w;

        if (limited) {
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
        } else {
            fs::remove(folder / "filler");
        }
        if (std::string w = anEvening(options, "3", kept, true); !w.empty() || !kept) wrong += "with room again: " + w;
        if (std::string w = findsWhatWasWritten(options, "3"); !w.empty()) wrong += "with room again: " + w;
        return wrong;
    });
    EXPECT_EQ(report, "");
}

// A data folder the portal may not write (a read-only mount, a folder of another user):
// the portal starts, shows what the folder holds, answers every key, changes nothing in
// the folder, and says no write was kept.
TEST(DataFolderFaults, AReadOnlyDataFolderIsServedAsItIsAndLeftUnchanged) {
    const std::string report = inAChildOfItsOwn([](const Options& options, const fs::path& folder) -> std::string {
        std::string wrong;
        bool kept = false;
        if (std::string w = anEvening(options, "1", kept, false); !w.empty() || !kept) wrong += "first evening: " + w;

        // The folder stays root's: another user may read it but not write it (and root
        // writes whatever the rights say).
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("cannot drop root");
        const auto before = filesIn(folder);
        if (std::string w = anEvening(options, "2", kept, true); !w.empty()) wrong += "read-only: " + w;
        if (kept) wrong += "read-only: a setting said to be kept; ";
        if (const auto after = filesIn(folder); after != before) {
            for (const auto& [name, what] : after)
                if (!before.count(name) || before.at(name) != what) wrong += "read-only: " + name + " is new or changed; ";
            for (const auto& [name, what] : before)
                if (!after.count(name)) wrong += "read-only: " + name + " is gone; ";
        }
        if (std::string w = findsWhatWasWritten(options, "1"); !w.empty()) wrong += "after it: " + w;
        return wrong;
    });
    EXPECT_EQ(report, "");
}

// A data folder the portal may not write says so once at start, with the reason the system
// gives, and the lock's line names that reason too, as does a folder that cannot be made.
TEST(DataFolderFaults, AnUnwritableDataFolderSaysOnceThatNothingWillBeKept) {
    const std::string report = inAChildOfItsOwn([](const Options& given, const fs::path& folder) -> std::string {
        // The folder stays root's: another user may read it but not write it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("cannot drop root");
        std::string wrong;
        for (const fs::path& data : {folder, folder / "inside"}) {
            Options options = given;
            options.dataDir = data.string();
            Portal portal(options);
            portal.engine().log.setStderr(false);
            portal.engine().log.startCapture();
            if (!portal.start()) return std::string("does not start");
            portal.runFor(3.05);
            portal.runUntilIdle();
            int said = 0;
            std::string lock;
            for (const auto& line : portal.engine().log.captured()) {
                if (line.find("cannot be written (") != std::string::npos &&
                    line.find("viewing records, favourites and settings will not be kept") != std::string::npos) {
                    ++said;
                    if (line.find("Permission denied") == std::string::npos) wrong += data.string() + ": no reason in: " + line + "; ";
                }
                if (line.find("cannot be locked") != std::string::npos) lock = line;
            }
            if (said != 1) wrong += data.string() + ": said " + std::to_string(said) + " times that nothing is kept; ";
            if (data == folder && lock.find("Ovra.lock: Permission denied") == std::string::npos)
                wrong += "the lock names another reason: " + lock + "; ";
            if (portal.engine().director.runningScene()->name() != "HomeScene") wrong += data.string() + ": no home scene; ";
        }
        return wrong;
    });
    EXPECT_EQ(report, "");
}

namespace {

// Puts something of `kind` where the file `name` of the data folder belongs; empty, or
// why it could not.
std::string putInPlace(const fs::path& folder, const std::string& name, const std::string& kind) {
    const fs::path path = folder / name;
    if (kind == "FIFO") return ::mkfifo(path.c_str(), 0644) == 0 ? "" : "no FIFO";
    if (kind == "folder") return fs::create_directory(path) ? "" : "no folder";
    if (kind == "device") {
        // /dev/zero, which reads without end; where no device may be made, a link to it.
        if (::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) return "";
        std::error_code ec;
        fs::create_symlink("/dev/zero", path, ec);
        return ec ? "no device" : "";
    }
    // A socket's path must be short: it is bound by its name inside the folder.
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    fs::current_path(back);
    return bound ? "" : "no socket";
}

} // namespace

// A FIFO, a socket, a device or a folder where a file of the data folder belongs (the
// store, its journal files, the user defaults, the lock file, the control token) is
// refused in one line that names it, never waited on: the portal starts all the same,
// with a fresh store in place of one that cannot serve.
TEST(DataFolderFaults, SomethingOtherThanAFileWhereADataFileBelongsIsRefusedAndNeverWaitedOn) {
    const char* names[] = {"Ovra.db", "Ovra.db-wal", "Ovra.db-shm", "UserDefault.json", "Ovra.lock", "control-token"};
    const char* kinds[] = {"FIFO", "socket", "device", "folder"};
    for (const char* name : names) {
        for (const char* kind : kinds) {
            const std::string report =
                inAChildOfItsOwn([&](Options options, const fs::path& folder) -> std::string {
                    ::alarm(30); // a start-up that waits for ever ends the check
                    if (std::string why = putInPlace(folder, name, kind); !why.empty()) return why;
                    // Off the loopback's one address, the server keeps its token in the folder.
                    options.control = "127.0.0.2:0";
                    Portal portal(options);
                    portal.engine().log.setStderr(false);
                    portal.engine().log.startCapture();
                    if (!portal.start()) return std::string("does not start");
                    portal.runFor(3.05);
                    portal.runUntilIdle();
                    std::string wrong;
                    if (portal.dump().value("scene", "") != "HomeScene") wrong += "start-up does not reach home; ";
                    if (!portal.store().isOpen()) wrong += "no store; ";
                    const std::string path = (folder / name).string();
                    int told = 0;
                    for (const auto& line : portal.engine().log.captured())
                        told += line.find(path + " is ") != std::string::npos &&
                                line.find(", not a regular file") != std::string::npos;
                    if (told != 1) wrong += "told in " + std::to_string(told) + " lines; ";
                    return wrong;
                });
            EXPECT_EQ(report, "") << name << " is a " << kind;
        }
    }
}
