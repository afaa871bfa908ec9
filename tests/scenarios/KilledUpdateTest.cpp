#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CannedServer.h"
#include "PortalOptions.h"
#include "app/Portal.h"
#include "catalog/SigningKey.h"
#include "catalog/UpdatePackage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Incompressible bytes, so that a patch of many megabytes takes a while to download, to
// check and to unpack: long enough for a kill to land inside each step.
std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

std::vector<catalog::ArchiveEntry> files(const std::string& prefix, int count, std::size_t size, unsigned seed) {
    std::vector<catalog::ArchiveEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"Common/" + prefix + std::to_string(i) + ".bin", noise(size, seed + static_cast<unsigned>(i))});
    return entries;
}

// A content service in a process of its own, offering patch 1.0.3, signed: it is forked
// before the test has any thread, so that the portals forked later fork alone.
class UpdateService {
public:
    UpdateService(const std::string& patch, const catalog::SigningKey& key) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            CannedServer server;
            server.reply("/api/android/system/version",
                         nlohmann::json{{"version", "1.0.3"}, {"updatetext", "新版本"},
                                        {"url", server.base() + "/update/patch"}, {"signature", key.signHex(patch)}}
                             .dump());
            server.reply("/update/patch", patch, "application/gzip");
            server.reply("/api/android/recommend/index", R"({"data":[]})");
            const int port = server.port();
            (void)!::write(fds[1], &port, sizeof port);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        if (::read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        ::close(fds[0]);
    }
    ~UpdateService() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A portal in a process of its own: `run` gets it started, and the child ends once `run`
// returns. `ready` is told when `run` reaches the moment it names by writing to the fd.
pid_t portalChild(const Options& options, const std::function<void(Portal&, int report)>& run, int& reports) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        {
            Portal portal(options);
            portal.engine().log.setStderr(false);
            if (portal.start()) run(portal, fds[1]);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    reports = fds[0];
    return child;
}

// Every file below `folder` with its content; empty for a folder that is not there.
std::map<std::string, std::string> contentOf(const fs::path& folder) {
    std::map<std::string, std::string> content;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        content[fs::relative(it->path(), folder).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return content;
}

void putFiles(const fs::path& folder, const std::map<std::string, std::string>& content) {
    fs::remove_all(folder);
    for (const auto& [name, bytes] : content) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
}

// What an update may leave in the data folder while it runs, with the bytes it takes.
std::map<std::string, std::uintmax_t> updateFilesIn(const fs::path& data) {
    std::map<std::string, std::uintmax_t> found;
    auto bytesOf = [](const fs::path& path) {
        std::uintmax_t bytes = 0;
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return fs::file_size(path, ec);
        for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) bytes += it->file_size(ec);
        return bytes;
    };
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data, ec))
        if (const std::string name = e.path().filename().string(); name.starts_with(".1.0."))
            found[name] = bytesOf(e.path());
    for (const auto& e : fs::directory_iterator(data / "Ovra_Download", ec))
        if (const std::string name = e.path().filename().string(); name.starts_with("updatetmp"))
            found["Ovra_Download/" + name] = bytesOf(e.path());
    return found;
}

bool anyStartsWith(const std::map<std::string, std::uintmax_t>& found, const std::string& start, std::uintmax_t atLeast) {
    for (const auto& [name, bytes] : found)
        if (name.starts_with(start) && bytes >= atLeast) return true;
    return false;
}

void pauseFor(std::chrono::microseconds span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count() * 1000)};
    ::nanosleep(&pause, nullptr); // the moment of the kill, not a wait for something
}

} // namespace

// A portal applying a patch of many megabytes is killed at chosen moments of the update,
// thirty times, each time followed by a start as a box makes it after a power cut: while
// the patch downloads, once it has downloaded and is being checked, while the new patch
// folder is made, half-way through unpacking into it, and at random moments of the whole.
// The patch folder is whole after every kill (the old one or the new one, never a mix),
// and the start that follows takes away whatever the update left: nothing of it stays on
// the disk.
TEST(KilledUpdate, TheNextStartRemovesWhatAKilledUpdateLeftAndThePatchFolderStaysWhole) {
    const std::string before = "1.0.1";
    const auto oldFiles = files("old-", 4, 256 * 1024, 1);
    const auto newFiles = files("new-", 32, 512 * 1024, 100);
    std::vector<catalog::ArchiveEntry> patchEntries = {{"version", "1.0.3\n"}};
    patchEntries.insert(patchEntries.end(), newFiles.begin(), newFiles.end());
    const std::string patch = catalog::tarGz(patchEntries);
    const catalog::SigningKey key = catalog::SigningKey::fresh();
    UpdateService service(patch, key);

    const fs::path data = testing_support::temporaryDir(testing_support::currentTestName());
    const fs::path patchFolder = data / "1.0";
    std::map<std::string, std::string> oldFolder = {{"version", before + "\n"}};
    for (const auto& e : oldFiles) oldFolder[e.name] = e.content;
    std::map<std::string, std::string> newFolder = oldFolder; // a patch keeps what earlier ones brought
    for (const auto& e : patchEntries) newFolder[e.name] = e.content;

    Options options = testing_support::headlessPortalOptions(service.base());
    options.dataDir = data.string();
    options.deviceId = "aa:bb:cc:dd:ee:ff";
    options.checkUpdate = true;
    options.updateKey = key.publicKeyHex();
    Options restart = options;
    restart.checkUpdate = false;

    // A portal that takes the offer: it writes a byte just before enter and one when the
    // update is over.
    auto updating = [](Portal& portal, int report) {
        portal.runFor(0.1);
        (void)!::write(report, "e", 1);
        portal.pressKey(engine::Key::Enter);
        (void)!::write(report, "d", 1);
    };
    auto waitForByte = [](int fd) {
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : 0;
    };

    // One update that runs to its end, to time the update and to see it whole.
    putFiles(patchFolder, oldFolder);
    int reports = -1;
    pid_t child = portalChild(options, updating, reports);
    ASSERT_EQ(waitForByte(reports), 'e');
    const auto entered = Clock::now();
    ASSERT_EQ(waitForByte(reports), 'd');
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - entered);
    ::close(reports);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(contentOf(patchFolder), newFolder) << "the patch applied when nothing stops it";
    ASSERT_TRUE(updateFilesIn(data).empty());

    struct Moment {
        const char* what;
        // Empty: a random time after enter, up to how long a whole update takes.
        std::function<bool(const std::map<std::string, std::uintmax_t>&)> reached;
    };
    const Moment moments[] = {
        {"while it downloads", [](const auto& f) { return anyStartsWith(f, "Ovra_Download/updatetmp.part", 1 << 20); }},
        {"once it has downloaded", [](const auto& f) { return f.count("Ovra_Download/updatetmp") > 0; }},
        {"while the new patch folder is made", [](const auto& f) { return f.count(".1.0.staging") > 0; }},
        {"half-way through unpacking",
         [&](const auto&) { return fs::exists(data / ".1.0.staging/Common/new-16.bin"); }},
        {"at a random moment", nullptr},
    };
    std::mt19937 random(std::random_device{}());
    std::uintmax_t leftByKills = 0, largest = 0, mostAfterAStart = 0, afterTheLast = 0;
    int kills = 0, finishedFirst = 0;
    std::map<std::string, int> seen; // what the kills left, by name
    std::map<std::string, int> killedAt; // chosen moments a kill landed at
    for (int round = 0; round < 30; ++round) {
        const Moment& moment = moments[round % std::size(moments)];
        SCOPED_TRACE(std::string("kill ") + std::to_string(round + 1) + ", " + moment.what);
        if (contentOf(patchFolder) != oldFolder) putFiles(patchFolder, oldFolder);
        child = portalChild(options, updating, reports);
        ASSERT_EQ(waitForByte(reports), 'e');
        bool seenReached = false; // by this process, while the update still ran
        if (!moment.reached) {
            pauseFor(std::chrono::microseconds(random() % static_cast<unsigned>(whole.count() + 1)));
        } else {
            const auto guard = Clock::now() + std::chrono::seconds(60);
            while (::waitpid(child, nullptr, WNOHANG) == 0 && Clock::now() < guard) {
                if ((seenReached = moment.reached(updateFilesIn(data)))) break;
                pauseFor(std::chrono::microseconds(100));
            }
            if (seenReached) pauseFor(std::chrono::microseconds(random() % 2000));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(reports);
        if (WIFSIGNALED(status)) ++kills;
        else ++finishedFirst;
        // A random moment may come after the end, and on a busy machine this process may be
        // kept off the CPU past a chosen moment; each chosen moment must still be hit.
        if (moment.reached && seenReached && WIFSIGNALED(status)) ++killedAt[moment.what];

        const auto folder = contentOf(patchFolder);
        EXPECT_TRUE(folder == oldFolder || folder == newFolder) << "the patch folder is a mix of " << folder.size()
                                                                << " files";
        std::uintmax_t left = 0;
        for (const auto& [name, bytes] : updateFilesIn(data)) {
            left += bytes;
            ++seen[name.starts_with("Ovra_Download/updatetmp.part") ? "Ovra_Download/updatetmp.partXXXXXX" : name];
        }
        leftByKills += left;
        largest = std::max(largest, left);

        // The box starts again, without the check.
        child = portalChild(restart, [](Portal& portal, int) { portal.runFor(0.1); }, reports);
        ::close(reports);
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the start after the kill did not end by itself";
        std::uintmax_t stayed = 0;
        for (const auto& [name, bytes] : updateFilesIn(data)) {
            stayed += bytes;
            ADD_FAILURE() << name << " (" << bytes << " bytes) is still there after the next start";
        }
        mostAfterAStart = std::max(mostAfterAStart, stayed);
        afterTheLast = stayed;
        EXPECT_EQ(contentOf(patchFolder), folder) << "the start changed the patch folder";
    }
    for (const Moment& moment : moments)
        if (moment.reached) {
            EXPECT_GT(killedAt[moment.what], 0) << "no kill landed " << moment.what;
        }
    std::cout << "an update of a " << patch.size() << "-byte patch, " << whole.count() / 1000 << " ms unkilled; " << kills
              << " kills (" << finishedFirst << " updates ended first) left " << leftByKills
              << " bytes in all (at most " << largest << " at once):";
    for (const auto& [name, count] : seen) std::cout << " " << name << " " << count << "x";
    std::cout << "; after the start that followed each, at most " << mostAfterAStart << " bytes stayed, after the last "
              << afterTheLast << "\n";
}
